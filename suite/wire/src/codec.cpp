/*
 * Turns scalars, texts and tagged values into the wire's bytes and back. Writer appends to one
 * string, while Reader walks a received body with pos_ and checks the bytes left before it takes
 * any, so a short message ends in ProtocolError. The two value methods mirror each other: a change
 * to the order or width of a field in one needs the same change in the other.
 */
#include "wire/codec.h"

#include "wire/errors.h"
#include "wire/protocol.h"

#include <bit>
#include <cstring>

namespace wire {
namespace {

// Copies the value's bytes in the machine's own order, which the assertion pins to little-endian:
// 0x01020304 goes out as 04 03 02 01.
template <typename T>
void putLittle(std::string& out, T v)
{
    static_assert(std::endian::native == std::endian::little, "the wire is little-endian");
    char bytes[sizeof(T)];
    std::memcpy(bytes, &v, sizeof(T));
    out.append(bytes, sizeof(T));
}

}  // namespace

void Writer::u16(std::uint16_t v)
{
    putLittle(out_, v);
}
void Writer::u32(std::uint32_t v)
{
    putLittle(out_, v);
}
void Writer::f64(double v)
{
    putLittle(out_, v);
}

// Seven bits per byte, lowest first, with the high bit set on all but the last: 300 becomes AC 02,
// and 0 still takes one byte.
void Writer::varint(std::uint64_t v)
{
    while (v >= 0x80) {
        out_.push_back(static_cast<char>((v & 0x7F) | 0x80));
        v >>= 7;
    }
    out_.push_back(static_cast<char>(v));
}

void Writer::raw(const void* data, std::size_t size)
{
    out_.append(static_cast<const char*>(data), size);
}

void Writer::text(std::string_view v)
{
    u32(static_cast<std::uint32_t>(v.size()));
    out_.append(v.data(), v.size());
}

// Overwrites four bytes already written, for a number known only later. The caller must have put a
// placeholder there, with offset + 4 within the output.
void Writer::patchU32(std::size_t offset, std::uint32_t v)
{
    std::memcpy(out_.data() + offset, &v, sizeof v);
}

void Writer::value(const Value& v)
{
    // The tag is the index of the variant's alternative, so reordering the alternatives in Value
    // changes the wire format.
    u8(static_cast<std::uint8_t>(v.type()));
    switch (v.type()) {
    case ValueType::Empty:
    case ValueType::Null: return;
    case ValueType::Bool: u8(v.asBool() ? 1 : 0); return;
    // The tag comes from the stored type, so narrowing the 64-bit reading loses nothing.
    case ValueType::Int16: i16(static_cast<std::int16_t>(v.asInteger())); return;
    case ValueType::Int32: i32(static_cast<std::int32_t>(v.asInteger())); return;
    case ValueType::Double:
    case ValueType::Date: f64(v.asDouble()); return;
    case ValueType::Text: text(v.asText()); return;
    case ValueType::Blob: {
        const auto& b = v.asBlob();
        u32(static_cast<std::uint32_t>(b.size()));
        raw(b.data(), b.size());
        return;
    }
    case ValueType::Array: {
        const auto& a = v.asArray();
        i32(a.lowBound);
        u32(static_cast<std::uint32_t>(a.items.size()));
        for (const auto& item : a.items) value(item);
        return;
    }
    }
}

void Reader::need(std::size_t size) const
{
    // Compares with what is left instead of adding to pos_, so a huge claimed size cannot wrap
    // around.
    if (size > remaining())
        throw ProtocolError("Mensaje truncado: faltan " + std::to_string(size - remaining()) +
                            " bytes");
}

std::uint8_t Reader::u8()
{
    need(1);
    return static_cast<std::uint8_t>(data_[pos_++]);
}

std::uint16_t Reader::u16()
{
    need(2);
    std::uint16_t v;
    // pos_ may be at any alignment, hence a copy and not a cast pointer.
    std::memcpy(&v, data_.data() + pos_, 2);
    pos_ += 2;
    return v;
}

std::uint32_t Reader::u32()
{
    need(4);
    std::uint32_t v;
    std::memcpy(&v, data_.data() + pos_, 4);
    pos_ += 4;
    return v;
}

double Reader::f64()
{
    need(8);
    double v;
    std::memcpy(&v, data_.data() + pos_, 8);
    pos_ += 8;
    return v;
}

std::uint64_t Reader::varint()
{
    std::uint64_t v = 0;
    // Ten bytes at most, with shifts 0 to 63; a tenth byte that still announces another is
    // refused. AC 02 gives 44 + (2 << 7) = 300.
    for (int shift = 0; shift < 64; shift += 7) {
        const std::uint8_t b = u8();
        v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
        if ((b & 0x80) == 0) return v;
    }
    throw ProtocolError("Entero variable demasiado largo");
}

std::string_view Reader::raw(std::size_t size)
{
    need(size);
    auto out = data_.substr(pos_, size);
    pos_ += size;
    return out;
}

std::string Reader::text()
{
    const std::uint32_t size = u32();
    return std::string(raw(size));
}

// Lets a caller reserve for n items without trusting the claim. Dividing avoids an overflowing
// product: with 100 bytes left and items of at least 4, up to 25 pass. A minItemSize of 0 turns
// the check off.
std::uint32_t Reader::count(std::size_t minItemSize)
{
    const std::uint32_t n = u32();
    if (minItemSize > 0 && n > remaining() / minItemSize)
        throw ProtocolError("Cantidad de elementos (" + std::to_string(n) +
                            ") mayor que los datos recibidos");
    return n;
}

void Reader::expectEnd() const
{
    if (remaining() != 0)
        throw ProtocolError("Mensaje con " + std::to_string(remaining()) + " bytes de más");
}

Value Reader::value(int depth)
{
    const std::uint8_t tag = u8();
    switch (static_cast<ValueType>(tag)) {
    case ValueType::Empty: return Value();
    case ValueType::Null: return Value::null();
    case ValueType::Bool: {
        const std::uint8_t b = u8();
        if (b > 1) throw ProtocolError("Valor lógico no válido");
        return Value(b == 1);
    }
    case ValueType::Int16: return Value(i16());
    case ValueType::Int32: return Value(i32());
    case ValueType::Double: return Value(f64());
    case ValueType::Date: {
        const double days = f64();
        if (!validDateDays(days)) throw ProtocolError("Valor no válido: " + dateOutOfRange(days));
        return Value::date(days);
    }
    case ValueType::Text: return Value(text());
    case ValueType::Blob: {
        auto bytes = raw(u32());
        return Value(Blob(bytes.begin(), bytes.end()));
    }
    case ValueType::Array: {
        // Starting from depth 0, arrays at depths 0 to 7 are read and one at depth 8 is refused,
        // which bounds the recursion.
        if (depth >= kMaxNesting) throw ProtocolError("Arreglos anidados en exceso");
        const std::int32_t low = i32();
        // The smallest item is a lone tag byte (Empty or Null), hence 1. The item limit is still
        // needed because a Value in memory is larger than that byte.
        const std::uint32_t n = count(1);
        if (n > kMaxArrayItems) throw ProtocolError("Arreglo con demasiados elementos");
        Array array{low, {}};
        array.items.reserve(n);
        for (std::uint32_t i = 0; i < n; ++i) array.items.push_back(value(depth + 1));
        return Value(std::move(array));
    }
    }
    // Reached by tags outside ValueType, such as 10, since every known one returns or throws
    // above.
    throw ProtocolError("Tipo de valor desconocido: " + std::to_string(tag));
}

}  // namespace wire
