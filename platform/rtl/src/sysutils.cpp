/*
 * Trims, compares and converts text and numbers without using the C locale, taking separators from
 * FormatSettings. Floating-point output runs in stages: shortestDigits gives decimal digits,
 * roundDigits cuts them where a pattern limits the decimals, fixedParts splits them at the point,
 * and FloatToStr or renderNumber adds separators and sign. Input goes the other way, with text
 * rewritten to plain ASCII before std::from_chars reads it. The Try functions report bad text by
 * returning false, and the StrTo functions built on them throw EConvertError.
 */
#include "rtl/sysutils.h"

#include "rtl/exceptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

// Shared by the number routines here and the date routines; it is read on each call, so a change
// affects the next conversion.
TFormatSettings FormatSettings;

namespace {

template <typename Char>
bool isTrimmed(Char c)
{
    // The unsigned cast matters where char is signed: without it bytes from 0x80 up would be
    // negative, pass the test and be trimmed.
    return static_cast<std::make_unsigned_t<Char>>(c) <= 0x20;
}

template <typename Char>
std::basic_string_view<Char> trimLeftView(std::basic_string_view<Char> s)
{
    size_t i = 0;
    while (i < s.size() && isTrimmed(s[i])) ++i;
    return s.substr(i);
}

template <typename Char>
std::basic_string_view<Char> trimRightView(std::basic_string_view<Char> s)
{
    size_t n = s.size();
    while (n > 0 && isTrimmed(s[n - 1])) --n;
    return s.substr(0, n);
}

template <typename Char>
Char asciiUpper(Char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<Char>(c - 'a' + 'A') : c;
}

template <typename Char>
Char asciiLower(Char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<Char>(c - 'A' + 'a') : c;
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

UnicodeString fromAscii(std::string_view s)
{
    return UnicodeString(s.begin(), s.end());
}

UnicodeString quoted(std::u16string_view s)
{
    return u"'" + UnicodeString(s) + u"'";
}

// Digits with an optional sign, blanks around; rejects anything outside [min, max].
bool parseInteger(std::u16string_view text, int64_t min, int64_t max, int64_t& result)
{
    std::u16string_view s = trimRightView(trimLeftView(text));
    const bool negative = !s.empty() && s.front() == u'-';
    if (!s.empty() && (s.front() == u'-' || s.front() == u'+')) s.remove_prefix(1);
    if (s.empty()) return false;
    // The limit is the largest magnitude allowed. The lowest int64_t cannot be negated in 64 bits,
    // so 1 is added before negating and again afterwards: for int32_t this gives 2147483647 + 1 =
    // 2147483648.
    const uint64_t limit = negative ? uint64_t(-(min + 1)) + 1 : uint64_t(max);
    uint64_t value = 0;
    for (char16_t c : s) {
        if (!isDigit(c)) return false;
        const unsigned digit = c - u'0';
        // Tests before multiplying so value cannot wrap. With limit 2147483647 and value
        // 214748364, digit 7 passes since (limit - 7) / 10 is 214748364, while digit 8 gives
        // 214748363 and fails.
        if (value > (limit - digit) / 10) return false;
        value = value * 10 + digit;
    }
    // Negating as unsigned also covers the lowest int64_t, whose magnitude has no signed form.
    result = negative ? int64_t(0 - value) : int64_t(value);
    return true;
}

// The number's shortest round-trip digits: value = 0.digits * 10^point (point may be <= 0).
struct DecimalDigits {
    std::string digits;
    int point = 0;
    bool negative = false;
};

DecimalDigits shortestDigits(double value)
{
    // Needs a finite value, as infinity and NaN have no exponent part to find. 123.45 is written
    // as 1.2345e+02, which gives digits 12345 and point 3, that is 0.12345 * 10^3.
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string_view text(buffer, size_t(r.ptr - buffer));
    DecimalDigits d;
    d.negative = text.front() == '-';
    if (d.negative) text.remove_prefix(1);
    const size_t e = text.find('e');
    for (char c : text.substr(0, e)) {
        if (c != '.') d.digits.push_back(c);
    }
    d.point = std::atoi(std::string(text.substr(e + 1)).c_str()) + 1;
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits == "0") d.point = 1;
    return d;
}

// Rounds half away from zero to `decimals` places. Working on the shortest digits rather
// than the binary value makes 2.675 round to 2.68, as the person who typed it expects.
void roundDigits(DecimalDigits& d, int decimals)
{
    // keep is how many leading digits survive. For 2.675 and two decimals it is 1 + 2 = 3; the
    // dropped 5 rounds 267 up to 268, with point still 1.
    const int keep = d.point + decimals;
    if (keep >= int(d.digits.size())) return;
    // Even the first digit lies at least one place beyond the rounding digit, so the result is
    // zero: 0.004 to one decimal has point -2 and keep -1.
    if (keep < 0) {
        d = DecimalDigits{"0", 1, d.negative};
        return;
    }
    const bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    int i = keep - 1;
    for (; up && i >= 0; --i) {
        if (d.digits[i] != '9') {
            ++d.digits[i];
            break;
        }
        d.digits[i] = '0';
    }
    // The carry ran past the first digit: 9.99 to one decimal leaves 00, which becomes 100 with
    // point 2, or 10.0. With keep 0, as for 0.6 to no decimals, the new 1 is the only digit.
    if (up && i < 0) {
        d.digits.insert(d.digits.begin(), '1');
        ++d.point;
    }
    if (d.digits.empty() || d.digits.find_first_not_of('0') == std::string::npos) {
        d = DecimalDigits{"0", 1, d.negative};
    }
}

bool isZero(const DecimalDigits& d)
{
    return d.digits == "0";
}

char digitAt(const DecimalDigits& d, int index)
{
    // Positions outside the stored digits read as 0, which pads large and small numbers alike.
    return (index >= 0 && index < int(d.digits.size())) ? d.digits[index] : '0';
}

// Integer digits without leading zeros ("" below one) and exactly `decimals` fraction digits.
struct FixedParts {
    std::string integer;
    std::string fraction;
};

FixedParts fixedParts(const DecimalDigits& d, int decimals)
{
    FixedParts p;
    // 1200 is stored as 12 with point 4 and gives 1200; 0.05 is 5 with point -1 and gives an empty
    // integer and fraction 05.
    for (int i = 0; i < d.point; ++i) p.integer.push_back(digitAt(d, i));
    if (isZero(d)) p.integer.clear();
    for (int i = 0; i < decimals; ++i) p.fraction.push_back(digitAt(d, d.point + i));
    return p;
}

UnicodeString scientificText(const DecimalDigits& d)
{
    // Writes one digit before the separator, so the exponent is point - 1: digits 15 with point 21
    // give 1.5E20 when the separator is a point.
    UnicodeString out = d.negative ? u"-" : u"";
    out.push_back(char16_t(d.digits[0]));
    if (d.digits.size() > 1) {
        out.push_back(FormatSettings.DecimalSeparator);
        out += fromAscii(std::string_view(d.digits).substr(1));
    }
    return out + u"E" + IntToStr(d.point - 1);
}

// One section of a pattern taken apart: literal text before the first placeholder is the prefix,
// later text the suffix. #,##0.0# gives minInteger 1, minDecimals 1, maxDecimals 2 and thousands
// set.
struct NumberPattern {
    UnicodeString prefix;
    UnicodeString suffix;
    int placeholders = 0;
    int minInteger = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool thousands = false;
};

std::vector<std::u16string_view> splitSections(std::u16string_view pattern)
{
    std::vector<std::u16string_view> sections;
    // Semicolons inside quotes do not split; the quotes stay in the section for parsePattern to
    // remove. The result has at least one entry, even for an empty pattern.
    char16_t quote = 0;
    size_t start = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char16_t c = pattern[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            sections.push_back(pattern.substr(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(pattern.substr(start));
    return sections;
}

NumberPattern parsePattern(std::u16string_view section)
{
    NumberPattern p;
    bool afterPoint = false;
    bool zeroSeen = false;
    auto literal = [&p](char16_t c) { (p.placeholders == 0 ? p.prefix : p.suffix).push_back(c); };
    for (size_t i = 0; i < section.size(); ++i) {
        const char16_t c = section[i];
        if (c == u'"' || c == u'\'') {
            const size_t close = section.find(c, i + 1);
            const size_t end = close == std::u16string_view::npos ? section.size() : close;
            for (size_t j = i + 1; j < end; ++j) literal(section[j]);
            i = end;
        } else if (c == u'0' || c == u'#') {
            ++p.placeholders;
            if (afterPoint) {
                ++p.maxDecimals;
                if (c == u'0') p.minDecimals = p.maxDecimals;
            } else {
                zeroSeen = zeroSeen || c == u'0';
                // From the first 0 on, each later placeholder also needs a digit, so 0## shows at
                // least three.
                if (zeroSeen) ++p.minInteger;
            }
        } else if (c == u'.') {
            afterPoint = true;
        } else if (c == u',') {
            p.thousands = p.thousands || !afterPoint;
        } else {
            literal(c);
        }
    }
    return p;
}

void appendGrouped(const std::string& digits, char16_t separator, UnicodeString& out)
{
    for (size_t i = 0; i < digits.size(); ++i) {
        // Counts digits still to come: 1234567 gets a separator before index 1 and index 4, giving
        // 1.234.567 with a point as separator.
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(separator);
        out.push_back(char16_t(digits[i]));
    }
}

UnicodeString renderNumber(const NumberPattern& p, double value, bool withSign)
{
    if (p.placeholders == 0) return p.prefix + p.suffix;
    DecimalDigits d = shortestDigits(value);
    roundDigits(d, p.maxDecimals);
    FixedParts parts = fixedParts(d, p.maxDecimals);
    // Rounded to the most decimals first; zeros beyond the required ones are then removed, so 2.50
    // under 0.0# shows one decimal.
    while (int(parts.fraction.size()) > p.minDecimals && parts.fraction.back() == '0') {
        parts.fraction.pop_back();
    }
    if (int(parts.integer.size()) < p.minInteger) {
        parts.integer.insert(0, size_t(p.minInteger) - parts.integer.size(), '0');
    }
    // A value that rounds to zero gets no minus sign: -0.001 under 0.00 shows as zero.
    UnicodeString out = (withSign && d.negative && !isZero(d)) ? u"-" : u"";
    out += p.prefix;
    if (p.thousands) {
        appendGrouped(parts.integer, FormatSettings.ThousandSeparator, out);
    } else {
        out += fromAscii(parts.integer);
    }
    if (!parts.fraction.empty()) {
        out.push_back(FormatSettings.DecimalSeparator);
        out += fromAscii(parts.fraction);
    }
    return out + p.suffix;
}

// Letter case of code page 1252: ASCII, the accented Latin-1 letters and the few others.
unsigned char ansiLower(unsigned char c)
{
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    // Capitals and small letters lie 32 apart here; 0xD7 is the multiplication sign, not a letter,
    // and must stay unlike 0xF7.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
    switch (c) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return c;
    }
}

}  // namespace

UnicodeString Trim(std::u16string_view s)
{
    return UnicodeString(trimRightView(trimLeftView(s)));
}
UnicodeString TrimLeft(std::u16string_view s)
{
    return UnicodeString(trimLeftView(s));
}
UnicodeString TrimRight(std::u16string_view s)
{
    return UnicodeString(trimRightView(s));
}
AnsiString Trim(std::string_view s)
{
    return AnsiString(trimRightView(trimLeftView(s)));
}
AnsiString TrimLeft(std::string_view s)
{
    return AnsiString(trimLeftView(s));
}
AnsiString TrimRight(std::string_view s)
{
    return AnsiString(trimRightView(s));
}

UnicodeString UpperCase(std::u16string_view s)
{
    UnicodeString out(s);
    std::transform(out.begin(), out.end(), out.begin(), asciiUpper<char16_t>);
    return out;
}

UnicodeString LowerCase(std::u16string_view s)
{
    UnicodeString out(s);
    std::transform(out.begin(), out.end(), out.begin(), asciiLower<char16_t>);
    return out;
}

AnsiString UpperCase(std::string_view s)
{
    AnsiString out(s);
    std::transform(out.begin(), out.end(), out.begin(), asciiUpper<char>);
    return out;
}

bool SameText(std::u16string_view a, std::u16string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char16_t x, char16_t y) { return asciiUpper(x) == asciiUpper(y); });
}

