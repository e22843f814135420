#pragma once
// Runs zvexlora-server as a child process, for tests, benchmarks and tools that need a real
// one: started on a free loopback port, ready once it has printed its address.

#include <string>
#include <vector>
#include <sys/types.h>

namespace appserver {

class ServerProcess {
 public:
  ServerProcess() = default;
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // Starts binary --db databasePath --listen listenAddress, then the settings, and waits
  // for its "listening on" line; returns the address it listens on. Throws
  // std::runtime_error when it does not come up.
  const std::string& start(const std::string& binary, const std::string& databasePath,
                           const std::string& listenAddress = "127.0.0.1:0",
                           const std::vector<std::string>& settings = {});
  // SIGTERM, then waits; returns the wait status. Nothing happens when it is not running.
  int stop();
  // SIGKILL, then waits.
  void kill();

  bool running() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  const std::string& address() const { return address_; }

 private:
  pid_t pid_ = -1;
  std::string address_;
};

// zvexlora-server beside the running program (all of the build's programs share a folder).
std::string siblingProgram(const std::string& name);

}  // namespace appserver
