#include "appserver/database.h"

#include "appserver/schema.h"
#include "wire/protocol.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string_view>
#include <strings.h>

namespace appserver {
namespace {

// Whether the text names the main schema as an identifier, in any quoting. A company table
// of the main schema read without any of its columns ("select count(*) from main.x") reaches
// the authorizer with no read to refuse, so a client's text may not name that schema at all:
// its unqualified names find the session's views first.
bool namesMainSchema(std::string_view sql)
{
    auto isMain = [](std::string_view word) {
        return word.size() == 4 && strncasecmp(word.data(), "main", 4) == 0;
    };
    auto wordChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || (c & 0x80);
    };
    size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            i = sql.find('\n', i);
            if (i == std::string_view::npos) return false;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            i = sql.find("*/", i + 2);
            if (i == std::string_view::npos) return false;
            i += 2;
        } else if (c == '\'' || c == '"' || c == '`' || c == '[') {
            const char close = c == '[' ? ']' : c;
            std::string word;
            size_t j = i + 1;
            for (; j < sql.size(); ++j) {
                if (sql[j] != close) {
                    word += sql[j];
                } else if (close != ']' && j + 1 < sql.size() && sql[j + 1] == close) {
                    word += close;
                    ++j;
                } else {
                    break;
                }
            }
            if (c != '\'' && isMain(word)) return true;
            i = j + 1;
        } else if (wordChar(c)) {
            size_t j = i;
            while (j < sql.size() && wordChar(sql[j])) ++j;
            if (isMain(sql.substr(i, j - i))) return true;
            i = j;
        } else {
            ++i;
        }
    }
    return false;
}

// Tables whose rows the server alone may read: password hashes and session tokens.
bool privateTable(const char* name)
{
    return name && (strcasecmp(name, "SV_USUAR") == 0 || strcasecmp(name, "SV_SESIO") == 0);
}

// What a lookup or a listing may call in a client's text: scalar, aggregate, window, date
// and text functions. Anything else (fts3_tokenizer hands out a library address,
// load_extension runs code) is refused.
constexpr std::array<std::string_view, 58> kAllowedFunctions{
    "abs",          "avg",      "char",      "coalesce",   "concat",      "concat_ws",    "count",
    "cume_dist",    "date",     "datetime",  "dense_rank", "first_value", "format",       "glob",
    "group_concat", "hex",      "ifnull",    "iif",        "instr",       "julianday",    "lag",
    "last_value",   "lead",     "length",    "like",       "likely",      "lower",        "ltrim",
    "max",          "min",      "nth_value", "ntile",      "nullif",      "percent_rank", "printf",
    "quote",        "rank",     "replace",   "round",      "row_number",  "rtrim",        "sign",
    "string_agg",   "strftime", "substr",    "substring",  "sum",         "time",         "total",
    "trim",         "typeof",   "unicode",   "unixepoch",  "unlikely",    "upper",        "zeroblob",
    "octet_length", "timediff"};

bool allowedFunction(const char* name)
{
    if (!name) return false;
    return std::any_of(kAllowedFunctions.begin(), kAllowedFunctions.end(), [name](std::string_view f) {
        return f.size() == std::strlen(name) && strncasecmp(f.data(), name, f.size()) == 0;
    });
}

}  // namespace

Database::Database(const std::string& path, bool create, const DatabaseSettings& settings)
{
    sqlite3* raw = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    db_.reset(raw);
    if (rc != SQLITE_OK) fail("No se pudo abrir la base de datos " + path, rc);
    sqlite3_extended_result_codes(raw, 1);
    // No client text may write the schema's own tables or corrupt the file behind SQLite's back.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    // No value bigger than a frame may carry: SQL functions such as randomblob() or printf()
    // would otherwise build up to SQLite's own 1 GB before an answer could refuse it.
    limitValues(wire::kMaxFrameSize);
    sqlite3_busy_timeout(raw, 10000);
    sqlite3_set_authorizer(raw, &Database::authorize, this);
    sqlite3_progress_handler(raw, 10000, &Database::progress, this);
    exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
    // A negative cache size counts KiB instead of pages.
    exec("PRAGMA cache_size=-" + std::to_string(std::max<std::int64_t>(settings.cacheBytes / 1024, 1)) +
         "; PRAGMA mmap_size=" + std::to_string(std::max<std::int64_t>(settings.mmapBytes, 0)) + ";");
}

Database::~Database()
{
    // Statements go before the connection they belong to.
    own_.clear();
    client_.clear();
}

void Database::fail(const std::string& what, int code) const
{
    const char* message = db_ ? sqlite3_errmsg(db_.get()) : "sin memoria";
    throw DbError(what + ": " + message, code);
}

void Database::exec(const std::string& sql)
{
    char* error = nullptr;
    const int rc = sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, &error);
    if (rc == SQLITE_OK) return;
    std::string message = error ? error : sqlite3_errstr(rc);
    sqlite3_free(error);
    throw DbError(message, sqlite3_extended_errcode(db_.get()));
}

