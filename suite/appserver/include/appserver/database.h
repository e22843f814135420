#pragma once
// One SQLite connection with the statements it has prepared.

#include "appserver/statement_cache.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace appserver {

class DbError : public std::runtime_error {
public:
    DbError(const std::string& message, int code = SQLITE_ERROR)
        : std::runtime_error(message), code_(code)
    {}
    // The extended SQLite result code.
    int code() const { return code_; }

private:
    int code_;
};

// Resets a statement taken from a cache when the scope that used it ends.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* s) : s_(s) {}
    ~StatementUse()
    {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    sqlite3_stmt* get() const { return s_; }

private:
    sqlite3_stmt* s_;
};

// How much of the database each connection keeps at hand.
struct DatabaseSettings {
    // Pages read or written lately, per connection.
    std::int64_t cacheBytes = 16ll << 20;
    // The file mapped into memory: reads come straight from the system's cache, shared by
    // every connection, instead of being copied into each one's page cache. 0 turns it off.
    std::int64_t mmapBytes = 1ll << 30;
};

class Database {
public:
    // Opens the file in WAL mode, creating it when create is set.
    Database(const std::string& path, bool create, const DatabaseSettings& settings = {});
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database();

    sqlite3* handle() const { return db_.get(); }
    // Runs the server's own SQL (several statements allowed).
    void exec(const std::string& sql);
    // A statement of the server's own SQL, prepared once on this connection and reset on use.
    sqlite3_stmt* statement(const std::string& sql);
    // A statement of a client's command text, prepared once on this connection. Only one
    // read-only statement passes: anything that would write, attach, change the schema or run
    // a pragma, and any text after the first statement, is refused with DbError.
    sqlite3_stmt* readOnlyStatement(const std::string& sql);
    // Drops every prepared client text. Called whenever the session's views change: SQLite
    // would otherwise re-prepare a cached text against the new schema by itself, outside the
    // restriction that checked it the first time.
    void forgetClientTexts() { client_.clear(); }
    // Statements running after this moment are interrupted.
    void setDeadline(std::chrono::steady_clock::time_point deadline) { deadline_ = deadline; }
    // The largest text or blob a statement may build, read or bind: what one answer frame
    // can carry, so that no request makes the server build more.
    void limitValues(std::uint32_t bytes)
    {
        sqlite3_limit(db_.get(), SQLITE_LIMIT_LENGTH, static_cast<int>(bytes));
    }
    // How long one request's statement may run (the server's setting).
    std::chrono::milliseconds queryTimeLimit() const { return queryTimeLimit_; }
    void setQueryTimeLimit(std::chrono::milliseconds limit) { queryTimeLimit_ = limit; }
    bool tableExists(const std::string& name);
    // Throws DbError with the connection's last message, prefixed with what.
    [[noreturn]] void fail(const std::string& what, int code) const;

    std::size_t preparedCount() const { return own_.size() + client_.size(); }
    // The most statements each cache keeps.
    static constexpr std::size_t kMaxOwnStatements = 256;
    static constexpr std::size_t kMaxClientStatements = 512;

private:
    struct Closer {
        void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
    };
    static int authorize(void* self, int action, const char* a, const char* b, const char* db,
                         const char* trigger);
    static int progress(void* self);
    StatementPtr prepareClientText(const std::string& sql);

    std::unique_ptr<sqlite3, Closer> db_;
    bool restricted_ = false;
    std::string refusal_;  // why the authorizer refused the client's text, when it says
    std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::time_point::max();
    std::chrono::milliseconds queryTimeLimit_{60'000};
    StatementCache own_{kMaxOwnStatements};
    StatementCache client_{kMaxClientStatements};
};

// BEGIN IMMEDIATE on construction; rolled back unless commit() was called.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    void rollback();

private:
    Database& db_;
    bool open_ = true;
};

// A deferred transaction around one request's reads: its statements share one snapshot and
// take the database's shared locks once instead of each on its own. Ended when the scope
// ends; nothing happens inside a transaction already open.
class ReadTransaction {
public:
    explicit ReadTransaction(Database& db);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    Database& db_;
    bool open_ = false;
};

// A savepoint inside a transaction; rolled back to unless release() was called.
class Savepoint {
public:
    explicit Savepoint(Database& db);
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;
    void release();

private:
    Database& db_;
    bool open_ = true;
};

}  // namespace appserver
