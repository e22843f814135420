/*
 * Pins down the text and number helpers: trimming, case folding, searching, and converting
 * integers and floating-point values to and from text. Separators come from the global
 * FormatSettings, so tests that change it construct a FormatSettingsGuard first; the others expect
 * '.' for decimals and ',' for thousands whatever ran before them. On bad text the Try forms must
 * return false and leave their output alone, while the throwing forms raise EConvertError.
 */
#include "format_settings_guard.h"
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

TEST(Trim, RemovesBlanksAndControlsOnlyAtTheEnds)
{
    // The literals are split before b because a hex escape swallows the hex digits that follow:
    // \x02b would be one character, not two. The inner \x02 must survive, as only the ends are
    // trimmed.
    const std::u16string_view text = u"\t\r\n\x01 a \x02"
                                     "b \x1F\x20";
    EXPECT_EQ(Trim(text), u"a \x02"
                          "b");
    EXPECT_EQ(TrimLeft(text), u"a \x02"
                              "b \x1F ");
    EXPECT_EQ(TrimRight(text), u"\t\r\n\x01 a \x02"
                               "b");
    EXPECT_EQ(Trim(u"\u00A0x\u00A0"), u"\u00A0x\u00A0");  // no-break space is no blank
    EXPECT_EQ(Trim(u" \t "), u"");
    EXPECT_EQ(Trim(std::string_view("\t a\xA0 \n")), "a\xA0");
}

TEST(CaseAndSearch, UpperCaseTouchesAsciiLettersOnly)
{
    EXPECT_EQ(UpperCase(u"and ñandú é z{"), u"AND ñANDú é Z{");
    EXPECT_EQ(LowerCase(u"ÁB"), u"Áb");
    EXPECT_EQ(UpperCase(std::string_view("a\xF1z")), "A\xF1Z");
    EXPECT_TRUE(SameText(u"Cod_Empl", u"COD_EMPL"));
    EXPECT_FALSE(SameText(u"ñ", u"Ñ"));
    EXPECT_FALSE(SameText(u"ab", u"abc"));
}

TEST(CaseAndSearch, AnsiSameTextFoldsTheLettersOfCodePage1252Only)
{
    // Ñ/ñ, Á/á, Š/š, Œ/œ, Ž/ž, Ÿ/ÿ pair up; × and ÷ are no letters, ß has no capital.
    EXPECT_TRUE(AnsiSameText("Pe\xD1\xC1 \x8A\x8C\x8E\x9F", "pE\xF1\xE1 \x9A\x9C\x9E\xFF"));
    // Both pairs lie 0x20 apart, just like true letter pairs such as D1 and F1, so folding by that
    // offset alone would wrongly match them. FF has its capital at 9F instead.
    EXPECT_FALSE(AnsiSameText("\xD7", "\xF7"));
    EXPECT_FALSE(AnsiSameText("\xDF", "\xFF"));
    EXPECT_FALSE(AnsiSameText("ab", "abc"));
}

TEST(CaseAndSearch, PosIsOneBasedAndZeroWhenAbsent)
{
    // The first match counts: b sits at offsets 1 and 3, and offset 1 is reported as 2. An empty
    // needle gives 0, the same as no match.
    EXPECT_EQ(Pos(u"b", u"abcb"), 2);
    EXPECT_EQ(Pos(u"abcb", u"abcb"), 1);
    EXPECT_EQ(Pos(u"x", u"abc"), 0);
    EXPECT_EQ(Pos(u"", u"abc"), 0);
    EXPECT_EQ(Pos(u"abcd", u"abc"), 0);
}

TEST(StrToInt, AcceptsSignedDecimalsWithBlanksAround)
{
    const std::pair<const char16_t*, int32_t> cases[] = {
        {u"0", 0},
        {u"+5", 5},
        {u" 7 ", 7},
        {u"-12", -12},
        {u"\t42\r\n", 42},
        {u"007", 7},
        {u"2147483647", 2147483647},
        {u"-2147483648", INT32_MIN},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(StrToInt(text), expected) << UnicodeToUtf8(text);
    }
}

