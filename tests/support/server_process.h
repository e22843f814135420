// A real zvexlora-server for a test: a fresh database in a temporary folder, a free loopback
// port, stopped (SIGTERM) when the object goes.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class ServerProcess {
public:
    struct Options {
        bool Demo = true;                 // fill the database with the demo data
        std::vector<std::string> SqlFixtures;  // run once the server has made the schema
        std::vector<std::string> Settings = {};  // more options of the server
    };

    ServerProcess();
    explicit ServerProcess(const Options& options);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // "127.0.0.1:PORT", as the server printed it.
    const std::string& Address() const { return address_; }
    const std::string& DatabasePath() const { return db_; }

    // Runs SQL on the database directly, beside the server (as another program would).
    void Execute(const std::string& sql) const;

    void Stop();  // SIGTERM and wait
    void Kill();  // SIGKILL and wait
    // Starts again on the same database and port.
    void Restart();

private:
    void launch(bool initialise);
    void end(int signal);

    Options options_;
    std::string dir_;
    std::string db_;
    std::string address_;
    pid_t pid_ = -1;
    int output_ = -1;
};

// build/bin, where the test programs and the server are.
std::string BinDirectory();
