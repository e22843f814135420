/*
 * Converts between stored cells and dates, text, floats and variants, keeping a date as the plain
 * double of a TDateTime in a Real cell and wrapping it again on reading.
 */
#include "db/date_time_field.h"

#include "rtl/sysutils.h"

#include <cmath>

UnicodeString TDateTimeField::textOf(const FieldCell& cell, TextUse use) const
{
    if (use == TextUse::Display && !DisplayFormat.empty())
        return FormatDateTime(DisplayFormat, TDateTime(cell.r));
    return DateTimeToStr(TDateTime(cell.r));
}

FieldCell TDateTimeField::cellFromText(std::u16string_view text) const
{
    // Blank text gives a null cell, not date zero.
    if (Trim(text).empty()) return FieldCell{};
    TDateTime v;
    if (!TryStrToDateTime(text, v)) raiseConvert(text, u"de fecha");
    return FieldCell::ofReal(v.Val);
}

FieldCell TDateTimeField::cellFromFloat(double value) const
{
    // NaN and infinities stop here; cellFromDateTime passes through this check too.
    if (!std::isfinite(value)) raiseRange(FloatToStr(value), u"de las fechas");
    return FieldCell::ofReal(value);
}

FieldCell TDateTimeField::cellFromDateTime(TDateTime value) const
{
    return cellFromFloat(value.Val);
}

Variant TDateTimeField::variantOf(const FieldCell& cell) const
{
    return Variant(TDateTime(cell.r));
}

double TDateTimeField::floatOf(const FieldCell& cell) const
{
    return cell.r;
}

TDateTime TDateTimeField::dateTimeOf(const FieldCell& cell) const
{
    return TDateTime(cell.r);
}