TEST(StrToInt, RejectsEverythingElseNamingTheText)
{
    const char16_t* bad[] = {
        u"12a", u"",     u"   ", u"2147483648", u"-2147483649", u"99999999999999999999",
        u"1.5", u"0x10", u"$10", u"- 5",        u"+-1",         u"1 2",
        u"+",   u"١٢"};
    for (const char16_t* text : bad) {
        int32_t value = 77;
        EXPECT_FALSE(TryStrToInt(text, value)) << UnicodeToUtf8(text);
        EXPECT_EQ(value, 77);
        EXPECT_THROW(StrToInt(text), EConvertError) << UnicodeToUtf8(text);
    }
    // No FAIL is needed after the call: the loop above already proved that 12a throws.
    try {
        StrToInt(u"12a");
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), u"'12a' no es un valor entero válido");
    }
}

TEST(StrToInt, Int64CoversTheWholeRange)
{
    EXPECT_EQ(StrToInt64(u"-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(StrToInt64(u"9223372036854775807"), INT64_MAX);
    EXPECT_THROW(StrToInt64(u"9223372036854775808"), EConvertError);
    // The magnitude 9223372036854775808 does not fit in int64_t, so printing by negating first
    // would overflow.
    EXPECT_EQ(IntToStr(INT64_MIN), u"-9223372036854775808");
    EXPECT_EQ(IntToStr(0), u"0");
}

TEST(StrToFloat, ReadsDecimalsWithEitherSeparator)
{
    FormatSettingsGuard guard;
    EXPECT_DOUBLE_EQ(StrToFloat(u" -2.25 "), -2.25);
    EXPECT_DOUBLE_EQ(StrToFloat(u"1e3"), 1000.0);
    EXPECT_DOUBLE_EQ(StrToFloat(u"+.5"), 0.5);
    EXPECT_DOUBLE_EQ(StrToFloat(u"5."), 5.0);
    EXPECT_DOUBLE_EQ(StrToFloat(u"2.5E-1"), 0.25);
    EXPECT_THROW(StrToFloat(u"1,5"), EConvertError);
    // The comma is accepted in addition to the point, not in its place.
    FormatSettings.DecimalSeparator = u',';
    EXPECT_DOUBLE_EQ(StrToFloat(u"1,5"), 1.5);
    EXPECT_DOUBLE_EQ(StrToFloat(u"1.5"), 1.5);
}

TEST(StrToFloat, RejectsMalformedNumbersNamingTheText)
{
    // 1e999 is well formed but beyond the range of double, and 1,000 fails because thousands
    // separators are left to TryStrToFloatGrouped.
    const char16_t* bad[] = {u"x",   u"",   u" ", u"1.2.3", u"e5",  u"1e",    u"1e+",
                             u"--1", u"1-", u".", u"inf",   u"nan", u"1e999", u"1,000"};
    for (const char16_t* text : bad) {
        double value = 7;
        EXPECT_FALSE(TryStrToFloat(text, value)) << UnicodeToUtf8(text);
        EXPECT_EQ(value, 7);
    }
    try {
        StrToFloat(u"x");
        // Needed here, as the loop above calls only the Try form and would not notice a StrToFloat
        // that stopped throwing.
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), u"'x' no es un valor de punto flotante válido");
    }
}

TEST(StrToFloatGrouped, ReadsThousandsOnlyWhereTheyGroupByThree)
{
    FormatSettingsGuard guard;
    FormatSettings.DecimalSeparator = u',';
    FormatSettings.ThousandSeparator = u'.';
    const std::pair<const char16_t*, double> good[] = {
        {u"1.234.567,89", 1234567.89}, {u"-162.000", -162000}, {u" 999,5 ", 999.5},
        {u"1234,5", 1234.5},           {u"0,25", 0.25},
    };
    for (const auto& [text, value] : good) {
        double read = 0;
        EXPECT_TRUE(TryStrToFloatGrouped(text, read)) << UnicodeToUtf8(text);
        EXPECT_DOUBLE_EQ(read, value) << UnicodeToUtf8(text);
    }
    // A point that groups nothing is no decimal point here either.
    for (const char16_t* text : {u"162.5", u"1.0000", u"1..000", u".000", u"1.000,5.0", u"1234.567"}) {
        double read = 7;
        EXPECT_FALSE(TryStrToFloatGrouped(text, read)) << UnicodeToUtf8(text);
        EXPECT_EQ(read, 7);
    }
}

