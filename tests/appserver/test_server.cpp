/*
 * Builds a database file in a temporary directory from the schema, the fixture's SQL and one user,
 * and runs a server process over it. The connection that fills the file is closed before the
 * process starts. Stopping, killing and starting act on the process alone, so a restarted server
 * finds the same data. The queries and snapshots open the file themselves, so they need no running
 * server and see only what is committed.
 */
#include "test_server.h"

#include "appserver/accounts.h"
#include "appserver/database.h"
#include "appserver/schema.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>

namespace testing_server {
namespace {

std::string fixtureSql()
{
    std::ifstream in(APPSERVER_FIXTURE);
    std::stringstream text;
    text << in.rdbuf();
    // A file that cannot be opened raises nothing and just leaves the text empty, so this one
    // check covers a missing and an empty fixture.
    if (text.str().empty()) throw std::runtime_error("fixture not found");
    return text.str();
}

std::filesystem::path makeTempDir()
{
    // mkdtemp writes the chosen name over the six X's, so the pattern must be a string it can
    // modify.
    std::string pattern = (std::filesystem::temp_directory_path() / "zvexlora-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

}  // namespace

wire::DeltaRow change(const wire::DataPacket& p, std::size_t row, wire::ChangeKind kind,
                      const std::map<std::string, wire::Value>& newValues)
{
    wire::DeltaRow delta{kind, {}};
    for (std::size_t c = 0; c < p.columns.size(); ++c) {
        // A column not named in newValues gets an empty new value beside its old one. A name that
        // matches no column is ignored.
        auto found = newValues.find(p.columns[c].name);
        delta.fields.push_back({p.columns[c].name, p.columns[c].flags, p.at(row, c),
                                found == newValues.end() ? wire::Value() : found->second});
    }
    return delta;
}

// databasePath() reads dir_, so dir_ must stay declared before process_: members are initialized
// in the order of their declaration.
TestServer::TestServer(std::vector<std::string> settings)
    : dir_(makeTempDir()),
      settings_(std::move(settings)),
      process_(ServerProcess::ExistingDatabase{databasePath()})
{
    {
        appserver::Database db(databasePath(), true);
        appserver::createSchema(db);
        db.exec(fixtureSql());
        appserver::Accounts(db).addUser(kUser, kPassword, kUserType);
    }
    start();
}

TestServer::~TestServer()
{
    // Also runs after a test has stopped or killed the server itself. The process goes first,
    // since it works in the directory removed next, and the error code keeps a failed removal from
    // throwing out of the destructor.
    process_.Stop();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void TestServer::start(const std::string& listenAddress)
{
    // The settings are kept from construction, so a restart runs with the same options.
    process_.Start(listenAddress, settings_);
}

int TestServer::stop()
{
    return process_.Stop();
}

void TestServer::kill()
{
    process_.Kill();
}

wire::Client TestServer::signedIn() const
{
    wire::Client client(address());
    client.hello();
    client.signIn(kUser, kPassword);
    return client;
}

std::string TestServer::scalar(const std::string& sql) const
{
    appserver::Database db(databasePath(), false);
    sqlite3_stmt* s = db.statement(sql);
    appserver::StatementUse use(s);
    if (sqlite3_step(s) != SQLITE_ROW) return "<no row>";
    // SQLite owns this text only while the statement stays on its row. The copy into the result is
    // made before the statement is released.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    return text ? text : "<null>";
}

std::string TestServer::snapshot() const
{
    appserver::Database db(databasePath(), false);
    std::vector<std::string> lines;
    std::vector<std::string> tables;
    {
        sqlite3_stmt* s = db.statement("SELECT name, sql FROM sqlite_master ORDER BY name");
        appserver::StatementUse use(s);
        while (sqlite3_step(s) == SQLITE_ROW) {
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            const auto* sql = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
            lines.push_back(std::string(name) + ": " + (sql ? sql : ""));
            // Views and indexes add only their definition; rows are read from tables alone. SQLite
            // gives no SQL for its automatic indexes, hence the null checks.
            if (sql && std::string(sql).rfind("CREATE TABLE", 0) == 0) tables.push_back(name);
        }
    }
    for (const auto& table : tables) {
        sqlite3_stmt* s = db.statement("SELECT * FROM " + table);
        appserver::StatementUse use(s);
        while (sqlite3_step(s) == SQLITE_ROW) {
            // A row with 1 and a null in table T becomes "T:|1|<null>".
            std::string line = table + ":";
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
                line += std::string("|") + (v ? v : "<null>");
            }
            lines.push_back(std::move(line));
        }
    }
    // The rows are read without an order, so sorting keeps a mere change of storage order from
    // looking like a change of data.
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const auto& line : lines) out += line + "\n";
    return out;
}

}  // namespace testing_server
