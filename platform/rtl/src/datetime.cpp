/*
 * Converts between calendar dates, text and a day-count serial in which 0 is 30 December 1899 and
 * the fraction is the time of day. Conversions to serials go through daysFromCivil and dateSerial,
 * and back through DecodeDateTime, which rounds to the millisecond and rejects years outside 1 to
 * 9999. DateFormatter expands a format string from decoded parts; DateScanner walks the typed text
 * with one cursor, so its scan calls must follow the order of the text. Both read FormatSettings,
 * while the ISO routines use a fixed layout.
 */
#include "rtl/datetime.h"

#include "rtl/exceptions.h"
#include "rtl/sysutils.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

constexpr int64_t kMsPerDay = 86'400'000;
// Day number of 30 December 1899 counted from 1 January 1970.
constexpr int64_t kEpochOffset = -25'569;
// Two-digit years below this pivot belong to the 2000s, the others to the 1900s.
constexpr int kTwoDigitPivot = 50;

constexpr std::array<const char16_t*, 12> kShortMonths = {
    u"ene", u"feb", u"mar", u"abr", u"may", u"jun", u"jul", u"ago", u"sep", u"oct", u"nov", u"dic"};
constexpr std::array<const char16_t*, 12> kLongMonths = {
    u"enero", u"febrero", u"marzo",      u"abril",   u"mayo",      u"junio",
    u"julio", u"agosto",  u"septiembre", u"octubre", u"noviembre", u"diciembre"};
constexpr std::array<const char16_t*, 7> kShortDays = {u"dom", u"lun", u"mar", u"mié",
                                                       u"jue", u"vie", u"sáb"};
constexpr std::array<const char16_t*, 7> kLongDays = {u"domingo", u"lunes",   u"martes", u"miércoles",
                                                      u"jueves",  u"viernes", u"sábado"};

// Proleptic Gregorian calendar by era arithmetic (400-year cycles of 146097 days).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // January and February count as months 10 and 11 of the previous year, with March as 0, so the
    // leap day falls at the end of the year. For 1 January 1970 the year becomes 1969, era 4, yoe
    // 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 gives day 0.
    y -= m <= 2;
    // Subtracting 399 first makes the division round down for negative years, since C++ division
    // truncates toward zero.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}

void civilFromDays(int64_t z, TDateParts& parts)
{
    // Undoes daysFromCivil step by step. Day 0 gives era 4, doe 135080, yoe 369, doy 306 and mp
    // 10, which is January; the year gets its 1 back for January and February, so the result is 1
    // January 1970.
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    parts.Day = int(doy - (153 * mp + 2) / 5 + 1);
    parts.Month = int(m);
    parts.Year = int(int64_t(yoe) + era * 400 + (m <= 2));
}

