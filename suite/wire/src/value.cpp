/*
 * Converts values between their stored type and the one a caller asks for, and dates between text
 * and automation day counts. Each accessor checks the stored type and either returns a result or
 * throws ConversionError. asInteger and part of asBool go through asDouble, so a change there
 * reaches them too. Date text is parsed through daysFromCivil and printed through split and
 * civilFromDays; both directions share one origin and one rule for fractions before it, and must
 * change together.
 */
#include "wire/value.h"

#include "wire/errors.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace wire {
namespace {

// Days between 1970-01-01 and the given civil date (proleptic Gregorian).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // January and February count as the end of the previous year, which puts the leap day last.
    // 1970-01-01 becomes year 1969 with day-of-year 306.
    y -= m <= 2;
    // Division truncates towards zero, so 399 is taken off negative years to round down to the
    // right 400-year era.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
    // 1970-01-01 this is 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The inverse of daysFromCivil. Day 0 gives era 4, day 135080 of the era, year 369 of the era and
// day 306 of a year starting in March, which is 1 January 1970.
void civilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
}

// The date origin of automation dates, counted from 1970-01-01.
constexpr std::int64_t kOriginFromEpoch = -25569;
// 0001-01-01 and 9999-12-31 in days since the origin.
constexpr std::int64_t kFirstDay = -693593;
constexpr std::int64_t kLastDay = 2958465;

struct DayAndSeconds {
    std::int64_t day;
    std::int64_t seconds;  // into the day, 0 to 86399
};

// Whole days and seconds of the day, rounded to the second; before the origin the fraction
// counts away from zero, as automation dates do. Only for days strictly inside the bounds
// one day beyond the valid range, so that no cast can overflow.
DayAndSeconds split(double days)
{
    // For -1.25 the whole part is -1 and the fraction 0.25, giving day -1 at 21600 seconds, or
    // 06:00.
    const double whole = std::trunc(days);
    const double fraction = std::fabs(days - whole);
    DayAndSeconds out{static_cast<std::int64_t>(whole),
                      static_cast<std::int64_t>(std::llround(fraction * 86400.0))};
    // Rounding can reach a full day: 1.999999 gives 86400 seconds and becomes day 2 at 0. A
    // negative value carries the other way, so -1.999999 becomes day -2.
    if (out.seconds >= 86400) {
        out.seconds -= 86400;
        out.day += days >= 0 ? 1 : -1;
    }
    return out;
}

// Needs exactly count decimal digits at pos, with no sign or blank; on failure out keeps its old
// value.
bool readDigits(std::string_view text, std::size_t pos, std::size_t count, int& out)
{
    if (pos + count > text.size()) return false;
    int v = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
    }
    out = v;
    return true;
}

bool daysInMonthOk(int y, int m, int d)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12 || d < 1) return false;
    // 1900 is not a leap year, 2000 is.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

double numberFromText(const std::string& text)
{
    double v = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin < end && *begin == ' ') ++begin;
    while (end > begin && end[-1] == ' ') --end;
    // Blanks around the number are dropped, but the rest must be consumed whole: "12a", "1,5" and
    // "+5" are refused in every locale. "inf" and "nan" do parse, so callers that need a finite
    // number must check.
    auto [ptr, ec] = std::from_chars(begin, end, v);
    if (ec != std::errc() || ptr != end || begin == end)
        throw ConversionError("No se puede convertir el texto '" + text + "' a número");
    return v;
}

// Gives the shortest text that reads back as the same double, so 0.1 stays "0.1".
std::string shortestDouble(double v)
{
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, ptr) : std::string("0");
}

[[noreturn]] void cannotConvert(ValueType from, const char* to)
{
    throw ConversionError(std::string("No se puede convertir un valor de tipo ") + valueTypeName(from) +
                          " a " + to);
}

}  // namespace

// Accepts a date alone, or a date, a blank or T, a full time and optional decimals of a second.
// The output is written only on success.
bool parseDateText(std::string_view text, double& days)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    // The length test comes before text[4] and text[7] are read; the order of the conditions keeps
    // the indexing in range.
    if (!readDigits(text, 0, 4, y) || text.size() < 10 || text[4] != '-' || text[7] != '-' ||
        !readDigits(text, 5, 2, mo) || !readDigits(text, 8, 2, d) || y < 1 || !daysInMonthOk(y, mo, d))
        return false;
    double fraction = 0;
    if (text.size() > 10) {
        if ((text[10] != ' ' && text[10] != 'T') || text.size() < 19 || text[13] != ':' ||
            text[16] != ':' || !readDigits(text, 11, 2, h) || !readDigits(text, 14, 2, mi) ||
            !readDigits(text, 17, 2, s) || h > 23 || mi > 59 || s > 59)
            return false;
        double subsecond = 0;
        // A dot must have at least one digit after it. ".25" adds 2 * 0.1 and 5 * 0.01.
        if (text.size() > 19) {
            if (text[19] != '.' || text.size() == 20) return false;
            double scale = 0.1;
            for (std::size_t i = 20; i < text.size(); ++i, scale /= 10) {
                if (text[i] < '0' || text[i] > '9') return false;
                subsecond += (text[i] - '0') * scale;
            }
        }
        fraction = (h * 3600.0 + mi * 60.0 + s + subsecond) / 86400.0;
    }
    // Moves the count from 1970 to the automation origin: 1970-01-01 becomes 25569.
    const auto whole = daysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) -
                       kOriginFromEpoch;
    // Before the origin the fraction counts away from zero, as automation dates do.
    days = whole >= 0 ? static_cast<double>(whole) + fraction : static_cast<double>(whole) - fraction;
    return true;
}

