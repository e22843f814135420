#pragma once
// A typed value as it travels: the wire's counterpart of an automation variant.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace wire {

enum class ValueType : std::uint8_t {
    Empty = 0,  // unassigned
    Null = 1,
    Bool = 2,
    Int16 = 3,
    Int32 = 4,
    Double = 5,
    Date = 6,
    Text = 7,
    Blob = 8,
    Array = 9,
};

struct Null {
    friend bool operator==(Null, Null) { return true; }
};

// Days since 1899-12-30 00:00; the fraction is the time of day.
struct Date {
    double days = 0;
    friend bool operator==(Date, Date) = default;
};

using Blob = std::vector<std::uint8_t>;

class Value;

struct Array {
    std::int32_t lowBound = 0;
    std::vector<Value> items;
    friend bool operator==(const Array&, const Array&) = default;
};

class Value {
public:
    Value() = default;
    Value(Null) : data_(Null{}) {}
    Value(bool v) : data_(v) {}
    Value(std::int16_t v) : data_(v) {}
    Value(std::int32_t v) : data_(v) {}
    Value(double v) : data_(v) {}
    Value(Date v) : data_(v) {}
    Value(std::string v) : data_(std::move(v)) {}
    Value(const char* v) : data_(std::string(v)) {}
    Value(Blob v) : data_(std::move(v)) {}
    Value(Array v) : data_(std::move(v)) {}

    static Value null() { return Value(Null{}); }
    static Value date(double days) { return Value(Date{days}); }
    static Value array(std::vector<Value> items, std::int32_t lowBound = 0)
    {
        return Value(Array{lowBound, std::move(items)});
    }

    ValueType type() const { return static_cast<ValueType>(data_.index()); }
    bool isEmpty() const { return type() == ValueType::Empty; }
    bool isNull() const { return type() == ValueType::Null; }
    bool isArray() const { return type() == ValueType::Array; }
    bool isText() const { return type() == ValueType::Text; }
    // Empty or Null: no value at all.
    bool isMissing() const { return isEmpty() || isNull(); }

    // Conversions throw ConversionError when the value has no such reading.
    bool asBool() const;
    std::int64_t asInteger() const;  // doubles and dates are rounded
    double asDouble() const;         // dates give their days
    std::string asText() const;      // Empty and Null give ""; dates 'YYYY-MM-DD HH:MM:SS'
    const Blob& asBlob() const;
    const Array& asArray() const;
    Array& asArray();

    friend bool operator==(const Value&, const Value&) = default;

private:
    std::variant<std::monostate, Null, bool, std::int16_t, std::int32_t, double, Date, std::string,
                 Blob, Array>
        data_;
};

const char* valueTypeName(ValueType type);

// Datetime text 'YYYY-MM-DD HH:MM:SS' (also 'YYYY-MM-DD', a 'T' for the blank, and
// fractional seconds) to days since 1899-12-30; false when the text is no such date.
bool parseDateText(std::string_view text, double& days);
// Days within the years 0001 to 9999 once rounded to the second; false for any other
// value, NaN and the infinities included. Dates outside it are refused wherever they arrive,
// so nothing is stored that a reader cannot read back.
bool validDateDays(double days);
// "la fecha D está fuera de los años 0001 a 9999", for the errors that name the field.
std::string dateOutOfRange(double days);
// Days to 'YYYY-MM-DD HH:MM:SS', rounded to the second. Throws ConversionError for days
// that validDateDays refuses.
std::string formatDateText(double days);

}  // namespace wire
