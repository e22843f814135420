/*
 * Compares cells and converts them between the integer, real and byte-text kinds. convertCell
 * returns null cells and cells already of the wanted kind unchanged. The helpers therefore see
 * just the two other kinds, and after testing for one they can take the cell to be the other.
 */
#include "db/field_cell.h"

#include "rtl/exceptions.h"
#include "rtl/sysutils.h"

#include <cmath>

bool operator==(const FieldCell& a, const FieldCell& b)
{
    // Values of different kinds are unequal even when the numbers agree: integer 1 is not real
    // 1.0.
    if (a.kind != b.kind) return false;
    switch (a.kind) {
    case FieldCell::Null: return true;
    case FieldCell::Int: return a.i == b.i;
    case FieldCell::Real: return a.r == b.r;
    case FieldCell::Bytes: return a.bytes == b.bytes;
    }
    return false;
}

namespace {

FieldCell toInt(const FieldCell& cell)
{
    if (cell.kind == FieldCell::Real) {
        if (!std::isfinite(cell.r) || std::fabs(cell.r) > 9.2e18)
            throw EConvertError(u"El valor " + FloatToStr(cell.r) + u" no es un entero válido");
        // Rounds a fraction rather than refusing it, so 2.5 becomes 2 in the default rounding
        // mode.
        return FieldCell::ofInt(static_cast<int64_t>(std::nearbyint(cell.r)));
    }
    return FieldCell::ofInt(StrToInt64(AnsiToUnicode(cell.bytes)));
}

FieldCell toReal(const FieldCell& cell)
{
    if (cell.kind == FieldCell::Int) return FieldCell::ofReal(static_cast<double>(cell.i));
    return FieldCell::ofReal(StrToFloat(AnsiToUnicode(cell.bytes)));
}

FieldCell toBytes(const FieldCell& cell)
{
    if (cell.kind == FieldCell::Int) return FieldCell::ofBytes(UnicodeToAnsi(IntToStr(cell.i)));
    return FieldCell::ofBytes(UnicodeToAnsi(FloatToStr(cell.r)));
}

}  // namespace

FieldCell convertCell(const FieldCell& cell, FieldCell::Kind kind)
{
    if (cell.kind == kind || cell.kind == FieldCell::Null) return cell;
    switch (kind) {
    case FieldCell::Int: return toInt(cell);
    case FieldCell::Real: return toReal(cell);
    case FieldCell::Bytes: return toBytes(cell);
    case FieldCell::Null: break;
    }
    return FieldCell{};
}
