/*
 * Runs a server binary as a child process and finds its address by reading the first line it
 * prints. start() forks and keeps the pid, which stop() and kill() signal, reap and reset to -1.
 * The destructor stops a child that still runs.
 */
#include "appserver/server_process.h"

#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace appserver {
namespace {

// The first line the child writes; empty when it exits before.
std::string firstLine(int fd) {
  std::string line;
  char c;
  while (::read(fd, &c, 1) == 1 && c != '\n') line.push_back(c);
  return line;
}

}  // namespace

ServerProcess::~ServerProcess() {
  if (running()) stop();
}

const std::string& ServerProcess::start(const std::string& binary, const std::string& databasePath,
                                        const std::string& listenAddress,
                                        const std::vector<std::string>& settings) {
  std::vector<std::string> args{binary, "--db", databasePath, "--listen", listenAddress};
  args.insert(args.end(), settings.begin(), settings.end());
  // These pointers refer to the strings in args, so args must stay unchanged until execv.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2];
  if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  pid_ = pid;
  ::close(out[1]);
  // The parent's write end is closed first, so a child that exits early ends this read instead of
  // leaving it waiting.
  const std::string line = firstLine(out[0]);
  ::close(out[0]);
  const std::string prefix = "listening on ";
  if (line.rfind(prefix, 0) != 0) {
    kill();
    throw std::runtime_error("zvexlora-server did not start (" + binary + "): '" + line + "'");
  }
  address_ = line.substr(prefix.size());
  return address_;
}

// Blocks until the child ends and returns the raw waitpid status, not the exit code.
int ServerProcess::stop() {
  if (!running()) return 0;
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  return status;
}

void ServerProcess::kill() {
  if (!running()) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

std::string siblingProgram(const std::string& name) {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

}  // namespace appserver
