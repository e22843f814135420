#pragma once
// The rows a provider answers: columns with their types, then the rows (layout in protocol.h).

#include "wire/codec.h"
#include "wire/protocol.h"
#include "wire/value.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wire {

struct Column {
    std::string name;
    FieldType type = FieldType::Text;
    std::uint32_t size = 0;  // characters of Char and Text; 0 for the other types
    std::uint8_t flags = 0;  // ProviderFlags
    friend bool operator==(const Column&, const Column&) = default;
};

// Cells are held row after row. Int16 cells come back as Int16 values, Int32 as Int32,
// Float as Double, DateTime as Date, Char and Text as Text, Blob as Blob, Bool as Bool;
// a null cell is Null.
struct DataPacket {
    std::vector<Column> columns;
    std::vector<Value> cells;

    std::size_t rowCount() const { return columns.empty() ? 0 : cells.size() / columns.size(); }
    const Value& at(std::size_t row, std::size_t column) const
    {
        return cells[row * columns.size() + column];
    }
    // Letter case ignored; nullopt when there is no such column.
    std::optional<std::size_t> columnIndex(std::string_view name) const;
    // Throws Error naming the column when there is no such column.
    const Value& at(std::size_t row, std::string_view column) const;
    void addRow(std::vector<Value> row);

    friend bool operator==(const DataPacket&, const DataPacket&) = default;
};

// Writes a packet cell by cell, so a server can stream rows without building Values.
// Cells come in column order; each is converted to its column's type. The constructor
// writes the columns; the caller frames the rows in pieces (FrameStream) and ends the last
// piece with writeSizes().
class PacketWriter {
public:
    PacketWriter(Writer& out, std::vector<Column> columns);

    void beginRow();
    void null();
    void integer(std::int64_t v);
    void real(double v);
    void text(std::string_view v);
    void blob(const void* data, std::size_t size);
    void value(const Value& v);
    void endRow();
    // Writes the final size of every column: a Text column whose size was 0 gets its longest
    // text in characters (at least 1).
    void writeSizes();
    std::size_t sizesBytes() const { return 4 * columns_.size(); }

    std::size_t rowCount() const { return rows_; }

private:
    const Column& current() const;
    void bytesCell(std::string_view v);

    Writer& out_;
    std::vector<Column> columns_;
    std::vector<std::uint32_t> longest_;
    std::size_t bitmapOffset_ = 0;
    std::size_t column_ = 0;
    std::size_t rows_ = 0;
};

// Receives a packet's cells as they are decoded, so a client can keep them in its own form
// without a Value per cell. Cells come row after row in column order: Int16, Int32 and Bool
// as integers, Float and DateTime (days) as reals, Char, Text (UTF-8) and Blob as bytes.
class PacketSink {
public:
    virtual ~PacketSink() = default;
    virtual void columns(const std::vector<Column>& columns) = 0;
    virtual void beginRow() = 0;
    virtual void null() = 0;
    virtual void integer(std::int64_t v) = 0;
    virtual void real(double v) = 0;
    virtual void bytes(std::string_view v) = 0;
    virtual void endRow() = 0;
    // After the last row: the columns with their final sizes.
    virtual void end(const std::vector<Column>& columns) = 0;
};

// Decodes a packet frame by frame into a sink.
class PacketReader {
public:
    explicit PacketReader(PacketSink& sink) : sink_(sink) {}
    // One frame's body after its type byte, the Packet frame first; true while more follow.
    bool read(Reader& in);
    bool done() const { return done_; }

private:
    PacketSink& sink_;
    std::vector<Column> columns_;
    bool started_ = false;
    bool done_ = false;
};

// A packet in one piece, as the body of a single Packet frame.
void writeDataPacket(Writer& out, const DataPacket& packet);
DataPacket readDataPacket(Reader& in);
void readDataPacket(Reader& in, PacketSink& sink);
// Keeps the cells of a packet that arrives in several frames.
class ValueSink : public PacketSink {
public:
    explicit ValueSink(DataPacket& packet) : packet_(packet) {}
    void columns(const std::vector<Column>& columns) override { packet_.columns = columns; }
    void beginRow() override { column_ = 0; }
    void null() override;
    void integer(std::int64_t v) override;
    void real(double v) override;
    void bytes(std::string_view v) override;
    void endRow() override {}
    void end(const std::vector<Column>& columns) override { packet_.columns = columns; }

private:
    FieldType next() { return packet_.columns[column_++].type; }
    DataPacket& packet_;
    std::size_t column_ = 0;
};

// Characters of a UTF-8 text (bytes that do not start a sequence are not counted).
std::size_t utf8Length(std::string_view text);

}  // namespace wire