TEST(FloatToStr, WritesTheShortestTextThatReadsBack)
{
    // Plain notation covers 15 integer digits and goes down to 0.00001; 1e15 and 0.000001 switch
    // to an exponent written without plus sign or padding. Negative zero loses its sign yet still
    // passes the read-back check, because -0.0 == 0.0.
    const std::pair<double, const char16_t*> cases[] = {
        {0.0, u"0"},
        {-0.0, u"0"},
        {1.5, u"1.5"},
        {-0.1, u"-0.1"},
        {0.1 + 0.2, u"0.30000000000000004"},
        {100.0, u"100"},
        {123456789012345.0, u"123456789012345"},
        {1e15, u"1E15"},
        {-1.25e20, u"-1.25E20"},
        {0.00001, u"0.00001"},
        {0.000001, u"1E-6"},
        {1.5e-7, u"1.5E-7"},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(FloatToStr(value), expected) << value;
        EXPECT_EQ(StrToFloat(FloatToStr(value)), value);
    }
    // NaN never equals itself, so it could not pass the table's read-back check.
    EXPECT_EQ(FloatToStr(NAN), u"NAN");
    EXPECT_EQ(FloatToStr(-INFINITY), u"-INF");
}

TEST(FloatToStr, UsesTheDecimalSeparator)
{
    FormatSettingsGuard guard;
    FormatSettings.DecimalSeparator = u',';
    EXPECT_EQ(FloatToStr(-3.75), u"-3,75");
    EXPECT_EQ(FloatToStr(2.5e-9), u"2,5E-9");
}

TEST(FormatFloat, Patterns)
{
    struct Case {
        const char16_t* pattern;
        double value;
        const char16_t* expected;
    };
    // Rounding works on the shortest decimal text, not the binary value: 1.005 is stored slightly
    // below 1.005, yet gives 1.01. It comes before grouping, so 999.999 becomes 1,000.00.
    // Semicolons separate the sections for positive, negative and zero values; a negative section
    // supplies its own sign, as in (3.00), while an empty one falls back to the first with a
    // minus, -2.00. The percent sign is plain text and does not multiply by 100.
    const Case cases[] = {
        {u"#,##0.00", 1234567.891, u"1,234,567.89"},
        {u"#,##0.00", 0, u"0.00"},
        {u"#,##0.00", -1234.5, u"-1,234.50"},
        {u"#,##0.00", 999.999, u"1,000.00"},
        {u"#,##0.00", 12, u"12.00"},
        {u"#,##0.00", 123456, u"123,456.00"},
        {u"0.00", 5, u"5.00"},
        {u"0.00", 2.675, u"2.68"},  // half away from zero on the decimal the value was written as
        {u"0.00", 1.005, u"1.01"},
        {u"0.00", -1.005, u"-1.01"},
        {u"0.00", 9.995, u"10.00"},
        {u"0.00", -0.001, u"0.00"},  // no negative zero
        {u"0.00", 0.5e-20, u"0.00"},
        {u"0.00", 1e20, u"100000000000000000000.00"},
        {u"0", 2.5, u"3"},
        {u"0", -2.5, u"-3"},
        {u"0", 0.4, u"0"},
        {u"00000", 42, u"00042"},
        {u"#.##", 0.5, u".5"},
        {u"0.0#", 1.25, u"1.25"},
        {u"0.0#", 1, u"1.0"},
        {u"0.00;(0.00)", -3, u"(3.00)"},
        {u"0.00;(0.00)", 3, u"3.00"},
        {u"0.00;;cero", 0, u"cero"},
        {u"0.00;;cero", -2, u"-2.00"},
        {u"\"$\"#,##0", 1234, u"$1,234"},
        {u"0.00 %", 12.3, u"12.30 %"},
        {u"", 1.5, u"1.5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatFloat(c.pattern, c.value), c.expected)
            << UnicodeToUtf8(c.pattern) << " on " << c.value;
    }
}

TEST(FormatFloat, SeparatorsComeFromTheSettings)
{
    FormatSettingsGuard guard;
    FormatSettings.DecimalSeparator = u',';
    FormatSettings.ThousandSeparator = u'.';
    // The comma and point in the pattern only mark places; the characters written come from
    // FormatSettings.
    EXPECT_EQ(FormatFloat(u"#,##0.00", 1234567.891), u"1.234.567,89");
    EXPECT_EQ(FormatFloat(u"0.00", 5), u"5,00");
}

}  // namespace
