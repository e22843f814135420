/*
 * Checks date serials, their text forms and the clock. A serial counts days in its whole part and
 * the time of day in its fraction, and the tests go from calendar parts to serial and back, then
 * on to formatting and parsing. Formatting and parsing read the process-wide FormatSettings, so
 * tests that change them hold a guard that puts the old values back. The helper at builds most
 * expected values.
 */
#include "format_settings_guard.h"
#include "rtl/datetime.h"
#include "rtl/exceptions.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Parts left out are zero, so a call with just a date gives midnight.
TDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return EncodeDateTime(TDateParts{y, mo, d, h, mi, s, ms});
}

TEST(DateSerial, DaysCountFromTheThirtiethOfDecember1899)
{
    struct Case {
        int y, m, d;
        double serial;
    };
    // Covers day zero and both its sides, a leap day, and the first and last dates allowed. 1
    // January 1900 is 2 because 30 and 31 December come before it.
    const Case cases[] = {{1899, 12, 30, 0},   {1899, 12, 29, -1},     {1900, 1, 1, 2},
                          {1970, 1, 1, 25569}, {2000, 2, 29, 36585},   {2026, 3, 7, 46088},
                          {1, 1, 1, -693593},  {9999, 12, 31, 2958465}};
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d).Val, c.serial) << c.y << "-" << c.m << "-" << c.d;
        const TDateParts p = DecodeDateTime(TDateTime(c.serial));
        EXPECT_EQ((std::array{p.Year, p.Month, p.Day}), (std::array{c.y, c.m, c.d}));
    }
}

TEST(DateSerial, NonexistentDatesAndTimesRaise)
{
    // 2100 is divisible by 100 but not by 400 and so has no 29 February, while 2000, checked
    // below, has one.
    const std::array<int, 3> dates[] = {{2023, 2, 29}, {2100, 2, 29}, {2024, 13, 1}, {2024, 4, 31},
                                        {0, 1, 1},     {2024, 0, 10}, {10000, 1, 1}};
    for (const auto& [y, m, d] : dates) EXPECT_THROW(EncodeDate(y, m, d), EConvertError) << y << m << d;
    EXPECT_NO_THROW(EncodeDate(2000, 2, 29));
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
}

TEST(DateSerial, ASerialWithoutADateRaisesInsteadOfOverflowing)
{
    // The first two lie one day outside the allowed range on either side. 2958465.9999999999 is
    // the same double as 2958466, since doubles of that size are about 4.7e-10 apart, so it is out
    // of range as well.
    const double serials[] = {-693594.0, 2958466.0,    2958465.9999999999, 1e300,
                              -1e300,    std::nan(""), INFINITY,           -INFINITY};
    for (double serial : serials) {
        EXPECT_THROW(DecodeDateTime(TDateTime(serial)), EConvertError) << serial;
        EXPECT_THROW(FormatDateTime(u"dd/mm/yyyy", TDateTime(serial)), EConvertError) << serial;
    }
    // Half a day into the first and the last allowed date is still in range. -693593.5 is noon of
    // day -693593, not a moment before it.
    EXPECT_EQ(DecodeDateTime(TDateTime(-693593.5)).Hour, 12);
    EXPECT_EQ(DecodeDateTime(TDateTime(2958465.5)).Year, 9999);
}

TEST(DateSerial, TimeIsThePositiveFractionEvenBeforeTheEpoch)
{
    // The day is -1 and six hours add a fraction of .25, written away from zero: -1.25 is later
    // than -1, not earlier.
    EXPECT_DOUBLE_EQ(at(1899, 12, 29, 6).Val, -1.25);
    const TDateParts before = DecodeDateTime(TDateTime(-1.25));
    EXPECT_EQ((std::array{before.Year, before.Month, before.Day, before.Hour}),
              (std::array{1899, 12, 29, 6}));
    const TDateParts p = DecodeDateTime(at(2026, 3, 7, 14, 5, 9, 45));
    EXPECT_EQ((std::array{p.Hour, p.Minute, p.Second, p.MilliSecond}), (std::array{14, 5, 9, 45}));
}

TEST(DateSerial, ATimeThatRoundsToMidnightMovesToTheNextDay)
{
    // The missing 1e-10 of a day is about 9 microseconds, too little for the millisecond parts to
    // show. The time rounds up to 24:00, which must carry into the date instead of appearing as
    // hour 24.
    const TDateParts p = DecodeDateTime(TDateTime(EncodeDate(2026, 3, 7).Val + 0.9999999999));
    EXPECT_EQ((std::array{p.Day, p.Hour, p.Minute, p.Second, p.MilliSecond}),
              (std::array{8, 0, 0, 0, 0}));
}

