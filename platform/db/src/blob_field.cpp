/*
 * Moves a blob in and out as a Variant of bytes, and reads the same bytes as 8-bit text where a
 * string is wanted.
 */
#include "db/blob_field.h"

ByteBlock TBlobField::AsBytes() const
{
    Variant v = AsVariant();
    // No value and a zero-length blob both come out as an empty block.
    return v.IsNull() ? ByteBlock{} : v.AsBytes();
}

void TBlobField::SetAsBytes(const ByteBlock& value)
{
    SetAsVariant(Variant(value));
}

UnicodeString TBlobField::textOf(const FieldCell& cell, TextUse) const
{
    return AnsiToUnicode(cell.bytes);
}

FieldCell TBlobField::cellFromText(std::u16string_view text) const
{
    return FieldCell::ofBytes(UnicodeToAnsi(text));
}

Variant TBlobField::variantOf(const FieldCell& cell) const
{
    return Variant(ByteBlock(cell.bytes.begin(), cell.bytes.end()));
}
