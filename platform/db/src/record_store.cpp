/*
 * Packs records into large chunks of memory and reads single cells back from them. A record is a
 * four-byte tag, a null bitmap, the fixed-width cells at offsets set by the constructor, and then
 * the variable cells, each a length followed by its bytes. Records are built in scratch_:
 * BeginRecord, one Put call per column in column order, then EndRecord, which stores the bytes and
 * adds a row. Encode does the same from ready cells but leaves it to InsertRow to make the record
 * a row. Both ways share scratch_ and nextColumn_, so they must not be interleaved.
 */
#include "db/record_store.h"

#include "rtl/exceptions.h"
#include "rtl/sysutils.h"

#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kTagBytes = 4;
constexpr uint32_t kChunkBytes = 1u << 20;

// Zero stands for variable width. A fixed-width type added here also needs handling in CellKindOf,
// Cell and putFixed, which must agree on its size and kind.
uint32_t fixedWidth(TFieldType type)
{
    switch (type) {
    case ftSmallint: return 2;
    case ftInteger: return 4;
    case ftBoolean: return 1;
    case ftFloat:
    case ftDateTime: return 8;
    default: return 0;
    }
}

const uint8_t* readVarint(const uint8_t* p, uint64_t& value)
{
    value = 0;
    // Seven bits per byte, lowest first, with the top bit set while more follow: bytes AC 02 give
    // 0x2C + (2 << 7) = 300.
    for (int shift = 0;; shift += 7) {
        uint8_t b = *p++;
        value |= static_cast<uint64_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) return p;
    }
}

void writeVarint(std::vector<uint8_t>& out, uint64_t value)
{
    while (value >= 0x80) {
        out.push_back(static_cast<uint8_t>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<uint8_t>(value));
}

bool isAscii(std::string_view text)
{
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

[[noreturn]] void raiseColumn(const TPacketColumn& column, std::u16string_view what)
{
    throw EDatabaseError(u"La columna '" + column.Name + u"' no admite " + UnicodeString(what));
}

}  // namespace

FieldCell::Kind CellKindOf(TFieldType type)
{
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftBoolean: return FieldCell::Int;
    case ftFloat:
    case ftDateTime: return FieldCell::Real;
    default: return FieldCell::Bytes;
    }
}

RecordStore::RecordStore(std::vector<TPacketColumn> columns) : columns_(std::move(columns))
{
    // Rounded up to whole bytes: 8 columns take 1, 9 take 2.
    bitmapBytes_ = static_cast<uint32_t>((columns_.size() + 7) / 8);
    uint32_t offset = kTagBytes + bitmapBytes_;
    uint32_t variables = 0;
    for (const TPacketColumn& c : columns_) {
        uint32_t width = fixedWidth(c.DataType);
        bool variable = width == 0;
        // For a variable column the offset member holds its ordinal among the variable ones.
        // Integer, string, smallint with a one-byte bitmap give offset 5, ordinal 0 and offset 9,
        // and fixedEnd_ becomes 11.
        slots_.push_back(
            {c.DataType, CellKindOf(c.DataType), variable ? variables++ : offset, variable});
        offset += width;
    }
    fixedEnd_ = offset;
}

int RecordStore::ColumnIndex(std::u16string_view name) const
{
    for (size_t i = 0; i < columns_.size(); ++i)
        if (SameText(columns_[i].Name, name)) return static_cast<int>(i);
    return -1;
}

const uint8_t* RecordStore::record(Location at) const
{
    // The upper 32 bits of a Location pick the chunk, the lower 32 the byte within it.
    return chunks_[at >> 32].get() + (at & 0xFFFFFFFFu);
}

uint8_t* RecordStore::record(Location at)
{
    return chunks_[at >> 32].get() + (at & 0xFFFFFFFFu);
}

