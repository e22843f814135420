// TSmallintField: a 16-bit signed integer column (-32768 to 32767).
#pragma once

#include "db/integer_field.h"

class TSmallintField : public TIntegerField {
public:
    explicit TSmallintField(TComponent* owner) : TIntegerField(owner, ftSmallint, INT16_MIN, INT16_MAX)
    {}

protected:
    Variant variantOf(const FieldCell& cell) const override;
};
