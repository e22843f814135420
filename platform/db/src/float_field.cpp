/*
 * Keeps a number as a double in a Real cell and turns text, integers and floats into it, with
 * blank text becoming null.
 */
#include "db/float_field.h"

#include "rtl/sysutils.h"

#include <cmath>

UnicodeString TFloatField::textOf(const FieldCell& cell, TextUse use) const
{
    const UnicodeString& format = use == TextUse::Display ? DisplayFormat : EditFormat;
    // Value text ignores both formats, so a display pattern cannot alter what AsString returns.
    if (use == TextUse::Value || format.empty()) return FloatToStr(cell.r);
    return FormatFloat(format, cell.r);
}

FieldCell TFloatField::cellFromText(std::u16string_view text) const
{
    if (Trim(text).empty()) return FieldCell{};
    double v = 0;
    if (!TryStrToFloatGrouped(text, v)) raiseConvert(text, u"numérico");
    // Goes through cellFromFloat so that parsed text meets the same finite check.
    return cellFromFloat(v);
}

FieldCell TFloatField::cellFromInteger(int64_t value) const
{
    return FieldCell::ofReal(static_cast<double>(value));
}

FieldCell TFloatField::cellFromFloat(double value) const
{
    if (!std::isfinite(value)) raiseRange(FloatToStr(value), u"de los números finitos");
    return FieldCell::ofReal(value);
}

Variant TFloatField::variantOf(const FieldCell& cell) const
{
    return Variant(cell.r);
}
