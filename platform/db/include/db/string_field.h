// TStringField: 8-bit text in code page 1252, cut to Size characters on assignment
// (a Size of 0 means no limit).
#pragma once

#include "db/field.h"

class TStringField : public TField {
public:
    explicit TStringField(TComponent* owner, int size = 20);

    // The 8-bit text itself, without conversion.
    AnsiString AsAnsiString() const;
    void SetAsAnsiString(std::string_view value);

    FieldCell normalize(FieldCell cell) const override;

protected:
    UnicodeString textOf(const FieldCell& cell, TextUse use) const override;
    FieldCell cellFromText(std::u16string_view text) const override;
    FieldCell cellFromInteger(int64_t value) const override;
    FieldCell cellFromFloat(double value) const override;
    FieldCell cellFromDateTime(TDateTime value) const override;
    Variant variantOf(const FieldCell& cell) const override;
    int64_t integerOf(const FieldCell& cell) const override;
    double floatOf(const FieldCell& cell) const override;
    TDateTime dateTimeOf(const FieldCell& cell) const override;

private:
    FieldCell cut(std::string text) const;
};
