/*
 * Translates variants, field types, provider flags, parameters, deltas and results between the
 * suite and the wire. Single values go through the overloads that take a variant or a wire value,
 * which the array helpers call again for each element; parameters and delta rows are built from
 * those. Record packets take another path: PacketBuilder receives the columns first, then the
 * cells row by row, and puts them in the packet without making a variant for each.
 */
#include "wire_convert.h"

#include "rtl/exceptions.h"

namespace tramec {
namespace {

wire::Value arrayToWire(const Variant& value)
{
    std::vector<wire::Value> items;
    for (int i = value.LowBound(); i <= value.HighBound(); ++i) items.push_back(ToWire(value[i]));
    return wire::Value::array(std::move(items), value.LowBound());
}

Variant arrayFromWire(const wire::Array& array)
{
    int low = array.lowBound;
    // The high bound is inclusive: low bound 1 with three items gives 1 to 3, and no items give a
    // high bound one below the low.
    Variant result = Variant::Array(low, low + static_cast<int>(array.items.size()) - 1);
    for (size_t i = 0; i < array.items.size(); ++i)
        result[low + static_cast<int>(i)] = FromWire(array.items[i]);
    return result;
}

wire::Value integerToWire(int64_t v)
{
    // The result is either a 32-bit integer or a double: 2147483647 stays an integer, 2147483648
    // becomes a double. Doubles hold whole numbers exactly up to 2^53 in magnitude.
    if (v >= INT32_MIN && v <= INT32_MAX) return wire::Value(static_cast<int32_t>(v));
    return wire::Value(static_cast<double>(v));
}

}  // namespace

wire::Value ToWire(const Variant& value)
{
    switch (value.Type() & varTypeMask) {
    case varEmpty: return wire::Value();
    case varNull: return wire::Value::null();
    case varSmallint: return wire::Value(static_cast<int16_t>(value.AsInteger()));
    case varInteger: return wire::Value(value.AsInteger());
    case varInt64: return integerToWire(value.AsInt64());
    case varDouble: return wire::Value(value.AsFloat());
    case varBoolean: return wire::Value(value.AsBoolean());
    case varDate: return wire::Value::date(value.AsDateTime().Val);
    default: break;
    }
    // Bytes must be tested before IsArray, or they would go out as an array with one value per
    // byte instead of one blob.
    if (value.Type() == (varArray | varByte)) return wire::Value(wire::Blob(value.AsBytes()));
    if (value.IsArray()) return arrayToWire(value);
    // Types without a case above, strings among them, go as text.
    return wire::Value(UnicodeToUtf8(value.AsString()));
}

// Types can change on a round trip: an Int64 of 5 comes back as a 32-bit integer, and one beyond
// that range as a double.
Variant FromWire(const wire::Value& value)
{
    switch (value.type()) {
    case wire::ValueType::Empty: return Variant();
    case wire::ValueType::Null: return Variant::Null();
    case wire::ValueType::Bool: return Variant(value.asBool());
    case wire::ValueType::Int16: return Variant(static_cast<int16_t>(value.asInteger()));
    case wire::ValueType::Int32: return Variant(static_cast<int32_t>(value.asInteger()));
    case wire::ValueType::Double: return Variant(value.asDouble());
    case wire::ValueType::Date: return Variant(TDateTime(value.asDouble()));
    case wire::ValueType::Text: return Variant(Utf8ToUnicode(value.asText()));
    case wire::ValueType::Blob: return Variant(ByteBlock(value.asBlob()));
    case wire::ValueType::Array: return arrayFromWire(value.asArray());
    }
    return Variant();
}

wire::FieldType ToWire(TFieldType type)
{
    switch (type) {
    case ftSmallint: return wire::FieldType::Int16;
    case ftInteger: return wire::FieldType::Int32;
    case ftFloat: return wire::FieldType::Float;
    case ftDateTime: return wire::FieldType::DateTime;
    case ftFixedChar: return wire::FieldType::Char;
    case ftString: return wire::FieldType::Text;
    case ftBlob: return wire::FieldType::Blob;
    case ftBoolean: return wire::FieldType::Bool;
    case ftUnknown: break;
    }
    return wire::FieldType::Unknown;
}

TFieldType FromWire(wire::FieldType type)
{
    switch (type) {
    case wire::FieldType::Int16: return ftSmallint;
    case wire::FieldType::Int32: return ftInteger;
    case wire::FieldType::Float: return ftFloat;
    case wire::FieldType::DateTime: return ftDateTime;
    case wire::FieldType::Char: return ftFixedChar;
    case wire::FieldType::Text: return ftString;
    case wire::FieldType::Blob: return ftBlob;
    case wire::FieldType::Bool: return ftBoolean;
    case wire::FieldType::Unknown: break;
    }
    return ftUnknown;
}

uint8_t ToWire(TProviderFlags flags)
{
    uint8_t bits = 0;
    // Each flag is mapped by name, so the wire's bits do not depend on the order of the suite's
    // set; flags not listed here are not sent.
    if (flags.Contains(pfInUpdate)) bits |= wire::ProviderFlags::Update;
    if (flags.Contains(pfInWhere)) bits |= wire::ProviderFlags::Where;
    if (flags.Contains(pfInKey)) bits |= wire::ProviderFlags::Key;
    return bits;
}

TProviderFlags FromWire(uint8_t bits)
{
    TProviderFlags flags;
    if (bits & wire::ProviderFlags::Update) flags.Include(pfInUpdate);
    if (bits & wire::ProviderFlags::Where) flags.Include(pfInWhere);
    if (bits & wire::ProviderFlags::Key) flags.Include(pfInKey);
    return flags;
}

std::vector<wire::Param> ToWire(const TParams& params)
{
    std::vector<wire::Param> out;
    for (const TParam& p : params)
        out.push_back({UnicodeToUtf8(p.Name), ToWire(p.DataType), ToWire(p.Value())});
    return out;
}

void WriteDeltaRow(wire::Writer& out, const TDeltaRow& row)
{
    // Any kind other than insert or delete is sent as a modification.
    wire::DeltaRowWriter writer(out, row.UpdateKind == ukInsert   ? wire::ChangeKind::Insert
                                     : row.UpdateKind == ukDelete ? wire::ChangeKind::Delete
                                                                  : wire::ChangeKind::Modify);
    for (const TDeltaField& f : row.Fields)
        writer.field(UnicodeToUtf8(f.FieldName), ToWire(f.ProviderFlags), ToWire(f.OldValue),
                     ToWire(f.NewValue));
    writer.end();
}

TApplyResult FromWire(const wire::ApplyResult& result)
{
    TApplyResult out;
    out.Committed = result.committed;
    out.AppliedCount = static_cast<int>(result.appliedRows);
    for (const auto& e : result.errors) {
        // A kind not listed here becomes rkRefused, so the error still reaches the caller with its
        // row and message.
        TReconcileKind kind = e.kind == wire::ReconcileKind::RowChanged     ? rkRowChanged
                              : e.kind == wire::ReconcileKind::DuplicateKey ? rkDuplicateKey
                                                                            : rkRefused;
        out.Errors.push_back({static_cast<int>(e.row), kind, Utf8ToUnicode(e.message)});
    }
    return out;
}

void PacketBuilder::columns(const std::vector<wire::Column>& columns)
{
    std::vector<TPacketColumn> out;
    blob_.clear();
    for (const auto& c : columns) {
        out.push_back(
            {Utf8ToUnicode(c.name), FromWire(c.type), static_cast<int>(c.size), FromWire(c.flags)});
        blob_.push_back(c.type == wire::FieldType::Blob);
    }
    packet_ = TDataPacket(std::move(out));
}

void PacketBuilder::bytes(std::string_view v)
{
    // column_ is the cell's position in the row, so each cell method, null included, has to
    // advance it. For a row of 7, null and a blob, the first two calls bring it to 2 and blob_[2]
    // is read.
    if (blob_[column_])
        packet_.AddBlob(v);
    else
        packet_.AddUtf8Text(v);
    ++column_;
}

void PacketBuilder::endRow()
{
    packet_.EndRow();
    column_ = 0;
}

void PacketBuilder::end(const std::vector<wire::Column>& columns)
{
    // The sizes given at the start are replaced by position with those passed at the end, so the
    // columns must come in the same order as before.
    for (size_t c = 0; c < columns.size(); ++c)
        packet_.Store().SetColumnSize(c, static_cast<int>(columns[c].size));
}

}  // namespace tramec
