// TFloatField: a double-precision number column.
#pragma once

#include "db/field.h"

// Keeps its value as a Real cell. It overrides the conversions from text, integer and double,
// while reading as integer or date stays with the base class.
class TFloatField : public TField {
public:
    explicit TFloatField(TComponent* owner) : TField(owner, ftFloat, FieldCell::Real) {}

protected:
    UnicodeString textOf(const FieldCell& cell, TextUse use) const override;
    FieldCell cellFromText(std::u16string_view text) const override;
    FieldCell cellFromInteger(int64_t value) const override;
    FieldCell cellFromFloat(double value) const override;
    Variant variantOf(const FieldCell& cell) const override;
};
