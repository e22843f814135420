/*
 * Gives typed access to one field of a dataset. A read fetches the cell through cell() and hands
 * it, if not null, to a conversion such as textOf or floatOf that derived fields override. A write
 * builds a cell with one of the cellFrom functions and passes it to assign(), which gives it to
 * the dataset. The field holds no value itself, so a read without a dataset acts as a read of
 * null, while a write throws.
 */
#include "db/field.h"

#include "db/dataset.h"
#include "messages.h"
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"

#include <cmath>

TField::TField(TComponent* owner, TFieldType type, FieldCell::Kind kind)
    : TComponent(owner), dataType_(type), cellKind_(kind)
{}

TField::~TField()
{
    // Leaves the dataset before dying, so that it keeps no pointer to a destroyed field.
    if (dataSet_) dataSet_->detachField(this);
}

void TField::SetDataSet(TDataSet* dataSet)
{
    if (dataSet == dataSet_) return;
    // The old dataset lets go before the new one takes the field; passing null just detaches.
    if (dataSet_) dataSet_->detachField(this);
    if (dataSet) dataSet->attachField(this);
}

void TField::SetFieldName(UnicodeString name)
{
    // The check comes before the change, so a throw from it leaves the old name in place.
    if (dataSet_) dataSet_->checkInactive();
    fieldName_ = std::move(name);
}

const UnicodeString& TField::DisplayLabel() const
{
    return displayLabel_.empty() ? fieldName_ : displayLabel_;
}

void TField::SetFieldKind(TFieldKind kind)
{
    if (dataSet_) dataSet_->checkInactive();
    fieldKind_ = kind;
}

void TField::SetSize(int size)
{
    if (dataSet_) dataSet_->checkInactive();
    // A negative size becomes 0, which TStringField takes as no limit.
    size_ = size < 0 ? 0 : size;
}

const FieldCell* TField::cell() const
{
    return dataSet_ ? dataSet_->readCell(*this) : nullptr;
}

void TField::assign(FieldCell cell)
{
    if (!dataSet_)
        throw EDatabaseError(u"El campo " + dbmsg::quoted(DisplayLabel()) +
                             u" no pertenece a ningún conjunto de datos");
    dataSet_->writeCell(*this, std::move(cell));
}

bool TField::IsNull() const
{
    const FieldCell* c = cell();
    return !c || c->isNull();
}

void TField::Clear()
{
    assign(FieldCell{});
}

FieldCell TField::normalize(FieldCell cell) const
{
    // Null fits a field of any kind, so it passes unconverted.
    if (cell.kind == cellKind_ || cell.isNull()) return cell;
    return convertCell(cell, cellKind_);
}

Variant TField::VariantOf(const FieldCell& cell) const
{
    return cell.isNull() ? Variant::Null() : variantOf(cell);
}

UnicodeString TField::AsString() const
{
    const FieldCell* c = cell();
    return c && !c->isNull() ? textOf(*c, TextUse::Value) : UnicodeString();
}

void TField::SetAsString(const UnicodeString& value)
{
    assign(cellFromText(value));
}

int32_t TField::AsInteger() const
{
    const FieldCell* c = cell();
    // Null reads as 0 here, so callers need IsNull to tell it from a stored zero.
    if (!c || c->isNull()) return 0;
    int64_t v = integerOf(*c);
    // integerOf works in 64 bits; a cell holding 3000000000 gets through it and is refused here
    // instead of being cut to 32 bits.
    if (v < INT32_MIN || v > INT32_MAX) raiseRange(IntToStr(v), u"de un entero de 32 bits");
    return static_cast<int32_t>(v);
}

void TField::SetAsInteger(int32_t value)
{
    assign(cellFromInteger(value));
}

double TField::AsFloat() const
{
    const FieldCell* c = cell();
    return c && !c->isNull() ? floatOf(*c) : 0.0;
}

void TField::SetAsFloat(double value)
{
    assign(cellFromFloat(value));
}

