/*
 * Stores text as ANSI bytes in a Bytes cell and converts to and from Unicode at the edges. The
 * cellFrom functions turn their input into text and pass it through cut, which applies the size
 * limit; normalize applies the same limit to cells that arrive ready-made. Numbers and dates are
 * parsed from the text when read, so text that does not parse raises on reading and not on
 * writing.
 */
#include "db/string_field.h"

#include "rtl/sysutils.h"

TStringField::TStringField(TComponent* owner, int size) : TField(owner, ftString, FieldCell::Bytes)
{
    // A negative size ends up as 0, meaning no limit.
    TField::SetSize(size);
}

AnsiString TStringField::AsAnsiString() const
{
    const FieldCell* c = cell();
    return c && !c->isNull() ? c->bytes : AnsiString();
}

void TStringField::SetAsAnsiString(std::string_view value)
{
    // The bytes go in as they are, with no encoding conversion.
    assign(cut(std::string(value)));
}

FieldCell TStringField::cut(std::string text) const
{
    // Size counts bytes. With size 3, "abcd" is stored as "abc" without an error; size 0 leaves it
    // whole.
    if (Size() > 0 && text.size() > static_cast<size_t>(Size()))
        text.resize(static_cast<size_t>(Size()));
    return FieldCell::ofBytes(std::move(text));
}

FieldCell TStringField::normalize(FieldCell cell) const
{
    if (cell.isNull()) return cell;
    // Conversion comes first, since the limit applies to the bytes of the text.
    if (cell.kind != FieldCell::Bytes) cell = convertCell(cell, FieldCell::Bytes);
    if (Size() > 0 && cell.bytes.size() > static_cast<size_t>(Size()))
        cell.bytes.resize(static_cast<size_t>(Size()));
    return cell;
}

UnicodeString TStringField::textOf(const FieldCell& cell, TextUse) const
{
    return AnsiToUnicode(cell.bytes);
}

// An empty text is a value of a string field, not its absence.
FieldCell TStringField::cellFromText(std::u16string_view text) const
{
    return cut(UnicodeToAnsi(text));
}

FieldCell TStringField::cellFromInteger(int64_t value) const
{
    return cut(UnicodeToAnsi(IntToStr(value)));
}

FieldCell TStringField::cellFromFloat(double value) const
{
    return cut(UnicodeToAnsi(FloatToStr(value)));
}

FieldCell TStringField::cellFromDateTime(TDateTime value) const
{
    return cut(UnicodeToAnsi(DateTimeToStr(value)));
}

Variant TStringField::variantOf(const FieldCell& cell) const
{
    return Variant(AnsiToUnicode(cell.bytes));
}

int64_t TStringField::integerOf(const FieldCell& cell) const
{
    UnicodeString text = AnsiToUnicode(cell.bytes);
    int64_t v = 0;
    if (!TryStrToInt64(text, v)) raiseConvert(text, u"entero");
    return v;
}

double TStringField::floatOf(const FieldCell& cell) const
{
    UnicodeString text = AnsiToUnicode(cell.bytes);
    double v = 0;
    if (!TryStrToFloat(text, v)) raiseConvert(text, u"numérico");
    return v;
}

TDateTime TStringField::dateTimeOf(const FieldCell& cell) const
{
    UnicodeString text = AnsiToUnicode(cell.bytes);
    TDateTime v;
    if (!TryStrToDateTime(text, v)) raiseConvert(text, u"de fecha");
    return v;
}
