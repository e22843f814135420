/*
 * Turns typed criteria into SQL text by parsing each value and writing it anew, so numbers, dates
 * and booleans never carry the typed characters over. BuildQbeCondition skips blank criteria and
 * joins the rest; criterion picks the literal by the field's data type. Texts are escaped for LIKE
 * first and quoted afterwards by SqlQuoted. A value that does not convert ends in refuse, whose
 * exception abandons the whole condition, so no partial one is returned. Dates go through
 * TryParseDateWithFormat, which takes only the order of day, month and year from the format.
 */
#include "tramec/qbe_condition.h"

#include "rtl/exceptions.h"
#include "rtl/sysutils.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace {

// Being noreturn, it lets booleanLiteral end with a call to it and no return value.
[[noreturn]] void refuse(const TQbeCriterion& c, std::u16string_view what)
{
    throw EConvertError(u"El valor '" + c.Value + u"' no es " + UnicodeString(what) + u" para " +
                        c.Field->DisplayLabel());
}

// Widens char by char without decoding, so it is for ASCII only, such as the digits from to_chars.
UnicodeString asciiText(const char* text)
{
    UnicodeString out;
    for (; *text; ++text) out += static_cast<char16_t>(*text);
    return out;
}

UnicodeString integerLiteral(const TQbeCriterion& c)
{
    int64_t value = 0;
    if (!TryStrToInt64(c.Value, value)) refuse(c, u"un número entero válido");
    return IntToStr(value);
}

// Shortest text that reads back as the same number, with a point whatever the locale.
UnicodeString floatLiteral(const TQbeCriterion& c)
{
    // Infinity and NaN are refused even if they parse, as they have no plain numeric literal.
    double value = 0;
    if (!TryStrToFloat(Trim(c.Value), value) || !std::isfinite(value)) refuse(c, u"un número válido");
    char buffer[32];
    // The shortest form of a double takes at most 24 characters, so 32 suffice and the error code
    // needs no check; one place is held back for the terminating zero.
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer - 1, value);
    *end = '\0';
    return asciiText(buffer);
}

UnicodeString dateLiteral(const TQbeCriterion& c, const TQbeOptions& o)
{
    const UnicodeString format = o.DateFormat.empty() ? FormatSettings.ShortDateFormat : o.DateFormat;
    TDateTime value;
    if (!TryParseDateWithFormat(c.Value, format, value))
        refuse(c, u"una fecha válida (" + format + u")");
    return SqlQuoted(Utf8ToUnicode(DateTimeToIso(value)));
}

UnicodeString booleanLiteral(const TQbeCriterion& c)
{
    const UnicodeString v = UpperCase(Trim(c.Value));
    for (const char16_t* yes : {u"S", u"SI", u"1", u"TRUE", u"VERDADERO"})
        if (v == yes) return u"1";
    for (const char16_t* no : {u"N", u"NO", u"0", u"FALSE", u"FALSO"})
        if (v == no) return u"0";
    refuse(c, u"un valor lógico (S o N)");
}

// The value as the start of the text: its own % _ and \ match themselves.
UnicodeString textCriterion(const TQbeCriterion& c, const TQbeOptions& o)
{
    // Only trailing blanks go; leading ones stay part of the prefix to match.
    const UnicodeString typed = TrimRight(c.Value);
    const UnicodeString value = o.UpperCase ? UpperCase(typed) : typed;
    UnicodeString pattern;
    for (char16_t ch : value) {
        // Typed 50%_a becomes 50\%\_a, and the % added below stays the only wildcard.
        if (ch == u'%' || ch == u'_' || ch == u'\\') pattern += u'\\';
        pattern += ch;
    }
    const UnicodeString& name = c.Field->FieldName();
    const UnicodeString column = o.UpperCase ? u"UPPER(" + name + u")" : name;
    return column + u" LIKE " + SqlQuoted(pattern + u"%") + u" ESCAPE '\\'";
}

UnicodeString criterion(const TQbeCriterion& c, const TQbeOptions& o)
{
    const UnicodeString& name = c.Field->FieldName();
    switch (c.Field->DataType()) {
    case ftString:
    case ftFixedChar: return textCriterion(c, o);
    case ftSmallint:
    case ftInteger: return name + u" = " + integerLiteral(c);
    case ftFloat: return name + u" = " + floatLiteral(c);
    case ftDateTime: return name + u" = " + dateLiteral(c, o);
    case ftBoolean: return name + u" = " + booleanLiteral(c);
    case ftBlob:
    case ftUnknown: break;
    }
    // Reached by blob and unknown fields, so a value typed for one is an error and is not silently
    // ignored.
    throw EConvertError(u"El campo " + c.Field->DisplayLabel() + u" no admite criterios de consulta");
}

