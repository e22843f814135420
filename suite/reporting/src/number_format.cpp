/*
 * Spells a double as report text from a pattern such as "%12.2n". FormatNumber takes precision and
 * kind from parsePattern, leaves the rounding to snprintf, then copies the digits with the
 * separators of FormatSettings. A pattern that does not parse, or a value that is not finite, goes
 * to FloatToStr instead.
 */
#include "reporting/band_report.h"
#include "rtl/sysutils.h"

#include <cmath>
#include <cstdio>

namespace reporting {

namespace {

struct NumberPattern {
    int precision = 2;
    char kind = 'n';
};

// "%[width][.precision]kind"; the width only pads, which a report's text never needs.
bool parsePattern(std::u16string_view format, NumberPattern& pattern)
{
    if (format.size() < 2 || format[0] != u'%') return false;
    size_t i = 1;
    while (i < format.size() && format[i] >= u'0' && format[i] <= u'9') ++i;
    if (i < format.size() && format[i] == u'.') {
        int precision = 0;
        ++i;
        while (i < format.size() && format[i] >= u'0' && format[i] <= u'9')
            precision = std::min(18, precision * 10 + (format[i++] - u'0'));
        pattern.precision = precision;
    }
    if (i + 1 != format.size()) return false;
    pattern.kind = static_cast<char>(format[i] | 0x20);
    return pattern.kind == 'n' || pattern.kind == 'f';
}

}  // namespace

UnicodeString FormatNumber(std::u16string_view format, double value)
{
    NumberPattern pattern;
    if (!parsePattern(format, pattern) || !std::isfinite(value)) return FloatToStr(value);
    // The largest double has 309 integer digits; with a sign, a point and the 18 decimals
    // parsePattern allows at most, 512 is enough.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.*f", pattern.precision, value);
    std::string_view digits(buffer);
    UnicodeString out;
    if (!digits.empty() && digits[0] == '-') {
        out += u'-';
        digits.remove_prefix(1);
    }
    // With precision 0 there is no point and find returns npos, so the minimum makes the whole
    // string the integer part.
    const size_t point = std::min(digits.find('.'), digits.size());
    for (size_t i = 0; i < point; ++i) {
        // For 1234567 point is 7, so separators go in before i = 1 and i = 4, giving groups of 1,
        // 3 and 3 digits.
        if (pattern.kind == 'n' && i > 0 && (point - i) % 3 == 0)
            out += FormatSettings.ThousandSeparator;
        out += static_cast<char16_t>(digits[i]);
    }
    if (point < digits.size()) {
        out += FormatSettings.DecimalSeparator;
        for (size_t i = point + 1; i < digits.size(); ++i) out += static_cast<char16_t>(digits[i]);
    }
    // A value that rounds to zero prints without a sign.
    if (out.size() > 1 && out[0] == u'-' && out.find_first_of(u"123456789") == UnicodeString::npos)
        out.erase(0, 1);
    return out;
}

}  // namespace reporting