bool validDateDays(double days)
{
    // The comparisons are false for NaN.
    if (!(days > static_cast<double>(kFirstDay - 1) && days < static_cast<double>(kLastDay + 1)))
        return false;
    // The range is checked again after rounding, since 2958465.999999 carries into day 2958466,
    // past the last valid date.
    const std::int64_t day = split(days).day;
    return day >= kFirstDay && day <= kLastDay;
}

std::string dateOutOfRange(double days)
{
    return "la fecha " + shortestDouble(days) + " está fuera de los años 0001 a 9999";
}

std::string formatDateText(double days)
{
    // Must come before split, whose cast needs a bounded value.
    if (!validDateDays(days))
        throw ConversionError("No se puede convertir a texto: " + dateOutOfRange(days));
    const auto [day, seconds] = split(days);
    std::int64_t y = 0;
    unsigned m = 0, d = 0;
    civilFromDays(day + kOriginFromEpoch, y, m, d);
    char buf[128];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u %02lld:%02lld:%02lld", static_cast<long long>(y),
                  m, d, static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return buf;
}

const char* valueTypeName(ValueType type)
{
    switch (type) {
    case ValueType::Empty: return "Empty";
    case ValueType::Null: return "Null";
    case ValueType::Bool: return "Boolean";
    case ValueType::Int16: return "SmallInt";
    case ValueType::Int32: return "Integer";
    case ValueType::Double: return "Double";
    case ValueType::Date: return "Date";
    case ValueType::Text: return "String";
    case ValueType::Blob: return "Blob";
    case ValueType::Array: return "Array";
    }
    return "?";
}

// Dates, Empty, Null, blobs and arrays throw. Text is tried as one of six spellings of true and
// false, then as a number; date text is refused here although asDouble takes it.
bool Value::asBool() const
{
    switch (type()) {
    case ValueType::Bool: return std::get<bool>(data_);
    case ValueType::Int16:
    case ValueType::Int32:
    case ValueType::Double: return asDouble() != 0;
    case ValueType::Text: {
        const auto& t = std::get<std::string>(data_);
        if (t == "True" || t == "true" || t == "TRUE") return true;
        if (t == "False" || t == "false" || t == "FALSE") return false;
        return numberFromText(t) != 0;
    }
    default: cannotConvert(type(), "Boolean");
    }
}

std::int64_t Value::asInteger() const
{
    switch (type()) {
    case ValueType::Bool: return std::get<bool>(data_) ? 1 : 0;
    case ValueType::Int16: return std::get<std::int16_t>(data_);
    case ValueType::Int32: return std::get<std::int32_t>(data_);
    case ValueType::Double:
    case ValueType::Date:
    case ValueType::Text: {
        const double v = asDouble();
        // The bound lies just below 2^63, about 9.223e18, so llround cannot overflow. Halves round
        // away from zero: 2.5 gives 3 and -2.5 gives -3.
        if (!std::isfinite(v) || std::fabs(v) > 9.2e18) cannotConvert(type(), "Integer");
        return std::llround(v);
    }
    default: cannotConvert(type(), "Integer");
    }
}

double Value::asDouble() const
{
    switch (type()) {
    case ValueType::Bool: return std::get<bool>(data_) ? 1 : 0;
    case ValueType::Int16: return std::get<std::int16_t>(data_);
    case ValueType::Int32: return std::get<std::int32_t>(data_);
    case ValueType::Double: return std::get<double>(data_);
    case ValueType::Date: return std::get<Date>(data_).days;
    case ValueType::Text: {
        const auto& t = std::get<std::string>(data_);
        double days = 0;
        // Date text is tried first, so "2024-01-31" yields 45322; other text must be a number or
        // it throws.
        if (parseDateText(t, days)) return days;
        return numberFromText(t);
    }
    default: cannotConvert(type(), "Double");
    }
}

std::string Value::asText() const
{
    switch (type()) {
    case ValueType::Empty:
    // Empty and Null become an empty text, whereas the numeric conversions throw for them.
    case ValueType::Null: return {};
    case ValueType::Bool: return std::get<bool>(data_) ? "True" : "False";
    case ValueType::Int16:
    case ValueType::Int32: return std::to_string(asInteger());
    case ValueType::Double: return shortestDouble(std::get<double>(data_));
    case ValueType::Date: return formatDateText(std::get<Date>(data_).days);
    case ValueType::Text: return std::get<std::string>(data_);
    // Bytes are copied as they are, zeros included, with no change of encoding.
    case ValueType::Blob: {
        const auto& b = std::get<Blob>(data_);
        return std::string(b.begin(), b.end());
    }
    case ValueType::Array: break;
    }
    cannotConvert(type(), "String");
}

const Blob& Value::asBlob() const
{
    // Checking first gives the caller a ConversionError instead of the variant's own exception.
    // The reference points into this value and is good only while it holds the blob.
    if (type() != ValueType::Blob) cannotConvert(type(), "Blob");
    return std::get<Blob>(data_);
}

const Array& Value::asArray() const
{
    if (type() != ValueType::Array) cannotConvert(type(), "Array");
    return std::get<Array>(data_);
}

Array& Value::asArray()
{
    if (type() != ValueType::Array) cannotConvert(type(), "Array");
    return std::get<Array>(data_);
}

}  // namespace wire
