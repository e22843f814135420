/*
 * Holds a value whose type is chosen at run time, and converts, compares and indexes it. The
 * reading methods inspect the alternative stored in value_ and either convert it or throw an error
 * naming the source and wanted types; VarCast picks one of them by type code and wraps the result
 * in a new variant. Arrays of variants sit behind a shared pointer, yet copying duplicates the
 * elements, so changing a copy leaves the source alone. Byte blocks are a separate alternative:
 * they have bounds and are read whole, but cannot be indexed.
 */
#include "rtl/variant.h"

#include "rtl/exceptions.h"
#include "rtl/sysutils.h"

#include <cmath>
#include <optional>

namespace {

UnicodeString typeName(TVarType type)
{
    switch (type) {
    case varEmpty: return u"Empty";
    case varNull: return u"Null";
    case varSmallint: return u"Smallint";
    case varInteger: return u"Integer";
    case varDouble: return u"Double";
    case varDate: return u"Date";
    case varOleStr: return u"OleStr";
    case varBoolean: return u"Boolean";
    case varVariant: return u"Variant";
    case varByte: return u"Byte";
    case varInt64: return u"Int64";
    case varUString: return u"UnicodeString";
    case varArray | varVariant: return u"Array of Variant";
    case varArray | varByte: return u"Array of Byte";
    default: return u"$" + IntToStr(type);
    }
}

EVariantTypeCastError castError(TVarType from, TVarType to)
{
    return EVariantTypeCastError(u"No se pudo convertir una variante de tipo (" + typeName(from) +
                                 u") al tipo (" + typeName(to) + u")");
}

// Runs a conversion and, when it fails, reports the type that was really asked for.
template <typename F>
auto castAs(const Variant& v, TVarType target, F convert) -> decltype(convert())
{
    // AsBoolean on the text "abc" fails inside AsFloat with an error that names Double; catching
    // it here lets the caller see Boolean instead. Other exception types pass through unchanged.
    try {
        return convert();
    } catch (const EVariantTypeCastError&) {
        throw castError(v.Type(), target);
    }
}

// Both limits are inclusive and are tested after rounding. For Smallint, 32766.5 rounds to 32766
// and passes, while 32767.5 rounds to 32768 and throws.
int64_t rangedInteger(const Variant& v, TVarType target, int64_t low, int64_t high)
{
    const int64_t n = castAs(v, target, [&v] { return v.AsInt64(); });
    if (n < low || n > high) throw castError(v.Type(), target);
    return n;
}

// Automation rounds to the nearest integer with ties to even, and so does the default
// floating-point rounding mode that nearbyint uses.
std::optional<int64_t> roundToInt64(double d)
{
    const double r = std::nearbyint(d);
    // The upper bound is exclusive because 2^63 is representable as a double but does not fit
    // int64_t. Writing the test as a negated range also rejects NaN, whose comparisons are all
    // false; casting either value would be undefined.
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) return std::nullopt;
    return int64_t(r);
}

// Booleans, dates and doubles give no value here, which keeps numericEqual from treating True as a
// number.
template <typename Storage>
std::optional<int64_t> integralValue(const Storage& s)
{
    if (auto p = std::get_if<int16_t>(&s)) return *p;
    if (auto p = std::get_if<int32_t>(&s)) return *p;
    if (auto p = std::get_if<int64_t>(&s)) return *p;
    return std::nullopt;
}

// True counts as -1, the Automation convention. A 64-bit integer beyond 2^53 may lose its low
// digits on the way to double, so callers that need exact integers try integralValue first.
template <typename Storage>
std::optional<double> floatingValue(const Storage& s)
{
    if (auto p = std::get_if<double>(&s)) return *p;
    if (auto p = std::get_if<TDateTime>(&s)) return p->Val;
    if (auto p = std::get_if<bool>(&s)) return *p ? -1.0 : 0.0;
    if (auto i = integralValue(s)) return double(*i);
    return std::nullopt;
}

