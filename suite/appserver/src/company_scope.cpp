/*
 * Limits a session to the companies its user is assigned. Entering reads that list from the main
 * schema and creates temporary views that carry the names of the company tables and filter their
 * rows; unqualified names then resolve to the views. The same list, held in memory, answers direct
 * checks on a company value. Leaving drops the views and empties the list.
 */
#include "appserver/company_scope.h"

#include "appserver/schema.h"
#include "wire/errors.h"

#include <algorithm>
#include <cmath>

namespace appserver {
namespace {

// The user goes into the view as a literal, with quotes doubled, because SQLite does not accept
// bound parameters in a view definition.
std::string quotedText(const std::string& text)
{
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

std::vector<std::int64_t> companiesOf(Database& db, const std::string& user)
{
    std::vector<std::int64_t> out;
    sqlite3_stmt* s = db.statement(
        "SELECT COD_EMPR FROM main.GN_UEMPR WHERE COD_USUA = ?1 ORDER BY COD_EMPR");
    StatementUse use(s);
    sqlite3_bind_text(s, 1, user.data(), static_cast<int>(user.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(s) == SQLITE_ROW) out.push_back(sqlite3_column_int64(s, 0));
    return out;
}

// Companies 1 and 3 give "1, 3". An empty list makes the filter "IN ()", which SQLite accepts and
// which matches no row.
std::string companyList(const std::vector<std::int64_t>& companies)
{
    std::string list;
    for (std::int64_t c : companies) list += (list.empty() ? "" : ", ") + std::to_string(c);
    return list;
}

}  // namespace

void CompanyScope::enter(Database& db, const std::string& user)
{
    // Views of an earlier user must go first, or creating the same names again would fail.
    leave(db);
    user_ = user;
    companies_ = companiesOf(db, user);
    const std::string list = companyList(companies_);
    // The unary plus keeps the filter off the indexes: the client's own conditions choose the
    // plan, and rows come in the order they would without the view.
    std::string sql;
    for (std::string_view table : companyTables()) {
        const std::string name(table);
        sql += "CREATE TEMP VIEW \"" + name + "\" AS SELECT * FROM main.\"" + name +
               "\" WHERE +COD_EMPR IN (" + list + ");\n";
    }
    sql += "CREATE TEMP VIEW GN_UEMPR AS SELECT * FROM main.GN_UEMPR WHERE COD_USUA = " +
           quotedText(user) + ";\n";
    db.exec(sql);
    db.forgetClientTexts();
    entered_ = true;
}

void CompanyScope::leave(Database& db)
{
    if (!entered_) return;
    std::string sql;
    for (std::string_view table : companyTables())
        sql += "DROP VIEW IF EXISTS temp.\"" + std::string(table) + "\";\n";
    sql += "DROP VIEW IF EXISTS temp.GN_UEMPR;\n";
    db.exec(sql);
    db.forgetClientTexts();
    companies_.clear();
    entered_ = false;
}

bool CompanyScope::allows(std::int64_t company) const
{
    // The list is the one read by enter(); an assignment changed in the table afterwards does not
    // show here or in the views until the next enter().
    return std::find(companies_.begin(), companies_.end(), company) != companies_.end();
}

void CompanyScope::check(const wire::Value& company) const
{
    const auto refuse = [&](const std::string& shown) {
        throw wire::ServerError("El usuario " + user_ + " no tiene acceso a la empresa " + shown);
    };
    if (company.isMissing() || company.isArray() || company.type() == wire::ValueType::Blob)
        refuse("(vacía)");
    // This starting value is never tested: refuse() throws, so a failed conversion does not reach
    // the comparison below.
    double value = 0;
    try {
        value = company.asDouble();
    } catch (const wire::ConversionError&) {
        refuse(company.asText());
    }
    // A company is a whole number; 1.5 would bind as something no check has seen.
    if (value != std::floor(value) || !allows(static_cast<std::int64_t>(value)))
        refuse(company.asText());
}

}  // namespace appserver
