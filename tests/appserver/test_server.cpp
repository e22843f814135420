#include "test_server.h"

#include "appserver/accounts.h"
#include "appserver/database.h"
#include "appserver/schema.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_server {
namespace {

// PRUVIA_BIN_DIR names the build's binaries; without it, they sit beside the tests.
std::string serverBinary() {
  if (const char* dir = std::getenv("PRUVIA_BIN_DIR")) return std::string(dir) + "/zvexlora-server";
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "zvexlora-server").string();
}

std::string fixtureSql() {
  std::ifstream in(APPSERVER_FIXTURE);
  std::stringstream text;
  text << in.rdbuf();
  if (text.str().empty()) throw std::runtime_error("fixture not found");
  return text.str();
}

std::filesystem::path makeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zvexlora-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

// Reads the first line the child writes; empty when it exits first.
std::string firstLine(int fd) {
  std::string line;
  char c;
  while (::read(fd, &c, 1) == 1 && c != '\n') line.push_back(c);
  return line;
}

}  // namespace

TestServer::TestServer() : dir_(makeTempDir()) {
  {
    appserver::Database db(databasePath(), true);
    appserver::createSchema(db);
    db.exec(fixtureSql());
    appserver::Accounts(db).addUser(kUser, kPassword, kUserType);
  }
  start();
}

TestServer::~TestServer() {
  if (pid_ > 0) stop();
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

void TestServer::start() {
  int out[2];
  if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
  const std::string binary = serverBinary();
  const std::string db = databasePath();
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    ::execl(binary.c_str(), binary.c_str(), "--db", db.c_str(), "--listen", "127.0.0.1:0",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  const std::string line = firstLine(out[0]);
  ::close(out[0]);
  const std::string prefix = "listening on ";
  if (line.rfind(prefix, 0) != 0) throw std::runtime_error("server did not start: '" + line + "'");
  address_ = line.substr(prefix.size());
}

int TestServer::stop() {
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  return status;
}

void TestServer::kill() {
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

wire::Client TestServer::signedIn() const {
  wire::Client client(address_);
  client.hello();
  client.signIn(kUser, kPassword);
  return client;
}

std::string TestServer::scalar(const std::string& sql) const {
  appserver::Database db(databasePath(), false);
  sqlite3_stmt* s = db.statement(sql);
  appserver::StatementUse use(s);
  if (sqlite3_step(s) != SQLITE_ROW) return "<no row>";
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  return text ? text : "<null>";
}

std::string TestServer::snapshot() const {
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
      if (sql && std::string(sql).rfind("CREATE TABLE", 0) == 0) tables.push_back(name);
    }
  }
  for (const auto& table : tables) {
    sqlite3_stmt* s = db.statement("SELECT * FROM " + table);
    appserver::StatementUse use(s);
    while (sqlite3_step(s) == SQLITE_ROW) {
      std::string line = table + ":";
      for (int c = 0; c < sqlite3_column_count(s); ++c) {
        const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
        line += std::string("|") + (v ? v : "<null>");
      }
      lines.push_back(std::move(line));
    }
  }
  std::sort(lines.begin(), lines.end());
  std::string out;
  for (const auto& line : lines) out += line + "\n";
  return out;
}

}  // namespace testing_server
