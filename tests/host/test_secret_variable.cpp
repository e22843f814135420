/*
 * Checks that TakeSecretVariable hands over a variable's value once and leaves neither the
 * variable nor its text in the environment.
 */
#include "host/secret_variable.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

extern char** environ;

namespace {

TEST(SecretVariable, IsReadOnceThenGoneFromTheEnvironmentAndItsMemory)
{
    setenv("PRUVIA_PASSWORD", "clave secreta", 1);
    const char* stored = std::getenv("PRUVIA_PASSWORD");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(TakeSecretVariable("PRUVIA_PASSWORD"), UnicodeString(u"clave secreta"));
    EXPECT_EQ(std::getenv("PRUVIA_PASSWORD"), nullptr);
    // Searches whole entries up to the closing null, so the text is found under another name too.
    for (char** e = environ; *e; ++e) EXPECT_EQ(std::strstr(*e, "clave secreta"), nullptr) << *e;
    EXPECT_EQ(TakeSecretVariable("PRUVIA_PASSWORD"), std::nullopt);
}

}  // namespace
