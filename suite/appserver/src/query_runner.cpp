/*
 * Binds a client's parameters to a prepared SQLite statement and streams the result as frames.
 * bindParams must run first, as writeRows steps the statement at once. That first step comes
 * before the columns are described, because a column without a declared type takes it from the
 * value in the first row. Cells are then written one by one, measured against the frame size
 * before they are copied.
 */
#include "appserver/query_runner.h"

#include "appserver/database.h"
#include "appserver/field_types.h"
#include "wire/data_packet.h"
#include "wire/errors.h"
#include "wire/protocol.h"

#include <limits>
#include <string>
#include <strings.h>

namespace appserver {
namespace {

struct Placeholder {
    std::string name;  // without its prefix; empty for '?'
    // SQLite tells parameter names apart by case and prefix, so :Cod and :COD get two indexes;
    // both are gathered here and receive the same value.
    std::vector<int> indexes;
};

std::string_view withoutPrefix(std::string_view name)
{
    if (!name.empty() && (name[0] == ':' || name[0] == '@' || name[0] == '$')) name.remove_prefix(1);
    return name;
}

bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// Delphi-style parameters: one per name, whatever the letter case, in order of appearance.
std::vector<Placeholder> placeholders(sqlite3_stmt* s)
{
    std::vector<Placeholder> out;
    const int n = sqlite3_bind_parameter_count(s);
    for (int i = 1; i <= n; ++i) {
        const char* raw = sqlite3_bind_parameter_name(s, i);
        // SQLite gives no name for a bare '?' and a name starting with '?' for a numbered one.
        // Both count as unnamed, and unnamed ones are never merged: each index keeps its own
        // entry.
        const std::string_view name = raw && raw[0] != '?' ? withoutPrefix(raw) : std::string_view();
        Placeholder* existing = nullptr;
        for (auto& p : out)
            if (!name.empty() && sameName(p.name, name)) existing = &p;
        if (existing) {
            existing->indexes.push_back(i);
            continue;
        }
        out.push_back(Placeholder{std::string(name), {i}});
    }
    return out;
}

// The result points into the vector, so the vector must stay unchanged while it is used.
const Placeholder* byName(const std::vector<Placeholder>& all, std::string_view name)
{
    for (const auto& p : all)
        if (sameName(p.name, withoutPrefix(name))) return &p;
    return nullptr;
}

wire::Column columnOf(sqlite3_stmt* s, int c, bool haveRow, const ColumnFlags& flags)
{
    wire::Column column;
    column.name = sqlite3_column_name(s, c);
    column.flags = flags(column.name);
    // An expression such as count(*) has no declared type, so it goes on to the guess from the
    // first row.
    if (auto declared = declaredType(sqlite3_column_decltype(s, c))) {
        column.type = declared->type;
        column.size = declared->size;
        return column;
    }
    // Without a row there is no value to inspect, so the column is treated as null and becomes
    // Text, as it does when the first value is null.
    const int storage = haveRow ? sqlite3_column_type(s, c) : SQLITE_NULL;
    switch (storage) {
    case SQLITE_INTEGER: {
        const auto v = sqlite3_column_int64(s, c);
        const bool fits = v >= std::numeric_limits<std::int32_t>::min() &&
                          v <= std::numeric_limits<std::int32_t>::max();
        // 3000000000 does not fit 32 bits, so the column goes as Float, which holds whole numbers
        // exactly up to 2 to the 53rd.
        column.type = fits ? wire::FieldType::Int32 : wire::FieldType::Float;
        break;
    }
    case SQLITE_FLOAT: column.type = wire::FieldType::Float; break;
    case SQLITE_BLOB: column.type = wire::FieldType::Blob; break;
    default: column.type = wire::FieldType::Text; break;  // size from the longest text
    }
    return column;
}

std::string_view textOf(sqlite3_stmt* s, int c)
{
    // The text must be fetched before its length, since the call may convert the value and the
    // length then refers to the result. The view is good until the statement is stepped or the
    // cell is converted again.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
    return p ? std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(s, c)))
             : std::string_view();
}

// SQLite may hold text in a column declared numeric. "12.5" is sent as the number 12.5; text that
// does not convert ends the query with the column's name.
void numericFromText(wire::PacketWriter& out, const wire::Column& column, std::string_view text)
{
    try {
        out.real(wire::Value(std::string(text)).asDouble());
    } catch (const wire::ConversionError&) {
        throw DbError("El valor '" + std::string(text) + "' de la columna " + column.name +
                      " no es del tipo de la columna");
    }
}

// "1 MiB" or "4096 bytes".
std::string sizeText(std::uint32_t bytes)
{
    if (bytes % (1024 * 1024) == 0) return std::to_string(bytes / (1024 * 1024)) + " MiB";
    return std::to_string(bytes) + " bytes";
}

// A step that failed, in the server's words: the time limit and the length limit can strike
// on any step, the first included.
[[noreturn]] void stepFailed(sqlite3* db, int rc, std::uint32_t frameSize)
{
    // The low byte is the primary code: the extended read error 266 reduces to 10, SQLITE_IOERR.
    // The errors still carry the full code.
    switch (rc & 0xFF) {
    case SQLITE_INTERRUPT: throw DbError("La consulta excedió el tiempo máximo", rc);
    case SQLITE_TOOBIG:
        throw DbError("Un valor de la consulta excede el tamaño máximo de una trama (" +
                          sizeText(frameSize) + ")",
                      rc);
    case SQLITE_NOMEM: throw DbError("Sin memoria para atender la consulta", rc);
    default: throw DbError(std::string("Error al ejecutar la consulta: ") + sqlite3_errmsg(db), rc);
    }
}