bool isLeap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int y, int m)
{
    static constexpr std::array<int, 12> days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1 to 12, as it indexes the table; validDate tests it before calling here.
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

bool validDate(int y, int m, int d)
{
    return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= daysInMonth(y, m);
}

bool validTime(int h, int n, int s, int ms)
{
    return h >= 0 && h < 24 && n >= 0 && n < 60 && s >= 0 && s < 60 && ms >= 0 && ms < 1000;
}

double dateSerial(int y, int m, int d)
{
    // Turns the day count from 1970 into a serial: 1 January 1970 is day 0, so its serial is 0 -
    // (-25569) = 25569.
    return double(daysFromCivil(y, m, d) - kEpochOffset);
}

double timeSerial(int h, int n, int s, int ms)
{
    // The largest valid time, 86399999 ms, fits an int and stays below one day; 6:00 gives
    // 21600000 / 86400000 = 0.25.
    return double(((h * 60 + n) * 60 + s) * 1000 + ms) / double(kMsPerDay);
}

// Days before the epoch carry their time as a positive fraction: -1.25 is 29 December 1899,
// six o'clock.
double combine(double date, double time)
{
    return date < 0 ? date - time : date + time;
}

UnicodeString padded(int value, int width)
{
    UnicodeString digits = IntToStr(value);
    if (int(digits.size()) < width) digits.insert(0, size_t(width) - digits.size(), u'0');
    return digits;
}

char16_t asciiUpper(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Holds the decoded parts of one value and grows out_ as append walks the format. Nested formats
// go through append again and write to the same output.
class DateFormatter {
public:
    explicit DateFormatter(TDateTime value) : parts_(DecodeDateTime(value)) {}

    void append(std::u16string_view format, int depth)
    {
        // Each format decides on its own about 12-hour display, so the caller's choice is saved
        // here and put back at the end for the tokens that follow a nested format.
        const bool outerTwelveHour = twelveHour_;
        twelveHour_ = hasAmPm(format);
        char16_t lastToken = u' ';
        for (size_t i = 0; i < format.size();) {
            const char16_t c = format[i];
            if (c == u'"' || c == u'\'') {
                i = appendQuoted(format, i);
                continue;
            }
            if (const size_t marker = amPmLength(format.substr(i))) {
                appendAmPm(format.substr(i, marker));
                i += marker;
                continue;
            }
            char16_t token = asciiUpper(c);
            size_t count = 1;
            if (token >= u'A' && token <= u'Z') {
                while (i + count < format.size() && asciiUpper(format[i + count]) == token) ++count;
                // An M run whose preceding letter run was the hour means minutes, even with
                // separators or quoted text in between: hh:mm shows the minutes, but mm in dd/mm
                // is the month.
                if (token == u'M' && lastToken == u'H') token = u'N';
                lastToken = token;
            }
            appendToken(token, format.substr(i, count), depth);
            i += count;
        }
        twelveHour_ = outerTwelveHour;
    }

    UnicodeString text() && { return std::move(out_); }

private:
    static bool startsWithText(std::u16string_view s, std::u16string_view prefix)
    {
        return s.size() >= prefix.size() && SameText(s.substr(0, prefix.size()), prefix);
    }

    static size_t amPmLength(std::u16string_view rest)
    {
        for (std::u16string_view marker : {u"am/pm", u"a/p", u"ampm"}) {
            if (startsWithText(rest, marker)) return marker.size();
        }
        return 0;
    }

    // A marker anywhere in the format, outside quotes, turns every hour into a 12-hour one.
    static bool hasAmPm(std::u16string_view format)
    {
        char16_t quote = 0;
        for (size_t i = 0; i < format.size(); ++i) {
            const char16_t c = format[i];
            if (quote) {
                quote = c == quote ? 0 : quote;
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (amPmLength(format.substr(i))) {
                return true;
            }
        }
        return false;
    }

    // "am/pm" and "a/p" keep the letter case the format wrote them in.
    void appendAmPm(std::u16string_view marker)
    {
        const bool pm = parts_.Hour >= 12;
        // Four characters means ampm, which has no slash to split at. Otherwise half is the length
        // of one side: for am/pm it is 2, and the afternoon text starts at 3, past the slash.
        if (marker.size() == 4) {
            out_ += pm ? u"PM" : u"AM";
        } else {
            const size_t half = marker.size() / 2;
            out_ += marker.substr(pm ? half + 1 : 0, half);
        }
    }

    int shownHour() const
    {
        if (!twelveHour_) return parts_.Hour;
        return parts_.Hour % 12 == 0 ? 12 : parts_.Hour % 12;
    }

    size_t appendQuoted(std::u16string_view format, size_t open)
    {
        const size_t close = format.find(format[open], open + 1);
        // A quote that is never closed runs to the end; the returned index then lies past the
        // format, which ends append's loop.
        const size_t end = close == std::u16string_view::npos ? format.size() : close;
        out_ += format.substr(open + 1, end - open - 1);
        return end + 1;
    }

    void appendToken(char16_t token, std::u16string_view run, int depth)
    {
        const size_t count = run.size();
        // 1 January 1970 was a Thursday; the name tables start on Sunday.
        const int64_t days = daysFromCivil(parts_.Year, unsigned(parts_.Month), unsigned(parts_.Day));
        // Adding 7 keeps the remainder from going negative for days before 1970. Day -1 gives (-1
        // + 7 + 4) % 7 = 3, a Wednesday.
        const int weekDay = int((days % 7 + 7 + 4) % 7);
        switch (token) {
        case u'Y': out_ += count <= 2 ? padded(parts_.Year % 100, 2) : padded(parts_.Year, 4); break;
        case u'M':
            appendCounted(count, parts_.Month, kShortMonths[parts_.Month - 1],
                          kLongMonths[parts_.Month - 1]);
            break;
        case u'D':
            if (count >= 5) {
                appendNested(FormatSettings.ShortDateFormat, depth);
            } else {
                appendCounted(count, parts_.Day, kShortDays[weekDay], kLongDays[weekDay]);
            }
            break;
        case u'H': out_ += padded(shownHour(), count >= 2 ? 2 : 1); break;
        case u'N': out_ += padded(parts_.Minute, count >= 2 ? 2 : 1); break;
        case u'S': out_ += padded(parts_.Second, count >= 2 ? 2 : 1); break;
        case u'Z': out_ += padded(parts_.MilliSecond, count >= 3 ? 3 : 1); break;
        case u'C': appendCombined(depth); break;
        case u'T': appendNested(count >= 2 ? FormatSettings.LongTimeFormat : u"hh:nn", depth); break;
        case u'/': out_.push_back(FormatSettings.DateSeparator); break;
        case u':': out_.push_back(FormatSettings.TimeSeparator); break;
        default: out_ += run;
        }
    }

    void appendCounted(size_t count, int number, const char16_t* shortName, const char16_t* longName)
    {
        // One or two letters give the number with at least that many digits, three the short name,
        // four or more the long name.
        if (count <= 2) {
            out_ += padded(number, int(count));
        } else {
            out_ += count == 3 ? shortName : longName;
        }
    }

    // The settings' own formats may name "c" or "ddddd" again; one level is all that makes sense.
    void appendNested(std::u16string_view format, int depth)
    {
        // FormatDateTime starts at depth 0, so expansion stops after two nested levels. Without
        // the limit a ShortDateFormat holding ddddd would expand itself for ever.
        if (depth < 2) append(format, depth + 1);
    }

    void appendCombined(int depth)
    {
        appendNested(FormatSettings.ShortDateFormat, depth);
        // A value at exactly midnight shows the date alone.
        if (parts_.Hour || parts_.Minute || parts_.Second || parts_.MilliSecond) {
            out_.push_back(u' ');
            appendNested(FormatSettings.LongTimeFormat, depth);
        }
    }

    TDateParts parts_;
    UnicodeString out_;
    bool twelveHour_ = false;
};

// Reads the text's numbers in the order the short date format gives its day, month and year.
class DateScanner {
public:
    explicit DateScanner(std::u16string_view text) : text_(text) {}

    bool scanDate(double& date)
    {
        // Accepts two or three numbers joined by date separators and leaves pos_ after the last
        // one, so a time can follow. A trailing separator after one or two numbers fails, because
        // another number must come after it.
        int numbers[3] = {0, 0, 0};
        int digits[3] = {0, 0, 0};
        int count = 0;
        while (true) {
            if (!readNumber(numbers[count], digits[count])) return false;
            ++count;
            if (count == 3 || pos_ >= text_.size() || !isDateSeparator(text_[pos_])) break;
            ++pos_;
        }
        return count >= 2 && assemble(numbers, digits, count, date);
    }

    bool scanTime(double& time)
    {
        int values[4] = {0, 0, 0, 0};
        int digits = 0;
        // Hours and minutes are required; seconds and the part after the point are optional, but a
        // separator once read must be followed by a number.
        if (!readNumber(values[0], digits) || !skipTimeSeparator() || !readNumber(values[1], digits)) {
            return false;
        }
        if (skipTimeSeparator() && !readNumber(values[2], digits)) return false;
        if (pos_ < text_.size() && text_[pos_] == u'.' && !(++pos_, readNumber(values[3], digits))) {
            return false;
        }
        if (!validTime(values[0], values[1], values[2], values[3])) return false;
        time = timeSerial(values[0], values[1], values[2], values[3]);
        return true;
    }

    bool skipBlanks()
    {
        const size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] == u' ') ++pos_;
        return pos_ > start;
    }

    bool atEnd() const { return pos_ == text_.size(); }

private:
    bool readNumber(int& value, int& digits)
    {
        value = 0;
        digits = 0;
        // Stops at four digits; a fifth then makes the number fail instead of being left over for
        // the next step.
        while (pos_ < text_.size() && isDigit(text_[pos_]) && digits < 4) {
            value = value * 10 + (text_[pos_++] - u'0');
            ++digits;
        }
        return digits > 0 && !(pos_ < text_.size() && isDigit(text_[pos_]));
    }

    bool skipTimeSeparator()
    {
        if (pos_ >= text_.size()) return false;
        const char16_t c = text_[pos_];
        if (c != u':' && c != FormatSettings.TimeSeparator) return false;
        ++pos_;
        return true;
    }

    static bool isDateSeparator(char16_t c)
    {
        // Besides the configured separator, punctuation that the short date format itself contains
        // is accepted, so dd.mm.yyyy allows 5.3.2024 even when DateSeparator is a slash.
        if (c == FormatSettings.DateSeparator) return true;
        for (char16_t f : FormatSettings.ShortDateFormat) {
            const char16_t u = asciiUpper(f);
            const bool field = u == u'D' || u == u'M' || u == u'Y';
            if (!field && !isDigit(f) && f != u' ' && f == c) return true;
        }
        return false;
    }

    // Order of day, month and year in the format, by first appearance; day-month-year if the
    // format does not name all three.
    static std::array<char16_t, 3> fieldOrder()
    {
        std::array<char16_t, 3> order{};
        size_t n = 0;
        for (char16_t f : FormatSettings.ShortDateFormat) {
            const char16_t u = asciiUpper(f);
            // Runs such as dd or yyyy count once: a field is stored only if the part of order
            // filled so far lacks it.
            if ((u == u'D' || u == u'M' || u == u'Y') && n < 3 &&
                std::find(order.begin(), order.begin() + n, u) == order.begin() + n) {
                order[n++] = u;
            }
        }
        if (n < 3) return {u'D', u'M', u'Y'};
        return order;
    }

    // Two numbers are a day and a month of the current year.
    static bool assemble(const int* numbers, const int* digits, int count, double& date)
    {
        // The current year counts as four digits, so the two-digit rule below leaves it alone when
        // the text names no year.
        int year = DecodeDateTime(Date()).Year;
        int yearDigits = 4;
        int month = 0, day = 0;
        int next = 0;
        for (char16_t field : fieldOrder()) {
            // Skipping the year without advancing next lets the two numbers fall on day and month
            // in the format's order.
            if (field == u'Y' && count == 2) continue;
            if (field == u'Y') {
                year = numbers[next];
                yearDigits = digits[next];
            } else {
                (field == u'M' ? month : day) = numbers[next];
            }
            ++next;
        }
        // The number of digits typed decides, not the value: 49 becomes 2049 and 50 becomes 1950,
        // while 0049 stays year 49.
        if (yearDigits <= 2) year += year < kTwoDigitPivot ? 2000 : 1900;
        if (!validDate(year, month, day)) return false;
        date = dateSerial(year, month, day);
        return true;
    }

    std::u16string_view text_;
    size_t pos_ = 0;
};

// Serials of 0001-01-01 and 9999-12-31.
constexpr int64_t kFirstSerial = -693'593;
constexpr int64_t kLastSerial = 2'958'465;

[[noreturn]] void throwOutOfRange(double serial)
{
    throw EConvertError(u"El valor " + FloatToStr(serial) +
                        u" no es una fecha entre los años 1 y 9999");
}

[[noreturn]] void throwNoDate(std::u16string_view text)
{
    throw EConvertError(u"'" + UnicodeString(text) + u"' no es una fecha válida");
}

bool parseFixedDigits(std::string_view text, size_t& pos, size_t width, int& value)
{
    if (pos + width > text.size()) return false;
    value = 0;
    for (size_t i = 0; i < width; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    pos += width;
    return true;
}

bool expect(std::string_view text, size_t& pos, char c)
{
    // Leaves pos alone on a mismatch, so callers can test for an optional or alternative
    // character.
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

TDateTime Now()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    return TDateTime(combine(dateSerial(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                             timeSerial(local.tm_hour, local.tm_min, local.tm_sec, int(ms))));
}

TDateTime Date()
{
    return TDateTime(std::floor(Now().Val));
}

TDateTime EncodeDate(int year, int month, int day)
{
    if (!validDate(year, month, day)) {
        throw EConvertError(u"Fecha inexistente: año " + IntToStr(year) + u", mes " + IntToStr(month) +
                            u", día " + IntToStr(day));
    }
    return TDateTime(dateSerial(year, month, day));
}

TDateTime EncodeTime(int hour, int minute, int second, int milliSecond)
{
    if (!validTime(hour, minute, second, milliSecond)) {
        throw EConvertError(u"Hora inexistente: " + IntToStr(hour) + u":" + IntToStr(minute) + u":" +
                            IntToStr(second) + u"." + IntToStr(milliSecond));
    }
    return TDateTime(timeSerial(hour, minute, second, milliSecond));
}

TDateTime EncodeDateTime(const TDateParts& parts)
{
    const double date = EncodeDate(parts.Year, parts.Month, parts.Day).Val;
    const double time = EncodeTime(parts.Hour, parts.Minute, parts.Second, parts.MilliSecond).Val;
    return TDateTime(combine(date, time));
}

TDateParts DecodeDateTime(TDateTime value)
{
    const double v = value.Val;
    // Checked before any cast: a serial past the years 1 to 9999 (or not a number at all) has no
    // date, and converting it to an integer would be undefined.
    if (!(v > kFirstSerial - 1 && v < kLastSerial + 1)) throwOutOfRange(v);
    int64_t days = int64_t(std::trunc(v));
    // trunc rounds toward zero, so fabs gives the time for negative serials as well: -1.25 splits
    // into day -1 and 0.25, which is 21600000 ms or 6:00.
    int64_t ms = std::llround(std::fabs(v - double(days)) * double(kMsPerDay));
    // Rounding can reach a full day, as with 0.999999999; the carry keeps Hour at 23 or less.
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        days += v < 0 ? -1 : 1;
    }
    // Tested again because the carry may have moved the day out of the range.
    if (days < kFirstSerial || days > kLastSerial) throwOutOfRange(v);
    TDateParts parts;
    civilFromDays(days + kEpochOffset, parts);
    parts.MilliSecond = int(ms % 1000);
    parts.Second = int(ms / 1000 % 60);
    parts.Minute = int(ms / 60'000 % 60);
    parts.Hour = int(ms / 3'600'000);
    return parts;
}

UnicodeString FormatDateTime(std::u16string_view format, TDateTime value)
{
    DateFormatter formatter(value);
    formatter.append(format, 0);
    return std::move(formatter).text();
}

TDateTime StrToDate(std::u16string_view text)
{
    const UnicodeString trimmed = Trim(text);
    // The scanner keeps only a view, so trimmed must outlive it.
    DateScanner scanner(trimmed);
    double date = 0;
    if (!scanner.scanDate(date) || !scanner.atEnd()) throwNoDate(text);
    return TDateTime(date);
}

bool TryStrToDateTime(std::u16string_view text, TDateTime& result)
{
    const UnicodeString trimmed = Trim(text);
    DateScanner scanner(trimmed);
    double date = 0, time = 0;
    if (!scanner.scanDate(date)) return false;
    // A time is read only after at least one blank. Since the text is trimmed, a blank here means
    // something follows and must be a valid time; without one the time stays 0, which is midnight.
    if (scanner.skipBlanks() && !scanner.scanTime(time)) return false;
    if (!scanner.atEnd()) return false;
    // Set only on success; a failed call leaves the caller's value as it was.
    result = TDateTime(combine(date, time));
    return true;
}

TDateTime StrToDateTime(std::u16string_view text)
{
    TDateTime result;
    if (!TryStrToDateTime(text, result)) throwNoDate(text);
    return result;
}

UnicodeString DateToStr(TDateTime value)
{
    return FormatDateTime(FormatSettings.ShortDateFormat, value);
}

UnicodeString DateTimeToStr(TDateTime value)
{
    return FormatDateTime(u"c", value);
}

std::string DateTimeToIso(TDateTime value)
{
    // Decoding limits the year to 1 to 9999, so four digits suffice and the text is 19 characters
    // long; milliseconds are dropped.
    const TDateParts p = DecodeDateTime(value);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", p.Year, p.Month, p.Day,
                  p.Hour, p.Minute, p.Second);
    return buffer;
}

bool TryIsoToDateTime(std::string_view text, TDateTime& result)
{
    TDateParts p;
    size_t pos = 0;
    if (!parseFixedDigits(text, pos, 4, p.Year) || !expect(text, pos, '-') ||
        !parseFixedDigits(text, pos, 2, p.Month) || !expect(text, pos, '-') ||
        !parseFixedDigits(text, pos, 2, p.Day)) {
        return false;
    }
    // A date alone is accepted. Otherwise a blank or T must lead to hours and minutes, with
    // seconds and exactly three digits of milliseconds optional and nothing after them.
    if (pos < text.size()) {
        if (!expect(text, pos, ' ') && !expect(text, pos, 'T')) return false;
        if (!parseFixedDigits(text, pos, 2, p.Hour) || !expect(text, pos, ':') ||
            !parseFixedDigits(text, pos, 2, p.Minute)) {
            return false;
        }
        if (expect(text, pos, ':') && !parseFixedDigits(text, pos, 2, p.Second)) return false;
        if (expect(text, pos, '.') && !parseFixedDigits(text, pos, 3, p.MilliSecond)) return false;
        if (pos != text.size()) return false;
    }
    // Checked here because EncodeDateTime would throw, while this function reports bad input by
    // returning false.
    if (!validDate(p.Year, p.Month, p.Day) || !validTime(p.Hour, p.Minute, p.Second, p.MilliSecond)) {
        return false;
    }
    result = EncodeDateTime(p);
    return true;
}
