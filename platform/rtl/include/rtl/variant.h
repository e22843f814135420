// Variants: the typed values of the platform, with arrays of variants and byte blocks.
#pragma once

#include "rtl/datetime.h"
#include "rtl/ustring.h"

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

using TVarType = uint16_t;

constexpr TVarType varEmpty = 0x0000;
constexpr TVarType varNull = 0x0001;
constexpr TVarType varSmallint = 0x0002;
constexpr TVarType varInteger = 0x0003;
constexpr TVarType varDouble = 0x0005;
constexpr TVarType varDate = 0x0007;
constexpr TVarType varOleStr = 0x0008;  // automation string
constexpr TVarType varBoolean = 0x000B;
constexpr TVarType varVariant = 0x000C;
constexpr TVarType varByte = 0x0011;
constexpr TVarType varInt64 = 0x0014;
constexpr TVarType varUString = 0x0102;  // the platform's own text
constexpr TVarType varTypeMask = 0x0FFF;
constexpr TVarType varArray = 0x2000;

class Variant;

struct VarArrayData {
    int LowBound = 0;
    std::vector<Variant> Items;
};

using ByteBlock = std::vector<uint8_t>;

class Variant {
public:
    Variant() = default;  // empty
    Variant(int16_t v) : value_(v) {}
    Variant(int32_t v) : value_(v) {}
    Variant(int64_t v) : value_(v) {}
    Variant(double v) : value_(v) {}
    Variant(bool v) : value_(v) {}
    Variant(TDateTime v) : value_(v) {}
    Variant(UnicodeString v) : value_(Text{std::move(v), false}) {}
    Variant(const char16_t* v) : value_(Text{v ? UnicodeString(v) : UnicodeString(), false}) {}
    Variant(ByteBlock v) : value_(std::move(v)) {}

    static Variant Null();
    static Variant OleStr(UnicodeString v);             // text typed as an automation string
    static Variant Array(int lowBound, int highBound);  // elements start empty

    TVarType Type() const;
    bool IsEmpty() const { return std::holds_alternative<std::monostate>(value_); }
    bool IsNull() const { return std::holds_alternative<NullTag>(value_); }
    bool IsArray() const { return std::holds_alternative<std::shared_ptr<VarArrayData>>(value_); }

    // Arrays keep value semantics: a copy of a variant is a copy of its elements.
    Variant(const Variant& other);
    Variant& operator=(const Variant& other);
    Variant(Variant&&) noexcept = default;
    Variant& operator=(Variant&&) noexcept = default;

    // Element access of a one-dimensional array; EVariantBadIndexError outside the bounds,
    // EVariantError when this is no array.
    int LowBound() const;
    int HighBound() const;
    const Variant& operator[](int index) const;
    Variant& operator[](int index);

    // Conversions with the platform's rules; EVariantTypeCastError when there is none.
    // Null and empty read as 0, 0.0, false and the empty text.
    UnicodeString AsString() const;
    int32_t AsInteger() const;
    int64_t AsInt64() const;
    double AsFloat() const;
    bool AsBoolean() const;
    TDateTime AsDateTime() const;
    const ByteBlock& AsBytes() const;  // EVariantTypeCastError unless a byte block

    friend bool operator==(const Variant& a, const Variant& b);

private:
    struct NullTag {
        bool operator==(const NullTag&) const = default;
    };
    struct Text {
        UnicodeString Value;
        bool Ole = false;
        bool operator==(const Text& o) const { return Value == o.Value; }
    };
    using Storage = std::variant<std::monostate, NullTag, int16_t, int32_t, int64_t, double, bool,
                                 TDateTime, Text, ByteBlock, std::shared_ptr<VarArrayData>>;
    Storage value_;

    const VarArrayData& array() const;
    VarArrayData& array();
};

TVarType VarType(const Variant& v);
bool VarIsNull(const Variant& v);
bool VarIsEmpty(const Variant& v);
// True for arrays of variants and for byte blocks (varArray | varByte), whose bounds are
// 0 to size - 1; element access by [] is for arrays of variants only.
bool VarIsArray(const Variant& v);
// Converts to the type code given (varSmallint, varInteger, varDouble, varDate, varBoolean,
// varUString, varOleStr, varNull, varEmpty). A text that is no value of that type, or a
// number outside the target's range, raises EVariantTypeCastError.
Variant VarCast(const Variant& v, TVarType type);
// Bounds as [low, high]; only one dimension is needed here. varVariant elements.
Variant VarArrayCreate(int lowBound, int highBound, TVarType elementType = varVariant);
int VarArrayLowBound(const Variant& v, int dim = 1);
int VarArrayHighBound(const Variant& v, int dim = 1);
UnicodeString VarToStr(const Variant& v);