bool AnsiSameText(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return ansiLower(static_cast<unsigned char>(x)) ==
                      ansiLower(static_cast<unsigned char>(y));
           });
}

int Pos(std::u16string_view sub, std::u16string_view s)
{
    if (sub.empty()) return 0;
    const size_t at = s.find(sub);
    // Positions start at 1 so that 0 can mean not found; an empty sub also gives 0.
    return at == std::u16string_view::npos ? 0 : int(at) + 1;
}

bool TryStrToInt(std::u16string_view s, int32_t& result)
{
    int64_t value = 0;
    if (!parseInteger(s, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                      value)) {
        return false;
    }
    result = int32_t(value);
    return true;
}

int32_t StrToInt(std::u16string_view s)
{
    int32_t value = 0;
    if (!TryStrToInt(s, value)) throw EConvertError(quoted(s) + u" no es un valor entero válido");
    return value;
}

bool TryStrToInt64(std::u16string_view s, int64_t& result)
{
    return parseInteger(s, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(),
                        result);
}

int64_t StrToInt64(std::u16string_view s)
{
    int64_t value = 0;
    if (!TryStrToInt64(s, value)) throw EConvertError(quoted(s) + u" no es un valor entero válido");
    return value;
}

UnicodeString IntToStr(int64_t value)
{
    char buffer[32];
    // to_chars adds no terminator, so the length comes from r.ptr; 20 characters hold any int64_t.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return fromAscii(std::string_view(buffer, size_t(r.ptr - buffer)));
}

