#pragma once
// How declared column types and wire values meet SQLite.

#include "wire/protocol.h"
#include "wire/value.h"

#include <cstdint>
#include <optional>
#include <sqlite3.h>

namespace appserver {

struct DeclaredType {
    wire::FieldType type = wire::FieldType::Text;
    std::uint32_t size = 0;
};

// SMALLINT Int16, INTEGER Int32, DOUBLE Float, DATETIME DateTime, CHAR(n) Char(n),
// VARCHAR(n) Text(n), BLOB Blob, BOOLEAN Bool; nullopt for anything else.
std::optional<DeclaredType> declaredType(const char* decltype_);

// Binds a value as the given field type; datetimes are bound as their stored text.
// Throws wire::ConversionError when the value has no reading of that type.
void bindValue(sqlite3_stmt* s, int index, const wire::Value& value, wire::FieldType as);

}  // namespace appserver