// The comparison ends in integers because widening the integer would blur it: 9007199254740993
// becomes 9007199254740992.0 as a double and would match that value wrongly. The check on
// double(*r) rejects fractions: 2.5 rounds to 2, and 2.0 differs from 2.5.
bool integerEqualsDouble(int64_t i, double d)
{
    const auto r = roundToInt64(d);
    return r && double(*r) == d && *r == i;
}

// An empty result means the two are not both plain numbers and operator== must decide by other
// means; false is already a final answer.
template <typename Storage>
std::optional<bool> numericEqual(const Storage& a, const Storage& b)
{
    const auto ia = integralValue(a), ib = integralValue(b);
    const auto* da = std::get_if<double>(&a);
    const auto* db = std::get_if<double>(&b);
    if (ia && ib) return *ia == *ib;
    if (ia && db) return integerEqualsDouble(*ia, *db);
    if (da && ib) return integerEqualsDouble(*ib, *da);
    if (da && db) return *da == *db;
    return std::nullopt;
}

// The noreturn mark lets both array() overloads end on this call without returning a value.
[[noreturn]] void throwNoArray()
{
    throw EVariantError(u"La variante no es una matriz");
}

// Arrays here have a single dimension, numbered from 1.
void checkDimension(int dim)
{
    if (dim != 1)
        throw EVariantBadIndexError(u"Dimensión de matriz no válida (" + IntToStr(dim) + u")");
}

}  // namespace

// Null and Empty are distinct states. Both read as zero, false or empty text through the As
// methods, but VarCast converts Empty and refuses Null for value types.
Variant Variant::Null()
{
    Variant v;
    v.value_ = NullTag{};
    return v;
}

Variant Variant::OleStr(UnicodeString text)
{
    Variant v;
    v.value_ = Text{std::move(text), true};
    return v;
}

Variant Variant::Array(int lowBound, int highBound)
{
    // A high bound one below the low bound describes an empty array: 1..0 is accepted with no
    // items, 1..-1 throws.
    if (highBound < lowBound - 1) {
        throw EVariantError(u"Límites de matriz no válidos (" + IntToStr(lowBound) + u".." +
                            IntToStr(highBound) + u")");
    }
    auto data = std::make_shared<VarArrayData>();
    data->LowBound = lowBound;
    // The count is computed in 64 bits, since bounds such as -2000000000..2000000000 would
    // overflow an int.
    data->Items.resize(size_t(int64_t(highBound) - lowBound + 1));
    Variant v;
    v.value_ = std::move(data);
    return v;
}

// Copying value_ first shares the other variant's array, so the pointer is then replaced by a
// fresh duplicate. Nested arrays are duplicated too, because copying the items runs this
// constructor for each.
Variant::Variant(const Variant& other) : value_(other.value_)
{
    if (auto p = std::get_if<std::shared_ptr<VarArrayData>>(&value_)) {
        *p = std::make_shared<VarArrayData>(**p);
    }
}

Variant& Variant::operator=(const Variant& other)
{
    // Copy first: `other` may be an element of this very array.
    Variant copy(other);
    // In v = v[0] this move releases the old array and the element `other` refers to, so `other`
    // must not be read afterwards. If making the copy throws, this line is not reached and the old
    // value stays.
    value_ = std::move(copy.value_);
    return *this;
}

TVarType Variant::Type() const
{
    struct Visitor {
        TVarType operator()(std::monostate) const { return varEmpty; }
        TVarType operator()(NullTag) const { return varNull; }
        TVarType operator()(int16_t) const { return varSmallint; }
        TVarType operator()(int32_t) const { return varInteger; }
        TVarType operator()(int64_t) const { return varInt64; }
        TVarType operator()(double) const { return varDouble; }
        TVarType operator()(bool) const { return varBoolean; }
        TVarType operator()(TDateTime) const { return varDate; }
        TVarType operator()(const Text& t) const { return t.Ole ? varOleStr : varUString; }
        TVarType operator()(const ByteBlock&) const { return varArray | varByte; }
        TVarType operator()(const std::shared_ptr<VarArrayData>&) const
        {
            return varArray | varVariant;
        }
    };
    return std::visit(Visitor{}, value_);
}

