// TDateTimeField: a date with time of day. Without DisplayFormat it shows the process's
// short date format, followed by the time when there is one.
#pragma once

#include "db/field.h"

class TDateTimeField : public TField {
public:
    explicit TDateTimeField(TComponent* owner) : TField(owner, ftDateTime, FieldCell::Real) {}

protected:
    UnicodeString textOf(const FieldCell& cell, TextUse use) const override;
    FieldCell cellFromText(std::u16string_view text) const override;
    FieldCell cellFromFloat(double value) const override;
    FieldCell cellFromDateTime(TDateTime value) const override;
    Variant variantOf(const FieldCell& cell) const override;
    double floatOf(const FieldCell& cell) const override;
    TDateTime dateTimeOf(const FieldCell& cell) const override;
};
