/*
 * Fills a data packet from variants and reads its cells back as variants. AddRow brackets its
 * cells with BeginRow and EndRow, and AddVariant picks the typed Add call from the variant's own
 * type, not from the column's. Value goes the other way and lets the column's declared type
 * decide. Text is stored as ANSI and becomes Unicode again on reading.
 */
#include "db/data_packet.h"

#include "rtl/exceptions.h"
#include "rtl/sysutils.h"

void TDataPacket::AddVariant(const Variant& value)
{
    // This test must precede the switch: masking strips the array flag, so a byte array would look
    // like a single varByte and be added as an integer.
    if (VarType(value) == (varArray | varByte)) {
        const ByteBlock& bytes = value.AsBytes();
        AddBlob(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        return;
    }
    switch (VarType(value) & varTypeMask) {
    case varEmpty:
    case varNull: AddNull(); return;
    case varSmallint:
    case varInteger:
    case varByte:
    case varInt64: AddInteger(value.AsInt64()); return;
    case varBoolean: AddInteger(value.AsBoolean() ? 1 : 0); return;
    case varDouble: AddFloat(value.AsFloat()); return;
    case varDate: AddDateTime(value.AsDateTime()); return;
    case varOleStr:
    case varUString: AddAnsiText(UnicodeToAnsi(value.AsString())); return;
    default:
        throw EDatabaseError(u"Un valor de tipo " + IntToStr(VarType(value)) +
                             u" no cabe en un paquete de datos");
    }
}

void TDataPacket::AddRow(std::initializer_list<Variant> cells)
{
    BeginRow();
    for (const Variant& v : cells) AddVariant(v);
    EndRow();
}

Variant TDataPacket::Value(size_t row, size_t column) const
{
    FieldCell cell = store_.Cell(store_.RowLocation(row), column);
    switch (store_.Columns()[column].DataType) {
    case ftSmallint: return cell.isNull() ? Variant::Null() : Variant(static_cast<int16_t>(cell.i));
    case ftInteger: return cell.isNull() ? Variant::Null() : Variant(static_cast<int32_t>(cell.i));
    case ftBoolean: return cell.isNull() ? Variant::Null() : Variant(cell.i != 0);
    case ftFloat: return cell.isNull() ? Variant::Null() : Variant(cell.r);
    case ftDateTime: return cell.isNull() ? Variant::Null() : Variant(TDateTime(cell.r));
    case ftBlob:
        return cell.isNull() ? Variant::Null()
                             : Variant(ByteBlock(cell.bytes.begin(), cell.bytes.end()));
    // Column types without a case of their own are read as ANSI text.
    default: return cell.isNull() ? Variant::Null() : Variant(AnsiToUnicode(cell.bytes));
    }
}