RecordStore::Location RecordStore::append(const uint8_t* data, size_t size)
{
    // A record never spans two chunks; what is left of the old one stays unused. A record above 1
    // MiB gets a chunk of its own size. Existing chunks do not move, so earlier Locations stay
    // valid.
    if (chunks_.empty() || used_ + size > chunkSizes_.back()) {
        uint32_t capacity = size > kChunkBytes ? static_cast<uint32_t>(size) : kChunkBytes;
        chunks_.push_back(std::make_unique_for_overwrite<uint8_t[]>(capacity));  // written before read
        chunkSizes_.push_back(capacity);
        used_ = 0;
    }
    Location at = (static_cast<Location>(chunks_.size() - 1) << 32) | used_;
    std::memcpy(chunks_.back().get() + used_, data, size);
    used_ += static_cast<uint32_t>(size);
    return at;
}

size_t RecordStore::BytesHeld() const
{
    size_t total = 0;
    for (uint32_t s : chunkSizes_) total += s;
    return total;
}

bool RecordStore::CellIsNull(Location at, size_t column) const
{
    const uint8_t* rec = record(at);
    // Column 10 is bit 2 of the second bitmap byte; a set bit means null.
    return (rec[kTagBytes + column / 8] >> (column % 8)) & 1;
}

const uint8_t* RecordStore::variableCell(const uint8_t* rec, uint32_t ordinal, uint64_t& length) const
{
    const uint8_t* p = rec + fixedEnd_;
    // Variable cells have no stored offsets, so the earlier ones are skipped by their lengths, and
    // later columns cost more to read.
    for (uint32_t k = 0; k < ordinal; ++k) {
        p = readVarint(p, length);
        p += length;
    }
    return readVarint(p, length);
}

FieldCell RecordStore::Cell(Location at, size_t column) const
{
    if (CellIsNull(at, column)) return FieldCell{};
    const uint8_t* rec = record(at);
    const ColumnSlot& slot = slots_[column];
    if (slot.variable) {
        uint64_t length = 0;
        const uint8_t* p = variableCell(rec, slot.offset, length);
        return FieldCell::ofBytes(std::string(reinterpret_cast<const char*>(p), length));
    }
    const uint8_t* p = rec + slot.offset;
    switch (slot.type) {
    case ftSmallint: {
        int16_t v;
        std::memcpy(&v, p, 2);
        return FieldCell::ofInt(v);
    }
    case ftInteger: {
        int32_t v;
        std::memcpy(&v, p, 4);
        return FieldCell::ofInt(v);
    }
    case ftBoolean: return FieldCell::ofInt(*p);
    default: {
        double v;
        std::memcpy(&v, p, 8);
        return FieldCell::ofReal(v);
    }
    }
}

uint32_t RecordStore::Tag(Location at) const
{
    uint32_t tag;
    // Copied with memcpy because records are packed without padding and the tag may be unaligned.
    std::memcpy(&tag, record(at), kTagBytes);
    return tag;
}

void RecordStore::SetTag(Location at, uint32_t tag)
{
    std::memcpy(record(at), &tag, kTagBytes);
}

void RecordStore::BeginRecord()
{
    // Zeros the tag, bitmap and fixed area, so columns start as not null and variable cells can be
    // appended behind.
    scratch_.assign(fixedEnd_, 0);
    nextColumn_ = 0;
}

const RecordStore::ColumnSlot& RecordStore::nextSlot()
{
    if (nextColumn_ >= slots_.size())
        throw EDatabaseError(u"El registro tiene más valores que columnas tiene el paquete de datos");
    return slots_[nextColumn_];
}

void RecordStore::checkComplete() const
{
    if (nextColumn_ != slots_.size())
        throw EDatabaseError(u"El registro tiene menos valores que columnas tiene el paquete de datos");
}

void RecordStore::PutNull()
{
    const ColumnSlot& slot = nextSlot();
    scratch_[kTagBytes + nextColumn_ / 8] |= static_cast<uint8_t>(1u << (nextColumn_ % 8));
    // A null still writes a zero length, otherwise variableCell would miscount the cells that
    // follow.
    if (slot.variable) writeVarint(scratch_, 0);
    ++nextColumn_;
}