// Accepts only arrays of variants. A byte block throws here, which is why LowBound and HighBound
// test for one before calling it.
const VarArrayData& Variant::array() const
{
    if (auto p = std::get_if<std::shared_ptr<VarArrayData>>(&value_)) return **p;
    throwNoArray();
}

VarArrayData& Variant::array()
{
    if (auto p = std::get_if<std::shared_ptr<VarArrayData>>(&value_)) return **p;
    throwNoArray();
}

int Variant::LowBound() const
{
    if (std::holds_alternative<ByteBlock>(value_)) return 0;
    return array().LowBound;
}

int Variant::HighBound() const
{
    if (auto bytes = std::get_if<ByteBlock>(&value_)) return int(bytes->size()) - 1;
    const VarArrayData& data = array();
    // Three items from low bound 1 give 3. An empty array gives one less than its low bound, so a
    // loop from low to high does not run.
    return data.LowBound + int(data.Items.size()) - 1;
}

const Variant& Variant::operator[](int index) const
{
    const VarArrayData& data = array();
    // Widening before subtracting keeps a large index with a negative low bound from overflowing.
    // With low bound 5, index 5 gives offset 0 and index 4 gives -1, which throws.
    const int64_t offset = int64_t(index) - data.LowBound;
    if (offset < 0 || offset >= int64_t(data.Items.size())) {
        throw EVariantBadIndexError(u"Índice de matriz fuera de los límites (" + IntToStr(index) +
                                    u")");
    }
    return data.Items[size_t(offset)];
}

Variant& Variant::operator[](int index)
{
    // Reuses the const overload's bounds check. Removing const is valid because this object is
    // itself not const.
    return const_cast<Variant&>(static_cast<const Variant&>(*this)[index]);
}

UnicodeString Variant::AsString() const
{
    if (IsEmpty() || IsNull()) return {};
    if (auto t = std::get_if<Text>(&value_)) return t->Value;
    if (auto b = std::get_if<bool>(&value_)) return *b ? u"True" : u"False";
    if (auto d = std::get_if<double>(&value_)) return FloatToStr(*d);
    if (auto d = std::get_if<TDateTime>(&value_)) return DateTimeToStr(*d);
    if (auto i = integralValue(value_)) return IntToStr(*i);
    throw castError(Type(), varUString);
}

int64_t Variant::AsInt64() const
{
    if (IsEmpty() || IsNull()) return 0;
    if (auto t = std::get_if<Text>(&value_)) {
        int64_t n = 0;
        if (TryStrToInt64(t->Value, n)) return n;
        throw castError(Type(), varInt64);
    }
    // Integers are returned before the floating path so that large 64-bit values stay exact. Only
    // doubles, dates and booleans go on to be rounded.
    if (auto i = integralValue(value_)) return *i;
    if (auto f = floatingValue(value_)) {
        // NaN or a value outside the 64-bit range yields nothing and falls through to the cast
        // error.
        if (auto r = roundToInt64(*f)) return *r;
    }
    throw castError(Type(), varInt64);
}

int32_t Variant::AsInteger() const
{
    return int32_t(rangedInteger(*this, varInteger, INT32_MIN, INT32_MAX));
}

double Variant::AsFloat() const
{
    if (IsEmpty() || IsNull()) return 0.0;
    if (auto t = std::get_if<Text>(&value_)) {
        double d = 0;
        if (TryStrToFloat(t->Value, d)) return d;
        throw castError(Type(), varDouble);
    }
    if (auto f = floatingValue(value_)) return *f;
    throw castError(Type(), varDouble);
}

bool Variant::AsBoolean() const
{
    if (IsEmpty() || IsNull()) return false;
    if (auto b = std::get_if<bool>(&value_)) return *b;
    if (auto t = std::get_if<Text>(&value_)) {
        if (SameText(t->Value, u"True")) return true;
        if (SameText(t->Value, u"False")) return false;
    }
    // Text other than the two words is read as a number, so "0" is false and "2" is true.
    return castAs(*this, varBoolean, [this] { return AsFloat() != 0.0; });
}

