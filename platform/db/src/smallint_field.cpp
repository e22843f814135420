/*
 * Hands the cell's integer out as a 16-bit Variant.
 */
#include "db/smallint_field.h"

Variant TSmallintField::variantOf(const FieldCell& cell) const
{
    return Variant(static_cast<int16_t>(cell.i));
}
