/*
 * Keeps whole numbers in an Int cell and holds them within the limits given to the constructor.
 * Text and floats are first made into an int64_t and then pass through cellFromInteger, the one
 * place here that builds a cell with a value. Blank text becomes null without meeting the limits.
 */
#include "db/integer_field.h"

#include "rtl/sysutils.h"

#include <cmath>

TIntegerField::TIntegerField(TComponent* owner, TFieldType type, int64_t min, int64_t max)
    : TField(owner, type, FieldCell::Int), min_(min), max_(max)
{}

UnicodeString TIntegerField::textOf(const FieldCell& cell, TextUse use) const
{
    const UnicodeString& format = use == TextUse::Display ? DisplayFormat : EditFormat;
    if (use == TextUse::Value || format.empty()) return IntToStr(cell.i);
    return FormatFloat(format, static_cast<double>(cell.i));
}

FieldCell TIntegerField::cellFromText(std::u16string_view text) const
{
    if (Trim(text).empty()) return FieldCell{};
    int64_t v = 0;
    if (!TryStrToInt64(text, v)) raiseConvert(text, u"entero");
    return cellFromInteger(v);
}

FieldCell TIntegerField::cellFromInteger(int64_t value) const
{
    if (value < min_ || value > max_)
        raiseRange(IntToStr(value), IntToStr(min_) + u" a " + IntToStr(max_));
    return FieldCell::ofInt(value);
}

FieldCell TIntegerField::cellFromFloat(double value) const
{
    // Rounded as the class library rounds (halves to even), after the range test, so that a
    // huge double never wraps on the way.
    if (!(value >= static_cast<double>(min_) - 0.5 && value <= static_cast<double>(max_) + 0.5))
        raiseRange(FloatToStr(value), IntToStr(min_) + u" a " + IntToStr(max_));
    // The range test lets half a unit beyond the limits through, so the rounded value is checked
    // again: with limits -32768 and 32767, 32767.5 rounds to 32768 and is refused, while 32767.4
    // gives 32767.
    return cellFromInteger(static_cast<int64_t>(std::nearbyint(value)));
}

Variant TIntegerField::variantOf(const FieldCell& cell) const
{
    return Variant(static_cast<int32_t>(cell.i));
}
