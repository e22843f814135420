/*
 * Decodes the secret, then zeroes it in place while getenv's pointer is still valid, because
 * unsetenv alone erases no bytes.
 */
#include "host/secret_variable.h"

#include <cstdlib>
#include <cstring>

std::optional<UnicodeString> TakeSecretVariable(const char* name)
{
    char* value = std::getenv(name);
    if (!value) return std::nullopt;
    const std::size_t size = std::strlen(value);
    UnicodeString secret = Utf8ToUnicode(std::string_view(value, size));
    explicit_bzero(value, size);
    unsetenv(name);
    return secret;
}
