// TDateTime: days since 30 December 1899, fraction of the day as the time.
#pragma once

#include "rtl/ustring.h"

#include <cstdint>

struct TDateTime {
    double Val = 0.0;

    constexpr TDateTime() = default;
    constexpr explicit TDateTime(double days) : Val(days) {}
    friend constexpr bool operator==(TDateTime a, TDateTime b) { return a.Val == b.Val; }
    friend constexpr auto operator<=>(TDateTime a, TDateTime b) { return a.Val <=> b.Val; }
};

struct TDateParts {
    int Year = 1899, Month = 12, Day = 30;
    int Hour = 0, Minute = 0, Second = 0, MilliSecond = 0;
};

TDateTime Now();
TDateTime Date();

// Raise EConvertError for a date or time that does not exist.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int milliSecond);
TDateTime EncodeDateTime(const TDateParts& parts);
TDateParts DecodeDateTime(TDateTime value);

// Delphi-style patterns, letter case ignored: d dd m mm yy yyyy h hh n nn s ss z zzz,
// "/" and ":" as the date and time separators of FormatSettings, quoted literals.
// m and mm right after h or hh mean minutes, as the platform has it.
UnicodeString FormatDateTime(std::u16string_view format, TDateTime value);

// Texts in the process's ShortDateFormat (and, after a blank, a time h:n[:s]).
// Raise EConvertError naming the text when it is no date.
TDateTime StrToDate(std::u16string_view text);
TDateTime StrToDateTime(std::u16string_view text);
bool TryStrToDateTime(std::u16string_view text, TDateTime& result);
UnicodeString DateToStr(TDateTime value);
UnicodeString DateTimeToStr(TDateTime value);

// "YYYY-MM-DD HH:MM:SS", the form the database keeps.
std::string DateTimeToIso(TDateTime value);
bool TryIsoToDateTime(std::string_view text, TDateTime& result);
