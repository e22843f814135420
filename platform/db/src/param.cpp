/*
 * Stores a parameter's value together with its data type: the typed setters replace both, while
 * SetValue keeps a type already chosen and otherwise derives one from the value.
 */
#include "db/param.h"

namespace {

TFieldType typeOfValue(const Variant& value)
{
    switch (VarType(value) & varTypeMask) {
    case varSmallint: return ftSmallint;
    case varInteger:
    case varByte:
    case varInt64: return ftInteger;
    case varDouble: return ftFloat;
    case varDate: return ftDateTime;
    case varBoolean: return ftBoolean;
    case varOleStr:
    case varUString: return ftString;
    default: return ftUnknown;
    }
}

}  // namespace

void TParam::SetValue(const Variant& value)
{
    value_ = value;
    // A parameter declared ftString stays so when given an integer. A null value maps to
    // ftUnknown, which leaves the type open for the next assignment.
    if (DataType == ftUnknown) DataType = typeOfValue(value);
}

void TParam::SetAsSmallInt(int16_t value)
{
    value_ = Variant(value);
    DataType = ftSmallint;
}

void TParam::SetAsInteger(int32_t value)
{
    value_ = Variant(value);
    DataType = ftInteger;
}

void TParam::SetAsFloat(double value)
{
    value_ = Variant(value);
    DataType = ftFloat;
}

void TParam::SetAsString(const UnicodeString& value)
{
    value_ = Variant(value);
    DataType = ftString;
}

void TParam::SetAsDateTime(TDateTime value)
{
    value_ = Variant(value);
    DataType = ftDateTime;
}