TDateTime TField::AsDateTime() const
{
    const FieldCell* c = cell();
    return c && !c->isNull() ? dateTimeOf(*c) : TDateTime();
}

void TField::SetAsDateTime(TDateTime value)
{
    assign(cellFromDateTime(value));
}

Variant TField::AsVariant() const
{
    const FieldCell* c = cell();
    return c && !c->isNull() ? variantOf(*c) : Variant::Null();
}

void TField::SetAsVariant(const Variant& value)
{
    // Byte arrays must be caught before the switch: masking the type drops the array flag, and the
    // value would then be taken for a single byte and go to cellFromInteger.
    if (VarType(value) == (varArray | varByte)) {
        const ByteBlock& bytes = value.AsBytes();
        assign(FieldCell::ofBytes(std::string(bytes.begin(), bytes.end())));
        return;
    }
    switch (VarType(value) & varTypeMask) {
    case varEmpty:
    case varNull: Clear(); return;
    case varSmallint:
    case varInteger:
    case varByte:
    case varInt64: assign(cellFromInteger(value.AsInt64())); return;
    case varBoolean: assign(cellFromInteger(value.AsBoolean() ? 1 : 0)); return;
    case varDouble: assign(cellFromFloat(value.AsFloat())); return;
    case varDate: assign(cellFromDateTime(value.AsDateTime())); return;
    default: break;
    }
    // The full type is compared here, without the mask, so an array of strings is refused instead
    // of being read as text.
    if (VarType(value) != varOleStr && VarType(value) != varUString) raiseNoConversion(u"matriz");
    SetAsString(value.AsString());
}

UnicodeString TField::DisplayTextOf(const FieldCell& cell) const
{
    return cell.isNull() ? UnicodeString() : textOf(cell, TextUse::Display);
}

UnicodeString TField::DisplayText() const
{
    const FieldCell* c = cell();
    return c && !c->isNull() ? textOf(*c, TextUse::Display) : UnicodeString();
}

UnicodeString TField::Text() const
{
    const FieldCell* c = cell();
    return c && !c->isNull() ? textOf(*c, TextUse::Edit) : UnicodeString();
}

FieldCell TField::cellFromInteger(int64_t) const
{
    raiseNoConversion(u"entero");
}

FieldCell TField::cellFromFloat(double) const
{
    raiseNoConversion(u"numérico");
}

FieldCell TField::cellFromDateTime(TDateTime) const
{
    raiseNoConversion(u"fecha");
}

int64_t TField::integerOf(const FieldCell& cell) const
{
    if (cell.kind == FieldCell::Int) return cell.i;
    if (cell.kind != FieldCell::Real) raiseNoConversion(u"entero");
    // 9.2e18 lies just below 2^63, about 9.223e18, so the cast below cannot overflow. The negated
    // test also catches NaN, for which the comparison is false.
    if (!(std::fabs(cell.r) < 9.2e18)) raiseRange(FloatToStr(cell.r), u"de un entero");
    // With the default rounding mode halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
    return static_cast<int64_t>(std::nearbyint(cell.r));
}

double TField::floatOf(const FieldCell& cell) const
{
    if (cell.kind == FieldCell::Int) return static_cast<double>(cell.i);
    if (cell.kind == FieldCell::Real) return cell.r;
    raiseNoConversion(u"numérico");
}

TDateTime TField::dateTimeOf(const FieldCell&) const
{
    raiseNoConversion(u"fecha");
}

void TField::raiseConvert(std::u16string_view text, std::u16string_view what) const
{
    throw EConvertError(dbmsg::invalidValue(*this, text, what));
}

void TField::raiseRange(std::u16string_view value, std::u16string_view range) const
{
    throw EDatabaseError(dbmsg::outOfRange(*this, value, range));
}

void TField::raiseNoConversion(std::u16string_view what) const
{
    throw EDatabaseError(dbmsg::noConversion(*this, what));
}
