#pragma once
// A real zvexlora-server on a free loopback port, over a fresh database of its own made
// from the fixture.

#include "server_process.h"
#include "wire/client.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testing_server {

inline constexpr const char* kUser = "TESTER";
inline constexpr const char* kPassword = "clave de prueba";
inline constexpr const char* kUserType = "B";

// A change of one row of a packet, every field with its old value, as a client in where-all
// mode sends it; newValues gives the changed fields.
wire::DeltaRow change(const wire::DataPacket& p, std::size_t row, wire::ChangeKind kind,
                      const std::map<std::string, wire::Value>& newValues = {});

class TestServer {
public:
    // Creates the database and starts the server with these settings (its options).
    explicit TestServer(std::vector<std::string> settings = {});
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // Starts the server (again) and waits for its "listening on" line.
    void start(const std::string& listenAddress = "127.0.0.1:0");
    // SIGTERM; returns the exit status.
    int stop();
    // SIGKILL: the server has no chance to close anything.
    void kill();

    const std::string& address() const { return process_.Address(); }
    pid_t pid() const { return process_.Pid(); }
    std::string databasePath() const { return (dir_ / "test.db").string(); }
    std::filesystem::path directory() const { return dir_; }

    wire::Client connect() const { return wire::Client(address()); }
    // Connected, handshaken and signed in as the fixture's user.
    wire::Client signedIn() const;

    // Every row of every table, as text: equal snapshots mean an unchanged database.
    std::string snapshot() const;
    // One value of a query run directly on the database file.
    std::string scalar(const std::string& sql) const;

private:
    std::filesystem::path dir_;
    std::vector<std::string> settings_;
    ServerProcess process_;
};

}  // namespace testing_server
