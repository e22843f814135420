/*
 * Encodes tables as packets and decodes them again: column headers, a counted run of rows, a
 * continuation flag and, after the last row, one size per column. PacketWriter keeps a cursor on
 * the current column, so a row has to be beginRow, one cell call per column and endRow, with
 * writeSizes after the last row. PacketReader does the reverse and pushes what it reads into a
 * PacketSink; ValueSink is the sink that builds a DataPacket in memory. A packet may span several
 * frames, so the reader keeps its columns between calls.
 */
#include "wire/data_packet.h"

#include "wire/errors.h"
#include "wire/frame.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <strings.h>

namespace wire {
namespace {

constexpr std::uint32_t kMaxColumns = 4096;
// Null cells take no bytes, so the cell count needs its own bound.
constexpr std::size_t kMaxCells = std::size_t{1} << 25;

// Depends on the codes from Int16 to Bool being contiguous. Codes below Int16 are refused for
// columns, while the parameter check in messages.cpp has no lower bound.
bool knownFieldType(std::uint8_t code)
{
    return code >= static_cast<std::uint8_t>(FieldType::Int16) &&
           code <= static_cast<std::uint8_t>(FieldType::Bool);
}

}  // namespace

// Counts characters by skipping UTF-8 continuation bytes, those of the form 10xxxxxx. "ñ" is C3
// B1: C3 adds one and B1 adds nothing, so two bytes give 1. Malformed text is not detected.
std::size_t utf8Length(std::string_view text)
{
    std::size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

std::optional<std::size_t> DataPacket::columnIndex(std::string_view name) const
{
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const auto& c = columns[i].name;
        // Sizes are compared first because a string_view has no terminator and strncasecmp needs a
        // bound valid for both names. With duplicate names the first column wins.
        if (c.size() == name.size() && strncasecmp(c.data(), name.data(), c.size()) == 0) return i;
    }
    return std::nullopt;
}

const Value& DataPacket::at(std::size_t row, std::string_view column) const
{
    auto index = columnIndex(column);
    if (!index) throw Error("No existe la columna " + std::string(column));
    return at(row, *index);
}

void DataPacket::addRow(std::vector<Value> row)
{
    // Cells of all rows lie in one flat vector with no row marks, so a row of the wrong length
    // would shift those after it. The check runs before anything is appended.
    if (row.size() != columns.size()) throw Error("La fila no tiene una celda por columna");
    for (auto& v : row) cells.push_back(std::move(v));
}

// The column header goes out on construction. The row count comes next on the wire, so the caller
// must write it before the first beginRow.
PacketWriter::PacketWriter(Writer& out, std::vector<Column> columns)
    : out_(out), columns_(std::move(columns)), longest_(columns_.size(), 0)
{
    out_.u32(static_cast<std::uint32_t>(columns_.size()));
    for (const auto& c : columns_) {
        out_.text(c.name);
        out_.u8(static_cast<std::uint8_t>(c.type));
        out_.u32(c.size);
        out_.u8(c.flags);
    }
}

const Column& PacketWriter::current() const
{
    // After the last column column_ equals columns_.size(), so one cell too many ends here instead
    // of indexing past the vector.
    if (column_ >= columns_.size()) throw Error("Celda de más en la fila");
    return columns_[column_];
}

void PacketWriter::beginRow()
{
    column_ = 0;
    // The null bitmap precedes the cells, before it is known which are null. It starts as zeros,
    // and null() sets bits at this remembered offset. Ten columns need (10 + 7) / 8 = 2 bytes.
    bitmapOffset_ = out_.size();
    for (std::size_t i = 0; i < (columns_.size() + 7) / 8; ++i) out_.u8(0);
}

void PacketWriter::null()
{
    // Called just for its check: without it, a null past the last column would set a bit outside
    // the row's columns. Column 10 gives byte 1, bit 2, the same order PacketReader::read tests.
    current();
    out_.setBits(bitmapOffset_ + column_ / 8, static_cast<std::uint8_t>(1u << (column_ % 8)));
    ++column_;
}

void PacketWriter::integer(std::int64_t v)
{
    const Column& c = current();
    switch (c.type) {
    case FieldType::Int16:
        // The range is checked before writing, so a refused value such as 40000 in an Int16 column
        // leaves no bytes behind and the cursor in place.
        if (v < std::numeric_limits<std::int16_t>::min() ||
            v > std::numeric_limits<std::int16_t>::max())
            throw Error("El valor " + std::to_string(v) + " excede el rango de la columna " + c.name);
        out_.i16(static_cast<std::int16_t>(v));
        break;
    case FieldType::Int32:
        if (v < std::numeric_limits<std::int32_t>::min() ||
            v > std::numeric_limits<std::int32_t>::max())
            throw Error("El valor " + std::to_string(v) + " excede el rango de la columna " + c.name);
        out_.i32(static_cast<std::int32_t>(v));
        break;
    case FieldType::Float:
    // real() and bytesCell() advance column_ themselves, so these cases return; a break would
    // count the cell twice.
    case FieldType::DateTime: return real(static_cast<double>(v));
    case FieldType::Bool: out_.u8(v != 0 ? 1 : 0); break;
    default: bytesCell(std::to_string(v)); return;
    }
    ++column_;
}

void PacketWriter::real(double v)
{
    const Column& c = current();
    switch (c.type) {
    case FieldType::Int16:
    case FieldType::Int32:
        if (!std::isfinite(v)) throw Error("Valor no finito en la columna " + c.name);
        // Keeps llround within 64 bits, whose limit is about 9.22e18. Halves round away from zero,
        // 2.5 to 3, and integer() then applies the column's narrower range: 1e10 passes here but
        // is refused for Int32.
        if (std::fabs(v) > 9.2e18)
            throw Error("El valor " + Value(v).asText() + " excede el rango de la columna " + c.name);
        integer(std::llround(v));
        return;
    case FieldType::DateTime:
        if (!validDateDays(v)) throw Error("La columna " + c.name + " tiene " + dateOutOfRange(v));
        out_.f64(v);
        break;
    case FieldType::Float: out_.f64(v); break;
    // Any nonzero value is true, so 0.4 gives 1; it is not rounded first as in the integer
    // columns.
    case FieldType::Bool: out_.u8(v != 0 ? 1 : 0); break;
    default: bytesCell(Value(v).asText()); return;
    }
    ++column_;
}

void PacketWriter::text(std::string_view v)
{
    const Column& c = current();
    switch (c.type) {
    case FieldType::Char:
    case FieldType::Text:
    case FieldType::Blob: bytesCell(v); return;
    // Text for a numeric, date or boolean column is converted by value(), which never calls text()
    // back, so the two cannot loop.
    default: value(Value(std::string(v))); return;
    }
}

void PacketWriter::blob(const void* data, std::size_t size)
{
    bytesCell(std::string_view(static_cast<const char*>(data), size));
}

void PacketWriter::bytesCell(std::string_view v)
{
    const Column& c = current();
    if (c.type != FieldType::Char && c.type != FieldType::Text && c.type != FieldType::Blob)
        throw Error("La columna " + c.name + " no admite texto");
    if (c.type != FieldType::Blob) {
        // Lengths are kept in characters, not bytes, because writeSizes reports them as column
        // sizes. The varint written below is the byte length.
        const auto chars = static_cast<std::uint32_t>(utf8Length(v));
        if (chars > longest_[column_]) longest_[column_] = chars;
    }
    out_.varint(v.size());
    out_.raw(v.data(), v.size());
    ++column_;
}

void PacketWriter::value(const Value& v)
{
    const Column& c = current();
    // Missing values are settled before the type is looked at, so no conversion is tried on them.
    if (v.isMissing()) return null();
    switch (c.type) {
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Bool: return integer(v.asInteger());
    case FieldType::Float:
    case FieldType::DateTime: return real(v.asDouble());
    case FieldType::Blob:
        // Blob values keep their raw bytes; other values bound for a Blob column are stored as
        // their text form.
        if (v.type() == ValueType::Blob) return blob(v.asBlob().data(), v.asBlob().size());
        return bytesCell(v.asText());
    default: return bytesCell(v.asText());
    }
}

void PacketWriter::endRow()
{
    // The reader expects a cell or a null bit for every column, so a short row must not be
    // counted.
    if (column_ != columns_.size()) throw Error("Fila incompleta en el paquete de datos");
    ++rows_;
}

void PacketWriter::writeSizes()
{
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        // A Text column declared with size 0 gets the longest length seen: "año" and "sí" give 3,
        // and a column of nulls or empty strings gives 1. Other columns repeat their declared
        // size.
        const bool measured = columns_[i].type == FieldType::Text && columns_[i].size == 0;
        out_.u32(measured ? std::max<std::uint32_t>(longest_[i], 1) : columns_[i].size);
    }
}

