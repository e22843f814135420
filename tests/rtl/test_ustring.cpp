/*
 * Checks the conversions between UTF-16, code page 1252 and UTF-8, in both directions and on
 * malformed input. What the target cannot express turns into a question mark in 1252 and into
 * U+FFFD in Unicode, so these inputs give a result instead of an error. The two byte encodings are
 * bridged through UTF-16 and share its rules.
 */
#include "rtl/ustring.h"

#include <gtest/gtest.h>

namespace {

struct Special {
    unsigned char byte;
    char16_t unit;
};

// The whole 0x80-0x9F block, undefined bytes included, as the code page defines it.
constexpr Special kSpecials[] = {
    {0x80, 0x20AC}, {0x81, 0x0081}, {0x82, 0x201A}, {0x83, 0x0192}, {0x84, 0x201E}, {0x85, 0x2026},
    {0x86, 0x2020}, {0x87, 0x2021}, {0x88, 0x02C6}, {0x89, 0x2030}, {0x8A, 0x0160}, {0x8B, 0x2039},
    {0x8C, 0x0152}, {0x8D, 0x008D}, {0x8E, 0x017D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x91, 0x2018},
    {0x92, 0x2019}, {0x93, 0x201C}, {0x94, 0x201D}, {0x95, 0x2022}, {0x96, 0x2013}, {0x97, 0x2014},
    {0x98, 0x02DC}, {0x99, 0x2122}, {0x9A, 0x0161}, {0x9B, 0x203A}, {0x9C, 0x0153}, {0x9D, 0x009D},
    {0x9E, 0x017E}, {0x9F, 0x0178}};

TEST(Cp1252, SpecialsMapBothWays)
{
    // Undefined bytes such as 0x81 map to the control of the same number; without that, the round
    // trip of all 256 bytes would lose them.
    for (const Special& s : kSpecials) {
        const AnsiString byte(1, char(s.byte));
        EXPECT_EQ(AnsiToUnicode(byte), UnicodeString(1, s.unit)) << std::hex << int(s.byte);
        EXPECT_EQ(UnicodeToAnsi(UnicodeString(1, s.unit)), byte) << std::hex << int(s.byte);
    }
}

TEST(Cp1252, EveryByteSurvivesARoundTrip)
{
    AnsiString all;
    for (int b = 0; b < 256; ++b) all.push_back(char(b));
    const UnicodeString wide = AnsiToUnicode(all);
    // Fatal on purpose: the lines below index into wide and need all 256 units.
    ASSERT_EQ(wide.size(), 256u);
    EXPECT_EQ(wide[0xE9], u'é');
    EXPECT_EQ(wide[0xA0], u'\u00A0');
    EXPECT_EQ(UnicodeToAnsi(wide), all);
}

TEST(Cp1252, UnrepresentableCharactersBecomeOneQuestionMarkEach)
{
    // A surrogate pair is one character; a lone surrogate is one too.
    EXPECT_EQ(UnicodeToAnsi(u"Ωa\U0001F600b\xD800"), "?a?b?");
    EXPECT_EQ(UnicodeToAnsi(u"\u0080\u009F"), "??");  // C1 controls that 1252 puts elsewhere
}

TEST(Utf8, RoundTripsAllPlanes)
{
    // One character for each UTF-8 length: a takes one byte, ñ two, € three, the emoji four.
    const UnicodeString text = u"añ€\U0001F600z";
    const std::string utf8 = UnicodeToUtf8(text);
    EXPECT_EQ(utf8, "a\xC3\xB1\xE2\x82\xAC\xF0\x9F\x98\x80z");
    EXPECT_EQ(Utf8ToUnicode(utf8), text);
}

TEST(Utf8, MalformedSequencesDecodeAsReplacementCharacters)
{
    struct Case {
        const char* input;
        const char16_t* expected;
    };
    // A truncated but so far valid sequence becomes a single U+FFFD, E2 82 for example, while
    // bytes that can never form a character give one each: C0 AF two, ED A0 80 three.
    const Case cases[] = {
        {"a\xC3", u"a\uFFFD"},  // cut short at the end
        {"\xE2\x82"
         "A",
         u"\uFFFD"
         "A"},                                              // cut short before an ASCII character
        {"\x80", u"\uFFFD"},                                // stray continuation byte
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong form of '/'
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
        {"\xFF"
         "b",
         u"\uFFFD"
         "b"},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8ToUnicode(c.input), c.expected) << c.input;
}

TEST(Utf8, LoneSurrogatesEncodeAsReplacementCharacter)
{
    EXPECT_EQ(UnicodeToUtf8(u"\xDC00"
                            "x"),
              "\xEF\xBF\xBDx");
}

TEST(Utf8, AnsiBridgesGoThroughUnicode)
{
    EXPECT_EQ(Utf8ToAnsi("\xE2\x82\xAC \xC3\xB1 \xE2\x98\x83"), "\x80 \xF1 ?");
    EXPECT_EQ(AnsiToUtf8("\x80\xF1"), "\xE2\x82\xAC\xC3\xB1");
}

}  // namespace
