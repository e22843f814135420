// One field's value inside a record buffer: the unit that fields, record buffers and the
// client dataset's packed records exchange.
#pragma once

#include <cstdint>
#include <string>

struct FieldCell {
    enum Kind : uint8_t { Null, Int, Real, Bytes };

    Kind kind = Null;
    int64_t i = 0;
    double r = 0.0;
    std::string bytes;  // 8-bit text (code page 1252) or a blob's bytes

    static FieldCell ofInt(int64_t v)
    {
        FieldCell c;
        c.kind = Int;
        c.i = v;
        return c;
    }
    static FieldCell ofReal(double v)
    {
        FieldCell c;
        c.kind = Real;
        c.r = v;
        return c;
    }
    static FieldCell ofBytes(std::string v)
    {
        FieldCell c;
        c.kind = Bytes;
        c.bytes = std::move(v);
        return c;
    }
    bool isNull() const { return kind == Null; }
    friend bool operator==(const FieldCell& a, const FieldCell& b);
};

// Converts a cell to another kind for a field or column declared with a different type.
// Raises EConvertError when the value has no reading of that kind.
FieldCell convertCell(const FieldCell& cell, FieldCell::Kind kind);
