// Enumerations and small value types shared by fields, parameters and datasets.
#pragma once

#include <cstdint>
#include <initializer_list>

// Unscoped on purpose: the suite's code names these values bare (dsEdit, pfInKey, ...).
enum TFieldType : uint8_t {
    ftUnknown,
    ftSmallint,
    ftInteger,
    ftFloat,
    ftDateTime,
    ftString,     // variable width, at most Size characters
    ftFixedChar,  // fixed width of Size characters
    ftBlob,
    ftBoolean,
};

enum TFieldKind : uint8_t { fkData, fkCalculated };

enum TDataSetState : uint8_t { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields };

enum TProviderFlag : uint8_t { pfInUpdate, pfInWhere, pfInKey, pfHidden };

enum TLocateOption : uint8_t { loCaseInsensitive, loPartialKey };

enum TParamType : uint8_t { ptUnknown, ptInput, ptOutput };

enum TUpdateKind : uint8_t { ukModify, ukInsert, ukDelete };

// A set of enumeration values, as the class library's set types.
template <class E>
class TFlagSet {
public:
    constexpr TFlagSet() = default;
    constexpr TFlagSet(std::initializer_list<E> values)
    {
        for (E v : values) bits_ |= bit(v);
    }
    static constexpr TFlagSet FromBits(uint32_t bits)
    {
        TFlagSet s;
        s.bits_ = bits;
        return s;
    }

    constexpr bool Contains(E v) const { return (bits_ & bit(v)) != 0; }
    constexpr TFlagSet& Include(E v)
    {
        bits_ |= bit(v);
        return *this;
    }
    constexpr TFlagSet& Exclude(E v)
    {
        bits_ &= ~bit(v);
        return *this;
    }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr uint32_t Bits() const { return bits_; }
    friend constexpr bool operator==(TFlagSet a, TFlagSet b) = default;

private:
    static constexpr uint32_t bit(E v) { return 1u << static_cast<unsigned>(v); }
    uint32_t bits_ = 0;
};

using TProviderFlags = TFlagSet<TProviderFlag>;
using TLocateOptions = TFlagSet<TLocateOption>;