void RecordStore::putFixed(const ColumnSlot& slot, const FieldCell& cell)
{
    uint8_t* p = scratch_.data() + slot.offset;
    const TPacketColumn& column = columns_[nextColumn_];
    if (slot.kind == FieldCell::Real) {
        double v = cell.kind == FieldCell::Int ? static_cast<double>(cell.i) : cell.r;
        std::memcpy(p, &v, 8);
        return;
    }
    int64_t v = cell.i;
    if (cell.kind == FieldCell::Real) {
        // Unlike convertCell, this refuses fractions: 3.0 is stored as 3, 2.5 raises.
        if (!(std::fabs(cell.r) < 9.2e18) || std::nearbyint(cell.r) != cell.r)
            raiseColumn(column, u"el valor " + FloatToStr(cell.r));
        v = static_cast<int64_t>(cell.r);
    }
    if (slot.type == ftSmallint) {
        if (v < INT16_MIN || v > INT16_MAX) raiseColumn(column, u"el valor " + IntToStr(v));
        int16_t s = static_cast<int16_t>(v);
        std::memcpy(p, &s, 2);
    } else if (slot.type == ftInteger) {
        if (v < INT32_MIN || v > INT32_MAX) raiseColumn(column, u"el valor " + IntToStr(v));
        int32_t s = static_cast<int32_t>(v);
        std::memcpy(p, &s, 4);
    } else {
        *p = v != 0;
    }
}

void RecordStore::putVariable(std::string_view bytes)
{
    writeVarint(scratch_, bytes.size());
    scratch_.insert(scratch_.end(), bytes.begin(), bytes.end());
}

void RecordStore::PutInteger(int64_t value)
{
    const ColumnSlot& slot = nextSlot();
    if (slot.variable) raiseColumn(columns_[nextColumn_], u"un número");
    putFixed(slot, FieldCell::ofInt(value));
    ++nextColumn_;
}

void RecordStore::PutFloat(double value)
{
    const ColumnSlot& slot = nextSlot();
    if (slot.variable) raiseColumn(columns_[nextColumn_], u"un número");
    putFixed(slot, FieldCell::ofReal(value));
    ++nextColumn_;
}

void RecordStore::PutBytes(std::string_view value)
{
    const ColumnSlot& slot = nextSlot();
    if (!slot.variable) raiseColumn(columns_[nextColumn_], u"un texto");
    putVariable(value);
    ++nextColumn_;
}

void RecordStore::PutUtf8Text(std::string_view utf8)
{
    // ASCII bytes are the same in both encodings, so the conversion is skipped.
    if (isAscii(utf8)) {
        PutBytes(utf8);
        return;
    }
    PutBytes(Utf8ToAnsi(utf8));
}

RecordStore::Location RecordStore::EndRecord()
{
    // Checked before append, so a short record leaves neither bytes nor a row behind.
    checkComplete();
    Location at = append(scratch_.data(), scratch_.size());
    rows_.push_back(at);
    return at;
}

RecordStore::Location RecordStore::Encode(const std::vector<const FieldCell*>& cells, uint32_t tag)
{
    BeginRecord();
    for (const FieldCell* cell : cells) {
        if (!cell || cell->isNull()) {
            PutNull();
            continue;
        }
        const ColumnSlot& slot = nextSlot();
        if (slot.variable) {
            // Numbers headed for a variable column are turned into text here, where PutInteger and
            // PutFloat would raise.
            FieldCell text = convertCell(*cell, FieldCell::Bytes);
            putVariable(text.bytes);
        } else {
            if (cell->kind == FieldCell::Bytes) raiseColumn(columns_[nextColumn_], u"un texto");
            putFixed(slot, *cell);
        }
        ++nextColumn_;
    }
    checkComplete();
    // BeginRecord left the tag at zero; the real one goes in before the bytes are copied to a
    // chunk.
    std::memcpy(scratch_.data(), &tag, kTagBytes);
    return append(scratch_.data(), scratch_.size());
}

void RecordStore::InsertRow(size_t at, Location rec)
{
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at), rec);
}

void RecordStore::RemoveRow(size_t row)
{
    // Just the row entry goes; the record's bytes stay in their chunk and its Location can still
    // be read.
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(row));
}
