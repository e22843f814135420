/*
 * Builds each system string as one malloc block: a four-byte length, the characters and a
 * terminating zero. Callers hold a pointer to the characters, so freeing and measuring first step
 * back over the prefix.
 */
#include "rtl/bstr.h"

#include "rtl/exceptions.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// The length prefix sits just before the first character, as COM lays it out.
constexpr size_t kPrefix = sizeof(uint32_t);

char* blockOf(BSTR text)
{
    return reinterpret_cast<char*>(text) - kPrefix;
}

}  // namespace

BSTR SysAllocString(const char16_t* text)
{
    if (!text) return nullptr;
    return SysAllocStringLen(text, static_cast<uint32_t>(std::char_traits<char16_t>::length(text)));
}

BSTR SysAllocStringLen(const char16_t* text, uint32_t length)
{
    // Keeps the whole block size within 32 bits: the limit is 2147483644 characters, or 4294967288
    // bytes, plus 6 for prefix and terminator.
    constexpr uint32_t maxLength = (std::numeric_limits<uint32_t>::max() - kPrefix) / 2 - 1;
    if (length > maxLength) throw EOutOfMemory(u"Memoria insuficiente para el texto del sistema");
    const uint32_t bytes = length * 2;
    char* block = static_cast<char*>(std::malloc(kPrefix + bytes + sizeof(char16_t)));
    if (!block) throw EOutOfMemory(u"Memoria insuficiente para el texto del sistema");
    std::memcpy(block, &bytes, kPrefix);
    auto* chars = reinterpret_cast<BSTR>(block + kPrefix);
    if (text) {
        std::memcpy(chars, text, bytes);
    } else {
        std::memset(chars, 0, bytes);
    }
    chars[length] = u'\0';
    return chars;
}

void SysFreeString(BSTR text)
{
    if (text) std::free(blockOf(text));
}

uint32_t SysStringLen(BSTR text)
{
    if (!text) return 0;
    uint32_t bytes = 0;
    std::memcpy(&bytes, blockOf(text), kPrefix);
    // The prefix counts bytes without the terminator: three characters store 6 and read back as 3.
    return bytes / 2;
}
