#pragma once
// Byte-level writing and reading of the wire's scalars and values (see protocol.h).

#include "wire/value.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace wire {

class Writer {
public:
    void u8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void u16(std::uint16_t v);
    void u32(std::uint32_t v);
    void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void f64(double v);
    void varint(std::uint64_t v);
    void raw(const void* data, std::size_t size);
    void text(std::string_view v);
    void value(const Value& v);

    std::size_t size() const { return out_.size(); }
    void patchU32(std::size_t offset, std::uint32_t v);
    void setBits(std::size_t offset, std::uint8_t mask)
    {
        out_[offset] = static_cast<char>(static_cast<std::uint8_t>(out_[offset]) | mask);
    }
    const std::string& bytes() const { return out_; }
    void truncate(std::size_t size) { out_.resize(size); }
    std::string take() { return std::move(out_); }

private:
    std::string out_;
};

// Reads from a buffer it does not own; every read checks the bytes left and throws
// ProtocolError rather than read past the end or trust a length it cannot cover.
class Reader {
public:
    explicit Reader(std::string_view data) : data_(data) {}

    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    double f64();
    std::uint64_t varint();
    std::string_view raw(std::size_t size);
    std::string text();
    Value value() { return value(0); }
    // A count of items, each at least minItemSize bytes long: never more than the bytes left.
    std::uint32_t count(std::size_t minItemSize);

    std::size_t remaining() const { return data_.size() - pos_; }
    void expectEnd() const;

private:
    Value value(int depth);
    void need(std::size_t size) const;

    std::string_view data_;
    std::size_t pos_ = 0;
};

}  // namespace wire
