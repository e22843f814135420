// String and number helpers with the platform's rules.
#pragma once

#include "rtl/datetime.h"
#include "rtl/ustring.h"

#include <cstdint>

// Process-wide formatting settings (the platform's FormatSettings global).
struct TFormatSettings {
    UnicodeString ShortDateFormat = u"dd/MM/yyyy";
    UnicodeString LongTimeFormat = u"hh:nn:ss";
    char16_t DateSeparator = u'/';
    char16_t TimeSeparator = u':';
    char16_t DecimalSeparator = u'.';
    char16_t ThousandSeparator = u',';
};
extern TFormatSettings FormatSettings;

// Trimming removes characters U+0000 to U+0020 (blanks and control characters).
UnicodeString Trim(std::u16string_view s);
UnicodeString TrimLeft(std::u16string_view s);
UnicodeString TrimRight(std::u16string_view s);
AnsiString Trim(std::string_view s);
AnsiString TrimLeft(std::string_view s);
AnsiString TrimRight(std::string_view s);

// ASCII letters a to z only; every other character stays.
UnicodeString UpperCase(std::u16string_view s);
UnicodeString LowerCase(std::u16string_view s);
AnsiString UpperCase(std::string_view s);
bool SameText(std::u16string_view a, std::u16string_view b);
// Bytes of code page 1252 compared with its letter case ignored: ASCII, the accented Latin-1
// letters and the few others (\x8A \x8C \x8E \x9F against their small forms).
bool AnsiSameText(std::string_view a, std::string_view b);

// 1-based position of sub in s, 0 when absent.
int Pos(std::u16string_view sub, std::u16string_view s);

// Optional sign and decimal digits, blanks around allowed; the 32-bit range.
// Raises EConvertError naming the text.
int32_t StrToInt(std::u16string_view s);
bool TryStrToInt(std::u16string_view s, int32_t& result);
// The same rules over the 64-bit range.
int64_t StrToInt64(std::u16string_view s);
bool TryStrToInt64(std::u16string_view s, int64_t& result);
UnicodeString IntToStr(int64_t value);

// Decimal numbers with FormatSettings.DecimalSeparator (a '.' is always accepted too).
double StrToFloat(std::u16string_view s);
bool TryStrToFloat(std::u16string_view s, double& result);
// As TryStrToFloat, and also the integer part grouped by threes with
// FormatSettings.ThousandSeparator, as FormatFloat writes it under a thousands pattern: where
// the thousands separator is '.', "162.000,00" reads 162000 and "162.5" is no number.
bool TryStrToFloatGrouped(std::u16string_view s, double& result);
// Shortest text that reads back as the same double, with the decimal separator.
UnicodeString FloatToStr(double value);

// Patterns such as "#,##0.00" and "0.00": '0' a required digit, '#' an optional one, ','
// anywhere in the integer part groups thousands, '.' places the decimal separator.
// Separators come from FormatSettings.
UnicodeString FormatFloat(std::u16string_view pattern, double value);
