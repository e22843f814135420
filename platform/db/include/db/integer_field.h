// TIntegerField: a 32-bit signed integer column; its range is checked on every assignment.
#pragma once

#include "db/field.h"

// The limits are kept per instance, so a narrower type only hands its own range to the protected
// constructor and inherits the conversions.
class TIntegerField : public TField {
public:
    explicit TIntegerField(TComponent* owner) : TIntegerField(owner, ftInteger, INT32_MIN, INT32_MAX) {}

    int64_t MinValue() const { return min_; }
    int64_t MaxValue() const { return max_; }

protected:
    TIntegerField(TComponent* owner, TFieldType type, int64_t min, int64_t max);

    UnicodeString textOf(const FieldCell& cell, TextUse use) const override;
    FieldCell cellFromText(std::u16string_view text) const override;
    // The parameter is 64 bits wide, so 2147483648 arrives intact and can be compared with max_.
    FieldCell cellFromInteger(int64_t value) const override;
    FieldCell cellFromFloat(double value) const override;
    Variant variantOf(const FieldCell& cell) const override;

private:
    int64_t min_;
    int64_t max_;
};