bool TryStrToFloat(std::u16string_view text, double& result)
{
    const std::u16string_view s = trimRightView(trimLeftView(text));
    std::string ascii;
    bool digit = false, point = false, exponent = false, exponentDigit = false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s[i];
        const bool signHere = (c == u'-' || c == u'+') &&
                              (i == 0 || (exponent && (s[i - 1] == u'e' || s[i - 1] == u'E')));
        if (isDigit(c)) {
            (exponent ? exponentDigit : digit) = true;
            ascii.push_back(char(c));
        } else if ((c == FormatSettings.DecimalSeparator || c == u'.') && !point && !exponent) {
            point = true;
            ascii.push_back('.');
        } else if ((c == u'e' || c == u'E') && digit && !exponent) {
            exponent = true;
            ascii.push_back('e');
        } else if (signHere) {
            // A plus sign is dropped because std::from_chars does not accept a leading one.
            if (c == u'-') ascii.push_back('-');
        } else {
            return false;
        }
    }
    // Rejects text with no digit in front of the exponent, such as a lone separator, and an
    // exponent without digits, such as 1e.
    if (!digit || exponent != exponentDigit) return false;
    double value = 0;
    const auto r = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (r.ec != std::errc() || r.ptr != ascii.data() + ascii.size()) return false;
    result = value;
    return true;
}

