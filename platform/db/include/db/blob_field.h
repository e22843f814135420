// TBlobField: a block of bytes of any length (pictures). AsString reads the bytes as 8-bit text.
#pragma once

#include "db/field.h"

class TBlobField : public TField {
public:
    explicit TBlobField(TComponent* owner) : TField(owner, ftBlob, FieldCell::Bytes) {}

    ByteBlock AsBytes() const;
    void SetAsBytes(const ByteBlock& value);

protected:
    UnicodeString textOf(const FieldCell& cell, TextUse use) const override;
    FieldCell cellFromText(std::u16string_view text) const override;
    Variant variantOf(const FieldCell& cell) const override;
};
