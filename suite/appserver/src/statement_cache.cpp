/*
 * Keeps prepared statements by SQL text, most recently used first, and drops the last when full.
 */
#include "appserver/statement_cache.h"

namespace appserver {

sqlite3_stmt* StatementCache::find(const std::string& sql)
{
    const auto found = byText_.find(sql);
    if (found == byText_.end()) return nullptr;
    // Splicing moves the node without invalidating the iterator in byText_.
    entries_.splice(entries_.begin(), entries_, found->second);
    return found->second->statement.get();
}

sqlite3_stmt* StatementCache::add(const std::string& sql, StatementPtr statement)
{
    while (byText_.size() >= capacity_ && !entries_.empty()) {
        // The key is read from the entry, so this precedes pop_back().
        byText_.erase(entries_.back().sql);
        entries_.pop_back();
    }
    entries_.push_front({sql, std::move(statement)});
    byText_[sql] = entries_.begin();
    return entries_.front().statement.get();
}

void StatementCache::clear()
{
    byText_.clear();
    entries_.clear();
}

}  // namespace appserver