void writeDataPacket(Writer& out, const DataPacket& packet)
{
    PacketWriter writer(out, packet.columns);
    const std::size_t countOffset = out.size();
    out.u32(static_cast<std::uint32_t>(packet.rowCount()));
    for (std::size_t r = 0; r < packet.rowCount(); ++r) {
        writer.beginRow();
        for (std::size_t c = 0; c < packet.columns.size(); ++c) writer.value(packet.at(r, c));
        writer.endRow();
    }
    out.patchU32(countOffset, static_cast<std::uint32_t>(writer.rowCount()));
    // This is the continuation flag that endPiece reads: 0 means no further piece, so the sizes
    // follow at once.
    out.u8(0);
    writer.writeSizes();
}

namespace {

std::vector<Column> readColumns(Reader& in)
{
    std::vector<Column> out;
    // 10 is the smallest size of a column: type, size and flags take 1 + 4 + 1 bytes, leaving 4
    // for an empty name.
    const std::uint32_t columns = in.count(10);
    if (columns > kMaxColumns) throw ProtocolError("Paquete con demasiadas columnas");
    for (std::uint32_t i = 0; i < columns; ++i) {
        Column c;
        c.name = in.text();
        const std::uint8_t type = in.u8();
        if (!knownFieldType(type))
            throw ProtocolError("Tipo de columna desconocido: " + std::to_string(type));
        c.type = static_cast<FieldType>(type);
        c.size = in.u32();
        c.flags = in.u8();
        out.push_back(std::move(c));
    }
    return out;
}

// Mirrors the writer's cell formats, so a change to one needs the same change in the other. Dates
// pass the same range check in both directions.
void readCell(Reader& in, const Column& column, PacketSink& sink)
{
    switch (column.type) {
    case FieldType::Int16: return sink.integer(in.i16());
    case FieldType::Int32: return sink.integer(in.i32());
    case FieldType::Float: return sink.real(in.f64());
    case FieldType::DateTime: {
        const double days = in.f64();
        if (!validDateDays(days))
            throw ProtocolError("La columna " + column.name + " trae " + dateOutOfRange(days));
        return sink.real(days);
    }
    case FieldType::Bool: return sink.integer(in.u8() != 0);
    case FieldType::Char:
    case FieldType::Text:
    case FieldType::Blob: return sink.bytes(in.raw(in.varint()));
    case FieldType::Unknown: break;
    }
    throw ProtocolError("Tipo de columna desconocido");
}

}  // namespace

