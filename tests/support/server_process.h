// A real zvexlora-server for a test or a benchmark: a child process, ready once it has printed
// the address it listens on (a free loopback port unless told otherwise), stopped (SIGTERM)
// when the object goes. Over a fresh database of its own in a temporary folder, made by the
// server and filled by the options' SQL, or over a database the caller made.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

class ServerProcess {
public:
    struct Options {
        bool Demo = true;                        // fill the database with the demo data
        std::vector<std::string> SqlFixtures;    // run once the server has made the schema
        std::vector<std::string> Settings = {};  // more options of the server
    };
    // A database the caller made and removes; nothing runs until Start.
    struct ExistingDatabase {
        std::string Path;
    };

    // A fresh database and the server started on it.
    ServerProcess();
    explicit ServerProcess(const Options& options);
    explicit ServerProcess(ExistingDatabase database);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts the server on its database, listening on `listen`, with the options' settings
    // and then `settings`; returns the address it printed. Throws std::runtime_error when it
    // does not come up.
    const std::string& Start(const std::string& listen = "127.0.0.1:0",
                             const std::vector<std::string>& settings = {});
    // Starts again on the same database and address, with the same settings.
    void Restart();
    int Stop();   // SIGTERM and wait; the wait status, 0 when it was not running
    void Kill();  // SIGKILL and wait

    bool Running() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    // "127.0.0.1:PORT", as the server printed it.
    const std::string& Address() const { return address_; }
    const std::string& DatabasePath() const { return db_; }

    // Runs SQL on the database directly, beside the server (as another program would).
    void Execute(const std::string& sql) const;

private:
    void launch(const std::string& listen, std::vector<std::string> settings);
    int end(int signal);

    Options options_;
    std::string dir_;  // the fresh database's folder; empty for the caller's database
    std::string db_;
    std::string address_;
    std::vector<std::string> settings_;  // of the last start, for a restart
    pid_t pid_ = -1;
    int output_ = -1;
};

// build/bin, where the test programs, the benchmarks and the server are.
std::string BinDirectory();