TEST(FormatDateTime, Patterns)
{
    // The guard restores the settings but sets none, so the expected texts rest on the values in
    // force at the start: slash, colon and Spanish names.
    FormatSettingsGuard guard;
    const TDateTime value = at(2026, 3, 7, 14, 5, 9, 45);  // a Saturday
    // An am/pm mark switches the hour to the 12-hour clock even when the hour stands before it, so
    // 14 gives 2 with "h:nn am/pm". The mark's own spelling sets the case and length of the
    // result. Inside quotes it is plain text and the hour stays 14.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"YY", u"26"},
        {u"yyyy", u"2026"},
        {u"YYYY-MM-DD", u"2026-03-07"},
        {u"dd/MM/yyyy", u"07/03/2026"},
        {u"d/m/y", u"7/3/26"},
        {u"hh:mm:ss", u"14:05:09"},  // mm after hh is minutes
        {u"hh:nn", u"14:05"},
        {u"hh dd mm", u"14 07 03"},  // ...but not after a day
        {u"h:n:s.zzz", u"14:5:9.045"},
        {u"'dd' dd \"hh\"", u"dd 07 hh"},
        {u"dddd d 'de' mmmm", u"sábado 7 de marzo"},
        {u"ddd mmm", u"sáb mar"},
        {u"c", u"07/03/2026 14:05:09"},
        {u"ddddd", u"07/03/2026"},
        {u"[yyyy]", u"[2026]"},
        {u"h:nn am/pm", u"2:05 pm"},
        {u"hh A/P", u"02 P"},
        {u"'am/pm' hh", u"am/pm 14"},
    };
    for (const auto& [format, expected] : cases) {
        EXPECT_EQ(FormatDateTime(format, value), expected) << UnicodeToUtf8(format);
    }
    EXPECT_EQ(FormatDateTime(u"yy", at(2005, 1, 1)), u"05");
    // The general format leaves the time out at midnight.
    EXPECT_EQ(FormatDateTime(u"c", at(2026, 3, 7)), u"07/03/2026");
    // Half past midnight is 12 on the 12-hour clock, not 0.
    EXPECT_EQ(FormatDateTime(u"h AMPM", at(2026, 3, 7, 0, 30)), u"12 AM");
}

TEST(FormatDateTime, SlashAndColonAreTheSettingsSeparators)
{
    FormatSettingsGuard guard;
    FormatSettings.DateSeparator = u'-';
    FormatSettings.TimeSeparator = u'.';
    EXPECT_EQ(FormatDateTime(u"dd/mm/yyyy hh:nn", at(2026, 3, 7, 14, 5)), u"07-03-2026 14.05");
    // A quoted slash stays a slash although the date separator is now a dash.
    EXPECT_EQ(FormatDateTime(u"'/'", at(2026, 3, 7)), u"/");
}

TEST(StrToDate, ReadsTheShortDateFormatsOrder)
{
    FormatSettingsGuard guard;
    struct Case {
        const char16_t* format;
        const char16_t* text;
        TDateTime expected;
    };
    // The number of digits decides how a year is read: 49 becomes 2049 and 50 becomes 1950, but
    // 0099 has four digits and stays the year 99. Blanks around the text are ignored.
    const Case cases[] = {
        {u"dd/MM/yyyy", u"07/03/2026", EncodeDate(2026, 3, 7)},
        {u"dd/MM/yyyy", u" 7/3/2026 ", EncodeDate(2026, 3, 7)},
        {u"dd/MM/yyyy", u"7/3/26", EncodeDate(2026, 3, 7)},
        {u"dd/MM/yyyy", u"1/1/49", EncodeDate(2049, 1, 1)},
        {u"dd/MM/yyyy", u"1/1/50", EncodeDate(1950, 1, 1)},
        {u"dd/MM/yyyy", u"1/1/0099", EncodeDate(99, 1, 1)},
        {u"MM/dd/yyyy", u"03/07/2026", EncodeDate(2026, 3, 7)},
        {u"yyyy-mm-dd", u"2026-03-07", EncodeDate(2026, 3, 7)},
        {u"yyyy-mm-dd", u"2026/03/07", EncodeDate(2026, 3, 7)},  // the setting's separator too
        {u"dd/MM/yyyy", u"29/02/2024", EncodeDate(2024, 2, 29)},
    };
    for (const Case& c : cases) {
        // The parser takes the order of day, month and year from this setting, so it has to be set
        // before the call.
        FormatSettings.ShortDateFormat = c.format;
        EXPECT_EQ(StrToDate(c.text), c.expected)
            << UnicodeToUtf8(c.format) << " " << UnicodeToUtf8(c.text);
    }
}

TEST(StrToDate, DayAndMonthAloneAreInTheCurrentYear)
{
    FormatSettingsGuard guard;
    FormatSettings.ShortDateFormat = u"dd/MM/yyyy";
    // The year comes from the clock, so the expected value does not age.
    EXPECT_EQ(StrToDate(u"07/03"), EncodeDate(DecodeDateTime(Date()).Year, 3, 7));
}

