/*
 * Translates between SQLite columns and wire values in two steps: declaredType reads a column's
 * declaration into a field type and length, and bindValue stores a value in a statement parameter
 * under such a type. Integer ranges, dates, finite numbers and the size of texts and blobs are
 * checked on the way, and a failed check throws wire::ConversionError. Blob and Unknown go by the
 * value's own type instead.
 */
#include "appserver/field_types.h"

#include "wire/errors.h"

#include <cctype>
#include <cmath>
#include <string>

namespace appserver {
namespace {

// Drops blanks and raises case so that "double precision" compares as "DOUBLEPRECISION". toupper
// needs the cast because a negative char is outside its domain.
std::string normalized(const char* text)
{
    std::string out;
    for (const char* p = text; *p; ++p)
        if (*p != ' ') out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(*p))));
    return out;
}

// "CHAR(12)" with prefix "CHAR(" gives 12.
std::optional<std::uint32_t> sizeAfter(const std::string& decl, const std::string& prefix)
{
    // The length test rejects "CHAR()", which has no digits between the brackets.
    if (!decl.starts_with(prefix) || decl.back() != ')' || decl.size() <= prefix.size() + 1)
        return std::nullopt;
    std::uint32_t n = 0;
    for (std::size_t i = prefix.size(); i + 1 < decl.size(); ++i) {
        // The limit is tested before multiplying, so n reaches at most 1000000009, which fits in
        // 32 bits. A comma, as in "VARCHAR(10,2)", is not a digit and ends the attempt.
        if (!std::isdigit(static_cast<unsigned char>(decl[i])) || n > 100000000) return std::nullopt;
        n = n * 10 + static_cast<std::uint32_t>(decl[i] - '0');
    }
    return n;
}

// Text is parsed and written again, so different accepted spellings end up in one stored form.
// Other values are taken as a number of days.
std::string dateText(const wire::Value& value)
{
    if (value.isText()) {
        double days = 0;
        if (!wire::parseDateText(value.asText(), days))
            throw wire::ConversionError("'" + value.asText() + "' no es una fecha válida");
        return wire::formatDateText(days);
    }
    return wire::formatDateText(value.asDouble());
}

// What a column of the type can hold, and so what its readers can read back.
std::int64_t integerWithin(const wire::Value& value, int bits)
{
    const std::int64_t v = value.asInteger();
    // For 16 bits high is 32767 and the lower bound -32768. The comparison is made in 64 bits,
    // before anything is narrowed.
    const std::int64_t high = (std::int64_t{1} << (bits - 1)) - 1;
    if (v < -high - 1 || v > high)
        throw wire::ConversionError("el valor " + std::to_string(v) +
                                    " excede el rango de un entero de " + std::to_string(bits) +
                                    " bits");
    return v;
}

// SQLite binds NaN as null, so without this check such a number would vanish unnoticed.
double finite(const wire::Value& value)
{
    const double v = value.asDouble();
    if (!std::isfinite(v))
        throw wire::ConversionError("el valor " + value.asText() + " no es un número finito");
    return v;
}

// A value past the connection's length limit would otherwise be bound as null, silently.
void checkBound(int rc, std::size_t bytes)
{
    if (rc == SQLITE_TOOBIG)
        throw wire::ConversionError("un valor de " + std::to_string(bytes) +
                                    " bytes excede el tamaño máximo");
    if (rc != SQLITE_OK)
        throw wire::ConversionError("no se pudo tomar el valor (" + std::string(sqlite3_errstr(rc)) +
                                    ")");
}

// SQLITE_TRANSIENT makes SQLite copy the bytes at once; callers pass temporaries, such as the
// result of dateText, that are gone before the statement runs.
void bindText(sqlite3_stmt* s, int index, const std::string& text)
{
    checkBound(
        sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT),
        text.size());
}

// The value's own type picks the storage: integers and booleans share one integer form, and dates
// become text. Types without a case are bound as null.
void bindAsItIs(sqlite3_stmt* s, int index, const wire::Value& value)
{
    using wire::ValueType;
    switch (value.type()) {
    case ValueType::Bool:
    case ValueType::Int16:
    case ValueType::Int32: sqlite3_bind_int64(s, index, value.asInteger()); return;
    case ValueType::Double: sqlite3_bind_double(s, index, value.asDouble()); return;
    case ValueType::Date: bindText(s, index, dateText(value)); return;
    case ValueType::Text: bindText(s, index, value.asText()); return;
    case ValueType::Blob:
        checkBound(sqlite3_bind_blob(s, index, value.asBlob().data(),
                                     static_cast<int>(value.asBlob().size()), SQLITE_TRANSIENT),
                   value.asBlob().size());
        return;
    case ValueType::Array:
        throw wire::ConversionError("Un arreglo no puede ser parámetro de una consulta");
    default: sqlite3_bind_null(s, index); return;
    }
}

}  // namespace

std::optional<DeclaredType> declaredType(const char* decl)
{
    using wire::FieldType;
    // SQLite reports no declaration for a result column that is an expression.
    if (!decl) return std::nullopt;
    const std::string d = normalized(decl);
    if (d == "SMALLINT") return DeclaredType{FieldType::Int16, 0};
    if (d == "INTEGER" || d == "INT") return DeclaredType{FieldType::Int32, 0};
    if (d == "DOUBLE" || d == "FLOAT" || d == "REAL" || d == "DOUBLEPRECISION")
        return DeclaredType{FieldType::Float, 0};
    if (d == "DATETIME" || d == "TIMESTAMP" || d == "DATE") return DeclaredType{FieldType::DateTime, 0};
    if (d == "BLOB") return DeclaredType{FieldType::Blob, 0};
    if (d == "BOOLEAN") return DeclaredType{FieldType::Bool, 0};
    // Only these two types carry a length, so "varchar(40)" gives Text and 40 while the others
    // give 0. A declaration that matches nothing yields an empty result.
    if (auto n = sizeAfter(d, "CHAR(")) return DeclaredType{FieldType::Char, *n};
    if (auto n = sizeAfter(d, "VARCHAR(")) return DeclaredType{FieldType::Text, *n};
    return std::nullopt;
}

void bindValue(sqlite3_stmt* s, int index, const wire::Value& value, wire::FieldType as)
{
    using wire::FieldType;
    // Comes before the switch so that a missing value becomes null under every type instead of
    // being converted.
    if (value.isMissing()) {
        sqlite3_bind_null(s, index);
        return;
    }
    switch (as) {
    // The declared type decides the range: 40000 is refused for Int16 and stored for Int32.
    case FieldType::Int16: sqlite3_bind_int64(s, index, integerWithin(value, 16)); return;
    case FieldType::Int32: sqlite3_bind_int64(s, index, integerWithin(value, 32)); return;
    case FieldType::Bool: sqlite3_bind_int64(s, index, value.asInteger()); return;
    case FieldType::Float: sqlite3_bind_double(s, index, finite(value)); return;
    case FieldType::DateTime: bindText(s, index, dateText(value)); return;
    case FieldType::Char:
    case FieldType::Text:
        // A date bound to a text column gets the same spelling as in a date column.
        bindText(s, index, value.type() == wire::ValueType::Date ? dateText(value) : value.asText());
        return;
    case FieldType::Blob:
    case FieldType::Unknown: bindAsItIs(s, index, value); return;
    }
}

}  // namespace appserver
