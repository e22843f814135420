// TParam: one parameter of a dataset's query, with its type and direction.
#pragma once

#include "db/db_types.h"
#include "rtl/variant.h"

class TParam {
public:
    TParam() = default;
    TParam(UnicodeString name, TFieldType type, TParamType paramType)
        : Name(std::move(name)), DataType(type), ParamType(paramType)
    {}

    UnicodeString Name;
    TFieldType DataType = ftUnknown;
    TParamType ParamType = ptUnknown;

    // Assigning Value keeps DataType; a parameter without a type takes the value's.
    const Variant& Value() const { return value_; }
    void SetValue(const Variant& value);

    // The typed setters give the parameter their type, as the class library does.
    void SetAsSmallInt(int16_t value);
    void SetAsInteger(int32_t value);
    void SetAsFloat(double value);
    void SetAsString(const UnicodeString& value);
    void SetAsDateTime(TDateTime value);
    int32_t AsInteger() const { return value_.AsInteger(); }
    double AsFloat() const { return value_.AsFloat(); }
    UnicodeString AsString() const { return value_.AsString(); }

    bool IsNull() const { return value_.IsNull() || value_.IsEmpty(); }
    void Clear() { value_ = Variant::Null(); }

private:
    Variant value_;
};
