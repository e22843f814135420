// RecordStore: a client dataset's rows, packed. Each record is one run of bytes in a chunked
// arena: a 4-byte change-log tag, a null bitmap, the fixed-width cells at fixed offsets, then
// each text or blob as a varint length and its bytes. Rows are an ordered list of record
// locations, so inserting, deleting and rewriting a row never moves other records.
#pragma once

#include "db/db_types.h"
#include "db/field_cell.h"
#include "rtl/ustring.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

struct TPacketColumn {
    UnicodeString Name;
    TFieldType DataType = ftString;
    int Size = 0;  // characters of ftString and ftFixedChar; 0 for the other types
    TProviderFlags ProviderFlags{pfInUpdate, pfInWhere};
    friend bool operator==(const TPacketColumn&, const TPacketColumn&) = default;
};

// The kind of cell a column of this type keeps.
FieldCell::Kind CellKindOf(TFieldType type);

class RecordStore {
public:
    using Location = uint64_t;

    RecordStore() = default;
    explicit RecordStore(std::vector<TPacketColumn> columns);

    const std::vector<TPacketColumn>& Columns() const { return columns_; }
    size_t ColumnCount() const { return columns_.size(); }
    size_t RowCount() const { return rows_.size(); }
    // Letter case ignored; -1 when absent.
    int ColumnIndex(std::u16string_view name) const;
    // A size known only once every row has come (the longest text of a computed column).
    void SetColumnSize(size_t column, int size) { columns_[column].Size = size; }

    Location RowLocation(size_t row) const { return rows_[row]; }
    FieldCell Cell(Location record, size_t column) const;
    bool CellIsNull(Location record, size_t column) const;
    uint32_t Tag(Location record) const;
    void SetTag(Location record, uint32_t tag);

    // Cells in column order, each of the column's kind or convertible to it.
    Location Encode(const std::vector<const FieldCell*>& cells, uint32_t tag);
    void InsertRow(size_t at, Location record);
    void SetRow(size_t row, Location record) { rows_[row] = record; }
    void RemoveRow(size_t row);
    std::vector<Location>& Rows() { return rows_; }

    // Building one record after another in column order, without intermediate values.
    void BeginRecord();
    void PutNull();
    void PutInteger(int64_t value);
    void PutFloat(double value);
    void PutBytes(std::string_view value);
    void PutUtf8Text(std::string_view utf8);
    Location EndRecord();  // appends the record as a new last row
    size_t BytesHeld() const;

private:
    struct ColumnSlot {
        TFieldType type;
        FieldCell::Kind kind;
        uint32_t offset;  // fixed cells: byte offset; variable ones: ordinal among them
        bool variable;
    };

    const uint8_t* record(Location at) const;
    uint8_t* record(Location at);
    Location append(const uint8_t* data, size_t size);
    const uint8_t* variableCell(const uint8_t* rec, uint32_t ordinal, uint64_t& length) const;
    void putFixed(const ColumnSlot& slot, const FieldCell& cell);
    void putVariable(std::string_view bytes);
    const ColumnSlot& nextSlot();
    void checkComplete() const;

    std::vector<TPacketColumn> columns_;
    std::vector<ColumnSlot> slots_;
    uint32_t bitmapBytes_ = 0;
    uint32_t fixedEnd_ = 0;  // header, bitmap and fixed cells

    std::vector<std::unique_ptr<uint8_t[]>> chunks_;
    std::vector<uint32_t> chunkSizes_;  // capacity of each chunk
    uint32_t used_ = 0;                 // bytes used in the last chunk
    std::vector<Location> rows_;

    std::vector<uint8_t> scratch_;  // the record being built
    size_t nextColumn_ = 0;
};