void ValueSink::null()
{
    // A null must move the cursor too, or later cells would be stored under the wrong column's
    // type.
    ++column_;
    packet_.cells.emplace_back(Null{});
}

void ValueSink::integer(std::int64_t v)
{
    // readCell widens Int16, Int32 and Bool to one call, so the column type decides which kind of
    // Value is rebuilt. The casts lose nothing, since the numbers were read at those widths.
    const FieldType t = next();
    if (t == FieldType::Int16)
        packet_.cells.emplace_back(static_cast<std::int16_t>(v));
    else if (t == FieldType::Bool)
        packet_.cells.emplace_back(v != 0);
    else
        packet_.cells.emplace_back(static_cast<std::int32_t>(v));
}

void ValueSink::real(double v)
{
    if (next() == FieldType::DateTime)
        packet_.cells.emplace_back(Date{v});
    else
        packet_.cells.emplace_back(v);
}

void ValueSink::bytes(std::string_view v)
{
    if (next() == FieldType::Blob)
        packet_.cells.emplace_back(Blob(v.begin(), v.end()));
    else
        packet_.cells.emplace_back(std::string(v));
}

// Reads one frame's piece and returns true while more are to come. Columns are present in the
// first piece alone.
bool PacketReader::read(Reader& in)
{
    if (done_) throw ProtocolError("Trama de más tras el final del paquete de datos");
    if (!started_) {
        columns_ = readColumns(in);
        sink_.columns(columns_);
        started_ = true;
    }
    const std::size_t bitmapBytes = (columns_.size() + 7) / 8;
    const std::uint32_t rows = beginPiece(in, bitmapBytes);
    // A row without columns takes no bytes, so its count would have nothing in the input behind
    // it.
    if (columns_.empty() && rows != 0) throw ProtocolError("Filas sin columnas");
    // Widened before multiplying so the product cannot wrap at 32 bits. The limit is 33,554,432
    // cells: 1,000,000 rows of 40 columns are refused before any row is read.
    if (static_cast<std::size_t>(rows) * columns_.size() > kMaxCells)
        throw ProtocolError("Paquete con demasiadas celdas");
    for (std::uint32_t r = 0; r < rows; ++r) {
        const std::string_view bitmap = in.raw(bitmapBytes);
        sink_.beginRow();
        for (std::size_t c = 0; c < columns_.size(); ++c) {
            const bool isNull = (static_cast<unsigned char>(bitmap[c / 8]) >> (c % 8)) & 1;
            if (isNull)
                sink_.null();
            else
                readCell(in, columns_[c], sink_);
        }
        sink_.endRow();
    }
    if (endPiece(in)) return true;
    // Final sizes follow the last piece and replace those in the header, so a sink should take
    // sizes from end(), not from columns().
    for (auto& c : columns_) c.size = in.u32();
    done_ = true;
    sink_.end(columns_);
    return false;
}

void readDataPacket(Reader& in, PacketSink& sink)
{
    PacketReader reader(sink);
    if (reader.read(in)) throw ProtocolError("El paquete de datos sigue en otra trama");
}

DataPacket readDataPacket(Reader& in)
{
    DataPacket packet;
    ValueSink sink(packet);
    readDataPacket(in, sink);
    return packet;
}

}  // namespace wire
