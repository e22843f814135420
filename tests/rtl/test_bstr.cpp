/*
 * Checks the BSTR functions against the layout callers count on: a byte count just before the
 * characters, UTF-16 text that may hold zeros, and a closing zero. Strings are allocated into a
 * holder that frees them, then read back both through the functions and straight from memory.
 */
#include "rtl/bstr.h"
#include "rtl/ustring.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// Frees at scope end, so a failed assertion leaks nothing.
struct BstrHolder {
    // Owned by the holder; null is fine, as SysFreeString accepts it.
    BSTR text;
    ~BstrHolder() { SysFreeString(text); }
};

uint32_t bytePrefix(BSTR text)
{
    uint32_t bytes = 0;
    // The prefix sits in the four bytes before the first character, so text must not be null.
    std::memcpy(&bytes, reinterpret_cast<const char*>(text) - sizeof bytes, sizeof bytes);
    return bytes;
}

TEST(Bstr, KeepsLengthPrefixCharactersAndZero)
{
    for (const char16_t* source : {u"", u"abc", u"ñ€\U0001F600"}) {
        const UnicodeString expected(source);
        BstrHolder b{SysAllocString(source)};
        ASSERT_NE(b.text, nullptr);
        EXPECT_EQ(SysStringLen(b.text), expected.size());
        // The prefix counts bytes, not characters: the last source has 4 code units, the emoji
        // taking two, so it holds 8.
        EXPECT_EQ(bytePrefix(b.text), 2 * expected.size());
        EXPECT_EQ(UnicodeString(b.text, SysStringLen(b.text)), expected);
        EXPECT_EQ(b.text[expected.size()], u'\0');
        EXPECT_NE(b.text, source);
    }
}

TEST(Bstr, LengthFormCountsEmbeddedZerosAndZeroFillsWithoutSource)
{
    BstrHolder withZero{SysAllocStringLen(u"a\0b", 3)};
    EXPECT_EQ(SysStringLen(withZero.text), 3u);
    EXPECT_EQ(UnicodeString(withZero.text, 3), UnicodeString(u"a\0b", 3));

    BstrHolder zeros{SysAllocStringLen(nullptr, 4)};
    ASSERT_NE(zeros.text, nullptr);
    EXPECT_EQ(SysStringLen(zeros.text), 4u);
    // Reads five units from a string of four to take in the closing zero.
    EXPECT_EQ(UnicodeString(zeros.text, 5), UnicodeString(5, u'\0'));

    BstrHolder prefix{SysAllocStringLen(u"abcdef", 2)};
    // Without a length the text is read up to the first zero, which must come right after the two
    // copied characters.
    EXPECT_EQ(UnicodeString(prefix.text), u"ab");
}

TEST(Bstr, NullIsNoString)
{
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    SysFreeString(nullptr);
}

}  // namespace