TEST(StrToDate, RejectsTextsThatAreNoDate)
{
    FormatSettingsGuard guard;
    FormatSettings.ShortDateFormat = u"dd/MM/yyyy";
    // Leaving the year out is allowed, but "07/03/" announces one and gives none. Dots and dashes
    // fail because neither the format nor the separator setting has them here, and a time is
    // refused because this function takes a date alone.
    const char16_t* bad[] = {u"",           u"abc",        u"7",           u"07/",
                             u"07/03/",     u"31/02/2026", u"07/03/2026x", u"1/2/3/4",
                             u"07.03.2026", u"07-03-2026", u"07/03/20266", u"07/03/2026 14:00"};
    for (const char16_t* text : bad)
        EXPECT_THROW(StrToDate(text), EConvertError) << UnicodeToUtf8(text);
    try {
        StrToDate(u"abc");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), u"'abc' no es una fecha válida");
    }
}

TEST(StrToDateTime, TakesAnOptionalTimeAfterABlank)
{
    FormatSettingsGuard guard;
    FormatSettings.ShortDateFormat = u"dd/MM/yyyy";
    EXPECT_EQ(StrToDateTime(u"07/03/2026"), at(2026, 3, 7));
    EXPECT_EQ(StrToDateTime(u"07/03/2026 14:05"), at(2026, 3, 7, 14, 5));
    EXPECT_EQ(StrToDateTime(u"07/03/2026  14:05:09"), at(2026, 3, 7, 14, 5, 9));
    // A time needs at least hour and minute with nothing left hanging, and it cannot stand without
    // a date.
    const char16_t* bad[] = {u"07/03/2026 25:00",  u"07/03/2026 14",    u"07/03/2026 14:",
                             u"07/03/2026 14:05:", u"07/03/2026 14:60", u"14:05"};
    for (const char16_t* text : bad) {
        // 123 is a marker: a failed try must leave the caller's variable as it was.
        TDateTime result(123);
        EXPECT_FALSE(TryStrToDateTime(text, result)) << UnicodeToUtf8(text);
        EXPECT_EQ(result.Val, 123);
    }
}

TEST(DateTimeToStr, ShowsTheTimeOnlyWhenThereIsOne)
{
    FormatSettingsGuard guard;
    EXPECT_EQ(DateTimeToStr(at(2026, 3, 7)), u"07/03/2026");
    EXPECT_EQ(DateTimeToStr(at(2026, 3, 7, 8, 0, 1)), u"07/03/2026 08:00:01");
    EXPECT_EQ(DateToStr(at(2026, 3, 7, 8)), u"07/03/2026");
    // The shown text carries whole seconds, so a value without milliseconds comes back equal.
    EXPECT_EQ(StrToDateTime(DateTimeToStr(at(2026, 3, 7, 8, 0, 1))), at(2026, 3, 7, 8, 0, 1));
}

TEST(IsoText, RoundTripsAndRejectsMalformedText)
{
    const TDateTime value = at(2026, 3, 7, 14, 5, 9);
    EXPECT_EQ(DateTimeToIso(value), "2026-03-07 14:05:09");
    TDateTime back;
    ASSERT_TRUE(TryIsoToDateTime("2026-03-07 14:05:09", back));
    EXPECT_EQ(back, value);
    ASSERT_TRUE(TryIsoToDateTime("2026-03-07", back));
    EXPECT_EQ(back, at(2026, 3, 7));
    ASSERT_TRUE(TryIsoToDateTime("2026-03-07T14:05", back));
    EXPECT_EQ(back, at(2026, 3, 7, 14, 5));
    // The ISO form is strict: two-digit months and four-digit years, real dates, hours up to 23,
    // and nothing after the text, not even the blank that would introduce a time.
    for (const char* bad : {"", "2026-3-07", "2026-02-30", "2026-03-07 24:00:00",
                            "2026-03-07 14:05:09x", "2026-03-07 ", "26-03-07"}) {
        EXPECT_FALSE(TryIsoToDateTime(bad, back)) << bad;
    }
}

TEST(Clock, DateIsTodaysMidnightAndNowLiesWithinIt)
{
    // The day must be read before the moment, or midnight between the two calls could put now
    // before today.
    const TDateTime today = Date();
    const TDateTime now = Now();
    EXPECT_EQ(today.Val, std::floor(today.Val));
    EXPECT_GE(now.Val, today.Val);
    // The margin of 1e-6 of a day is about 0.09 seconds.
    EXPECT_LT(now.Val, today.Val + 1.0 + 1e-6);  // a test run across midnight stays green
    EXPECT_GT(DecodeDateTime(today).Year, 2000);
}

}  // namespace