// Where the row being written began, to refuse a cell before it is copied into a row that
// could then fit no frame.
struct RowRoom {
    const wire::Writer& out;
    std::size_t start;
    std::uint32_t frameSize;

    void check(sqlite3_stmt* s, int c, int storage) const
    {
        // Texts and blobs are copied whole; any other cell takes a few bytes.
        const std::size_t cell = storage == SQLITE_TEXT || storage == SQLITE_BLOB
                                     ? static_cast<std::size_t>(sqlite3_column_bytes(s, c))
                                     : 8;
        // The difference is what the row has taken so far. With a frame of 1048576 bytes and
        // 1048000 used, a blob of 600 would reach 1048600 and is refused.
        if (out.size() - start + cell > frameSize)
            throw DbError("Una fila del resultado excede el tamaño máximo de una trama (" +
                          sizeText(frameSize) + ")");
    }
};

void writeCell(wire::PacketWriter& out, const RowRoom& room, const wire::Column& column,
               sqlite3_stmt* s, int c)
{
    using wire::FieldType;
    // The storage class is that of this very value, which in SQLite can differ from row to row. It
    // is read before the calls below, as a conversion would make it unreliable.
    const int storage = sqlite3_column_type(s, c);
    if (storage == SQLITE_NULL) return out.null();
    room.check(s, c, storage);
    switch (column.type) {
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Bool:
    case FieldType::Float:
    case FieldType::DateTime:
        if (storage == SQLITE_INTEGER) return out.integer(sqlite3_column_int64(s, c));
        if (storage == SQLITE_FLOAT) return out.real(sqlite3_column_double(s, c));
        return numericFromText(out, column, textOf(s, c));
    case FieldType::Blob:
        return out.blob(sqlite3_column_blob(s, c),
                        static_cast<std::size_t>(sqlite3_column_bytes(s, c)));
    // A number in a text column also comes here, and SQLite renders it as text.
    default: return out.text(textOf(s, c));
    }
}

}  // namespace

// Named parameters go to their placeholder; unnamed ones take the placeholders in order of
// appearance, by a counter that named ones do not move. Too many unnamed values or an unknown name
// is an error, but too few values is not.
void bindParams(sqlite3_stmt* s, const std::vector<wire::Param>& params)
{
    const auto all = placeholders(s);
    std::size_t position = 0;
    for (const auto& param : params) {
        const Placeholder* target = nullptr;
        if (param.name.empty()) {
            if (position >= all.size())
                throw DbError("Sobran parámetros: la consulta tiene " + std::to_string(all.size()));
            target = &all[position++];
        } else {
            target = byName(all, param.name);
            if (!target) throw DbError("La consulta no tiene el parámetro " + param.name);
        }
        try {
            for (int index : target->indexes) bindValue(s, index, param.value, param.type);
        } catch (const wire::ConversionError& e) {
            // position has already moved past this parameter, so the first unnamed one is reported
            // as 1.
            throw DbError("Parámetro " + (param.name.empty() ? std::to_string(position) : param.name) +
                          ": " + e.what());
        }
    }
}

void writeRows(sqlite3* db, sqlite3_stmt* s, const ColumnFlags& flags, std::uint32_t frameSize,
               const wire::FrameSender& send)
{
    // Stepped before the stream exists, so a query that fails at once sends no frame.
    int rc = sqlite3_step(s);
    const bool haveRow = rc == SQLITE_ROW;
    if (!haveRow && rc != SQLITE_DONE) stepFailed(db, rc, frameSize);
    std::vector<wire::Column> columns;
    for (int c = 0; c < sqlite3_column_count(s); ++c) columns.push_back(columnOf(s, c, haveRow, flags));

    wire::FrameStream stream(wire::MessageType::Packet, wire::MessageType::PacketPart, frameSize,
                             4 * columns.size(), send);
    try {
        wire::PacketWriter packet(stream.out(), columns);
        stream.beginItems();
        for (; rc == SQLITE_ROW; rc = sqlite3_step(s)) {
            stream.beginItem();
            // Built before beginRow, so that whatever the row writes counts towards its size.
            const RowRoom room{stream.out(), stream.out().size(), frameSize};
            packet.beginRow();
            for (int c = 0; c < static_cast<int>(columns.size()); ++c)
                writeCell(packet, room, columns[c], s, c);
            packet.endRow();
            stream.endItem();
        }
        // The loop ends on an error as well as on the last row; throwing here keeps a cut result
        // from being closed as if it were complete.
        if (rc != SQLITE_DONE) stepFailed(db, rc, frameSize);
        stream.endItems();
        // Comes after the rows, since the longest text of a column is not known before the last
        // one.
        packet.writeSizes();
    } catch (const wire::ConnectionError&) {
        // Passed on unchanged, ahead of the handler below, so that a lost connection is not
        // reported as a database error.
        throw;
    } catch (const wire::Error& e) {
        throw DbError(e.what());
    }
    // Outside the try, so an error in this last send keeps its own type.
    stream.sendLast();
}

}  // namespace appserver