// Digits runs of the text, and what stands between them.
struct Number {
    int value = 0;
    // Kept beside the value because 26 and 0026 are equal as numbers but differ as years.
    int digits = 0;
};

std::optional<Number> readNumber(std::u16string_view text, size_t& pos)
{
    Number n;
    // Nine digits at most, so the int cannot overflow; a tenth stays unread and makes the callers
    // fail.
    while (pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9' && n.digits < 9) {
        n.value = n.value * 10 + (text[pos] - u'0');
        ++n.digits;
        ++pos;
    }
    if (n.digits == 0) return std::nullopt;
    return n;
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Three numbers with one separator character between each two.
bool readDateNumbers(std::u16string_view text, Number (&numbers)[3])
{
    size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            // Any single non-digit will do, whatever the format shows: 15-03-2026 passes for
            // dd/MM/yyyy, 15032026 does not.
            if (pos >= text.size() || isDigit(text[pos])) return false;
            ++pos;
        }
        auto n = readNumber(text, pos);
        if (!n) return false;
        numbers[i] = *n;
    }
    return pos == text.size();
}

bool readTime(std::u16string_view text, double& time)
{
    size_t pos = 0;
    int parts[3] = {0, 0, 0};
    int count = 0;
    for (; count < 3; ++count) {
        if (count > 0) {
            // Text may end here after hours and minutes: 8:05 leaves count at 2 and seconds at 0.
            // A lone 8 leaves count at 1 and is refused below, and 8:05: fails for want of a
            // number.
            if (pos >= text.size()) break;
            if (text[pos] != u':' && text[pos] != FormatSettings.TimeSeparator) return false;
            ++pos;
        }
        auto n = readNumber(text, pos);
        if (!n || n->digits > 2) return false;
        parts[count] = n->value;
    }
    if (pos != text.size() || count < 2) return false;
    if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return false;
    time = EncodeTime(parts[0], parts[1], parts[2], 0).Val;
    return true;
}

// d, m and y in the order the format first names them.
bool formatOrder(std::u16string_view format, char16_t (&order)[3])
{
    int found = 0;
    for (char16_t ch : LowerCase(format)) {
        if (ch != u'd' && ch != u'm' && ch != u'y') continue;
        bool seen = false;
        for (int i = 0; i < found; ++i) seen = seen || order[i] == ch;
        // Repeats are skipped, so dd/MM/yyyy gives d, m, y; a format lacking one of the three
        // leaves found below 3 and fails.
        if (!seen && found < 3) order[found++] = ch;
    }
    return found == 3;
}

}  // namespace

UnicodeString SqlQuoted(std::u16string_view text)
{
    UnicodeString out = u"'";
    for (char16_t ch : text) {
        if (ch == u'\'') out += u'\'';
        out += ch;
    }
    return out + u"'";
}

// Writes result only on success, so the caller's value survives a false return.
bool TryParseDateWithFormat(std::u16string_view text, std::u16string_view format, TDateTime& result)
{
    const UnicodeString trimmed = Trim(text);
    const size_t blank = trimmed.find(u' ');
    // Without a blank, blank is npos and substr takes the whole text. The view points into
    // trimmed, which must outlive it.
    const std::u16string_view datePart = std::u16string_view(trimmed).substr(0, blank);
    char16_t order[3];
    Number numbers[3];
    if (!formatOrder(format, order) || !readDateNumbers(datePart, numbers)) return false;
    int day = 0, month = 0, year = 0, yearDigits = 0;
    for (int i = 0; i < 3; ++i) {
        if (order[i] == u'd') day = numbers[i].value;
        if (order[i] == u'm') month = numbers[i].value;
        if (order[i] == u'y') year = numbers[i].value, yearDigits = numbers[i].digits;
    }
    // Two-digit years fall in 1950..2049.
    if (yearDigits <= 2) year += year < 50 ? 2000 : 1900;
    double time = 0;
    if (blank != UnicodeString::npos && !readTime(Trim(trimmed.substr(blank)), time)) return false;
    try {
        // EncodeDate throws for days that do not exist, such as 31/02, and the handler turns that
        // into false.
        result = TDateTime(EncodeDate(year, month, day).Val + time);
    } catch (const EConvertError&) {
        return false;
    }
    return true;
}

UnicodeString BuildQbeCondition(const std::vector<TQbeCriterion>& criteria, const TQbeOptions& options)
{
    UnicodeString condition;
    for (const TQbeCriterion& c : criteria) {
        if (!c.Field || Trim(c.Value).empty()) continue;
        // The text is still empty only at the first criterion used, so blank ones ahead of it do
        // not disturb the opening word: two values give " WHERE A = 1 AND B = 2".
        condition += condition.empty() ? (options.AfterWhere ? u" AND " : u" WHERE ") : u" AND ";
        condition += criterion(c, options);
    }
    return condition;
}