bool TryStrToFloatGrouped(std::u16string_view text, double& result)
{
    const char16_t separator = FormatSettings.ThousandSeparator;
    const std::u16string_view s = trimRightView(trimLeftView(text));
    if (separator == FormatSettings.DecimalSeparator || s.find(separator) == s.npos) {
        return TryStrToFloat(s, result);
    }
    size_t start = (!s.empty() && (s.front() == u'-' || s.front() == u'+')) ? 1 : 0;
    size_t end = start;
    while (end < s.size() && (isDigit(s[end]) || s[end] == separator)) ++end;
    // Groups: one to three digits, then threes, each group after a separator.
    std::u16string ungrouped(s.substr(0, start));
    size_t groupLength = 0, groups = 0;
    for (size_t i = start; i < end; ++i) {
        if (s[i] != separator) {
            ungrouped.push_back(s[i]);
            ++groupLength;
            continue;
        }
        // With a point as separator and a comma for decimals, 1.234,5 passes and becomes 1234,5,
        // whereas 12.34.567 fails at the group of two.
        if (groupLength == 0 || groupLength > 3 || (groups > 0 && groupLength != 3)) return false;
        ++groups;
        groupLength = 0;
    }
    // The last group has no separator after it, so it is checked here: with a point as separator,
    // 1.5 is refused rather than read as 15.
    if (groups > 0 && groupLength != 3) return false;
    const std::u16string_view rest = s.substr(end);
    // Past the integer part the separator may not come back, nor stand for a decimal point.
    if (rest.find(separator) != rest.npos) return false;
    ungrouped += rest;
    return TryStrToFloat(ungrouped, result);
}

double StrToFloat(std::u16string_view s)
{
    double value = 0;
    if (!TryStrToFloat(s, value)) {
        throw EConvertError(quoted(s) + u" no es un valor de punto flotante válido");
    }
    return value;
}

UnicodeString FloatToStr(double value)
{
    if (std::isnan(value)) return u"NAN";
    if (std::isinf(value)) return value < 0 ? u"-INF" : u"INF";
    const DecimalDigits d = shortestDigits(value);
    if (isZero(d)) return u"0";
    // Fixed notation as long as at most fifteen digits stand before the point and the
    // value is not below 0.00001; beyond that the platform writes an exponent.
    const int exponent = d.point - 1;
    if (exponent < -5 || exponent >= 15) return scientificText(d);
    // Asks for exactly the decimals the digits hold, so nothing is lost: 123.45 has 5 digits and
    // point 3, hence 2.
    const FixedParts parts = fixedParts(d, std::max(0, int(d.digits.size()) - d.point));
    UnicodeString out = d.negative ? u"-" : u"";
    out += parts.integer.empty() ? u"0" : fromAscii(parts.integer);
    if (!parts.fraction.empty()) {
        out.push_back(FormatSettings.DecimalSeparator);
        out += fromAscii(parts.fraction);
    }
    return out;
}

UnicodeString FormatFloat(std::u16string_view pattern, double value)
{
    if (pattern.empty() || !std::isfinite(value)) return FloatToStr(value);
    const std::vector<std::u16string_view> sections = splitSections(pattern);
    // The second section supplies its own sign or brackets, so the magnitude is rendered without a
    // minus. An empty section falls through to the first one, which shows the sign.
    if (value < 0 && sections.size() >= 2 && !sections[1].empty()) {
        return renderNumber(parsePattern(sections[1]), -value, false);
    }
    if (value == 0 && sections.size() >= 3 && !sections[2].empty()) {
        return renderNumber(parsePattern(sections[2]), value, false);
    }
    return renderNumber(parsePattern(sections[0]), value, true);
}
