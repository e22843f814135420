#pragma once
// The companies a signed-in user may reach, and the connection's views that hold them: each
// company table gets a temporary view of its name with only those companies' rows, so a
// client's text runs unchanged and sees what a database of those companies alone would hold.

#include "appserver/database.h"
#include "wire/value.h"

#include <cstdint>
#include <string>
#include <vector>

namespace appserver {

class CompanyScope {
public:
    // Reads the user's companies from GN_UEMPR and (re)creates the views; GN_UEMPR's own view
    // shows only the user's rows.
    void enter(Database& db, const std::string& user);
    // Drops the views: nothing of any company is readable afterwards.
    void leave(Database& db);

    bool allows(std::int64_t company) const;
    // Throws wire::ServerError unless the value reads as one of the user's companies.
    void check(const wire::Value& company) const;
    const std::vector<std::int64_t>& companies() const { return companies_; }

private:
    std::string user_;
    std::vector<std::int64_t> companies_;
    bool entered_ = false;
};

}  // namespace appserver