sqlite3_stmt* Database::statement(const std::string& sql)
{
    if (sqlite3_stmt* found = own_.find(sql)) return found;
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v3(db_.get(), sql.c_str(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    StatementPtr stmt(raw);
    if (rc != SQLITE_OK) fail("Error al preparar la sentencia", rc);
    return own_.add(sql, std::move(stmt));
}

sqlite3_stmt* Database::readOnlyStatement(const std::string& sql)
{
    if (sqlite3_stmt* found = client_.find(sql)) return found;
    return client_.add(sql, prepareClientText(sql));
}

StatementPtr Database::prepareClientText(const std::string& sql)
{
    struct Restriction {
        bool& flag;
        explicit Restriction(bool& f) : flag(f) { flag = true; }
        ~Restriction() { flag = false; }
    } restriction(restricted_);
    refusal_.clear();
    if (namesMainSchema(sql))
        throw DbError("Consulta rechazada: las tablas se leen por su nombre, sin el esquema main");

    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v3(db_.get(), sql.c_str(), static_cast<int>(sql.size()),
                                SQLITE_PREPARE_PERSISTENT, &raw, &tail);
    StatementPtr stmt(raw);
    if (rc == SQLITE_AUTH)
        throw DbError(refusal_.empty()
                          ? "Consulta rechazada: solo se admite una sentencia SELECT de lectura"
                          : "Consulta rechazada: " + refusal_,
                      rc);
    if (rc != SQLITE_OK) fail("Error en la consulta", rc);
    if (!stmt) throw DbError("La consulta está vacía");

    // Whatever follows the first statement must be blanks, semicolons or comments.
    sqlite3_stmt* next = nullptr;
    rc = sqlite3_prepare_v2(db_.get(), tail, -1, &next, nullptr);
    StatementPtr second(next);
    if (rc != SQLITE_OK || second)
        throw DbError("Consulta rechazada: el texto contiene más de una sentencia");
    if (!sqlite3_stmt_readonly(stmt.get()))
        throw DbError("Consulta rechazada: solo se admite una sentencia SELECT de lectura");
    return stmt;
}

// A client's text reads a company table only through the session's view of it; the view's
// own read of the main table comes with the view's name.
int Database::authorize(void* self, int action, const char* a, const char* b, const char* db,
                        const char* view)
{
    auto& me = *static_cast<Database*>(self);
    if (!me.restricted_) return SQLITE_OK;
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE: return SQLITE_OK;
    case SQLITE_FUNCTION:
        if (allowedFunction(b)) return SQLITE_OK;
        me.refusal_ = std::string("la función ") + (b ? b : "") + " no está permitida";
        return SQLITE_DENY;
    case SQLITE_READ:
        if (privateTable(a)) return SQLITE_DENY;
        if (!view && db && strcasecmp(db, "main") == 0 && a && isCompanyTable(a)) {
            me.refusal_ = std::string("la tabla ") + a +
                          " solo se lee por su nombre, con las empresas del usuario";
            return SQLITE_DENY;
        }
        return SQLITE_OK;
    default: return SQLITE_DENY;
    }
}

int Database::progress(void* self)
{
    return std::chrono::steady_clock::now() > static_cast<Database*>(self)->deadline_ ? 1 : 0;
}

bool Database::tableExists(const std::string& name)
{
    sqlite3_stmt* s = statement(
        "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE");
    StatementUse use(s);
    sqlite3_bind_text(s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    return sqlite3_step(s) == SQLITE_ROW;
}

Transaction::Transaction(Database& db) : db_(db)
{
    db_.exec("BEGIN IMMEDIATE");
}

Transaction::~Transaction()
{
    if (!open_) return;
    try {
        rollback();
    } catch (...) {
        // A failed rollback leaves SQLite to roll back when the connection closes.
    }
}

void Transaction::commit()
{
    db_.exec("COMMIT");
    open_ = false;
}

void Transaction::rollback()
{
    open_ = false;
    db_.exec("ROLLBACK");
}

namespace {

// Savepoints come once per delta row: their statements are prepared once per connection.
void step(Database& db, const char* sql)
{
    sqlite3_stmt* s = db.statement(sql);
    StatementUse use(s);
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) db.fail(sql, rc);
}

}  // namespace

ReadTransaction::ReadTransaction(Database& db) : db_(db)
{
    if (!sqlite3_get_autocommit(db_.handle())) return;
    step(db_, "BEGIN");
    open_ = true;
}

ReadTransaction::~ReadTransaction()
{
    if (!open_ || sqlite3_get_autocommit(db_.handle())) return;
    try {
        step(db_, "COMMIT");
    } catch (...) {
        sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

Savepoint::Savepoint(Database& db) : db_(db)
{
    step(db_, "SAVEPOINT delta_row");
}

Savepoint::~Savepoint()
{
    if (!open_) return;
    try {
        step(db_, "ROLLBACK TO delta_row");
        step(db_, "RELEASE delta_row");
    } catch (...) {
        // The enclosing transaction's rollback covers what this one could not undo.
    }
}

void Savepoint::release()
{
    step(db_, "RELEASE delta_row");
    open_ = false;
}

}  // namespace appserver