TDateTime Variant::AsDateTime() const
{
    if (IsEmpty() || IsNull()) return TDateTime();
    if (auto t = std::get_if<Text>(&value_)) {
        TDateTime d;
        if (TryStrToDateTime(t->Value, d)) return d;
        throw castError(Type(), varDate);
    }
    if (auto f = floatingValue(value_)) return TDateTime(*f);
    throw castError(Type(), varDate);
}

// Nothing is converted: only a byte block qualifies. The reference points into this variant and is
// invalid once the variant is reassigned or destroyed.
const ByteBlock& Variant::AsBytes() const
{
    if (auto b = std::get_if<ByteBlock>(&value_)) return *b;
    throw castError(Type(), varArray | varByte);
}

bool operator==(const Variant& a, const Variant& b)
{
    if (auto numeric = numericEqual(a.value_, b.value_)) return *numeric;
    // Numbers of different widths were settled above, so differing alternatives are unequal here:
    // Empty is not Null, and True is not -1.
    if (a.value_.index() != b.value_.index()) return false;
    if (a.IsArray()) {
        const VarArrayData& x = a.array();
        const VarArrayData& y = b.array();
        // Comparing value_ directly would compare pointers, and two copies of one array would
        // differ. Bounds count as well: the same items under 0..2 and 1..3 are unequal.
        return x.LowBound == y.LowBound && x.Items == y.Items;
    }
    return a.value_ == b.value_;
}

TVarType VarType(const Variant& v)
{
    return v.Type();
}
bool VarIsNull(const Variant& v)
{
    return v.IsNull();
}
bool VarIsEmpty(const Variant& v)
{
    return v.IsEmpty();
}
bool VarIsArray(const Variant& v)
{
    return (v.Type() & varArray) != 0;
}

Variant VarCast(const Variant& v, TVarType type)
{
    if (type == varEmpty) return Variant();
    if (type == varNull) return Variant::Null();
    // This must precede the null test so that a Null can still be taken as varVariant.
    if (type == varVariant || type == v.Type()) return v;
    // A null has no value to convert; only the types above can take it.
    if (v.IsNull()) throw castError(varNull, type);
    switch (type) {
    case varSmallint: return Variant(int16_t(rangedInteger(v, type, INT16_MIN, INT16_MAX)));
    case varInteger: return Variant(v.AsInteger());
    case varInt64: return Variant(v.AsInt64());
    case varDouble: return Variant(v.AsFloat());
    case varDate: return Variant(v.AsDateTime());
    case varBoolean: return Variant(v.AsBoolean());
    case varUString: return Variant(v.AsString());
    case varOleStr: return Variant::OleStr(v.AsString());
    default: throw castError(v.Type(), type);
    }
}

Variant VarArrayCreate(int lowBound, int highBound, TVarType elementType)
{
    // Only zero-based byte arrays get the compact block form. With another low bound varByte
    // reaches the switch below and is rejected.
    if (elementType == varByte && lowBound == 0) {
        if (highBound < -1) throw EVariantError(u"Límites de matriz no válidos");
        return Variant(ByteBlock(size_t(int64_t(highBound) + 1)));
    }
    switch (elementType) {
    case varVariant:
    case varSmallint:
    case varInteger:
    case varInt64:
    case varDouble:
    case varDate:
    case varBoolean:
    case varUString:
    case varOleStr: break;
    default:
        throw EVariantError(u"Tipo de elemento de matriz no válido (" + typeName(elementType) + u")");
    }
    Variant array = Variant::Array(lowBound, highBound);
    // Converting Empty gives each type its blank value, such as 0 for varInteger, while varVariant
    // leaves the elements Empty. The array does not record elementType, so later assignments may
    // store other types.
    const Variant initial = VarCast(Variant(), elementType);
    for (int i = lowBound; i <= highBound; ++i) array[i] = initial;
    return array;
}

int VarArrayLowBound(const Variant& v, int dim)
{
    checkDimension(dim);
    return v.LowBound();
}

int VarArrayHighBound(const Variant& v, int dim)
{
    checkDimension(dim);
    return v.HighBound();
}

// Null gives empty text here, whereas VarCast to varUString throws for it.
UnicodeString VarToStr(const Variant& v)
{
    return v.AsString();
}
