// TDataPacket: the rows a provider answers, already in the client dataset's packed form, so
// opening a dataset adopts them without converting each value again.
#pragma once

#include "db/record_store.h"
#include "rtl/variant.h"

class TDataPacket {
public:
    TDataPacket() = default;
    explicit TDataPacket(std::vector<TPacketColumn> columns) : store_(std::move(columns)) {}

    const std::vector<TPacketColumn>& Columns() const { return store_.Columns(); }
    size_t RowCount() const { return store_.RowCount(); }

    // Cells of one row in column order; a value of another type is converted to the
    // column's (an integer into a float column), a value that does not fit raises.
    void BeginRow() { store_.BeginRecord(); }
    void AddNull() { store_.PutNull(); }
    void AddInteger(int64_t value) { store_.PutInteger(value); }
    void AddFloat(double value) { store_.PutFloat(value); }
    void AddDateTime(TDateTime value) { store_.PutFloat(value.Val); }
    void AddAnsiText(std::string_view text) { store_.PutBytes(text); }
    void AddUtf8Text(std::string_view text) { store_.PutUtf8Text(text); }
    void AddBlob(std::string_view bytes) { store_.PutBytes(bytes); }
    void AddVariant(const Variant& value);
    void EndRow() { store_.EndRecord(); }
    void AddRow(std::initializer_list<Variant> cells);

    // Null for a cell without a value; typed by the column.
    Variant Value(size_t row, size_t column) const;

    RecordStore& Store() { return store_; }

private:
    RecordStore store_;
};
