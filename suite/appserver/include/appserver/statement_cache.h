#pragma once
// Prepared statements by their SQL text, at most a fixed number: the least recently used
// goes when a new one comes. Texts differ by what is spliced into them and by the fields a
// change carries, so without a bound a long-lived connection would keep every one.

#include <cstddef>
#include <list>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <unordered_map>

namespace appserver {

struct StatementFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

class StatementCache {
public:
    // A statement handed out stays valid while fewer than capacity others are asked for after
    // it; callers hold one or two at a time, far fewer than any capacity in use.
    explicit StatementCache(std::size_t capacity) : capacity_(capacity) {}

    // nullptr when the text is not cached; a hit becomes the most recently used.
    sqlite3_stmt* find(const std::string& sql);
    sqlite3_stmt* add(const std::string& sql, StatementPtr statement);
    std::size_t size() const { return byText_.size(); }
    void clear();

private:
    struct Entry {
        std::string sql;
        StatementPtr statement;
    };
    std::size_t capacity_;
    std::list<Entry> entries_;  // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> byText_;
};

}  // namespace appserver
