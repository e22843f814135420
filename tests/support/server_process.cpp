/*
 * Runs the real server as a child process and learns its address from the first line it prints.
 * The constructor taking Options makes a temporary folder, launches the server with --init and
 * then runs the fixtures; the one taking a path waits for Start. Launching fills pid_ and output_,
 * and end resets both, so Restart can launch again on the remembered address and settings.
 */
#include "server_process.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::string makeTempDir()
{
    // mkdtemp replaces the X characters in place, so it needs this writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "pruvia-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    return pattern;
}

// Reads the first line the child writes; the rest of its output goes nowhere we wait on.
std::string readLine(int fd)
{
    std::string line;
    char c;
    while (read(fd, &c, 1) == 1 && c != '\n') line += c;
    // Empty when the child exits before writing, which launch then reports as a failed start.
    return line;
}

}  // namespace

std::string BinDirectory()
{
    if (const char* dir = std::getenv("PRUVIA_BIN_DIR")) return dir;
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

ServerProcess::ServerProcess() : ServerProcess(Options{})
{}

ServerProcess::ServerProcess(const Options& options) : options_(options)
{
    dir_ = makeTempDir();
    db_ = dir_ + "/test.db";
    std::vector<std::string> initialise = {"--init"};
    if (options_.Demo) initialise.push_back("--demo");
    launch("127.0.0.1:0", initialise);
    // A restart must not make the schema again.
    settings_.clear();
    for (const auto& sql : options_.SqlFixtures) Execute(sql);
}

ServerProcess::ServerProcess(ExistingDatabase database) : db_(std::move(database.Path))
{}

ServerProcess::~ServerProcess()
{
    Stop();
    if (dir_.empty()) return;
    std::error_code ec;
    // The error_code form reports failure without throwing, as a destructor should not throw.
    std::filesystem::remove_all(dir_, ec);
}

const std::string& ServerProcess::Start(const std::string& listen,
                                        const std::vector<std::string>& settings)
{
    launch(listen, settings);
    return address_;
}

void ServerProcess::Restart()
{
    Stop();
    // After a first start address_ holds the real port, so clients find the server where it was.
    launch(address_.empty() ? "127.0.0.1:0" : address_, settings_);
}

void ServerProcess::launch(const std::string& listen, std::vector<std::string> settings)
{
    std::string server = BinDirectory() + "/zvexlora-server";
    std::vector<std::string> args = {server, "--db", db_, "--listen", listen};
    args.insert(args.end(), settings.begin(), settings.end());
    args.insert(args.end(), options_.Settings.begin(), options_.Settings.end());
    settings_ = std::move(settings);
    std::vector<char*> argv;
    // argv points into the strings of args, which must stay unchanged until posix_spawn returns.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    int rc = posix_spawn(&pid_, server.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must go, or readLine would never see end of file if the child died
    // without printing.
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        pid_ = -1;
        throw std::runtime_error("cannot start " + server);
    }
    std::string line = readLine(out[0]);
    // Kept open: a later line from the server must not meet a closed pipe.
    output_ = out[0];
    const std::string prefix = "listening on ";
    if (line.rfind(prefix, 0) != 0) {
        // output_ is already set, so Kill also closes the pipe while reaping the child.
        Kill();
        throw std::runtime_error("the server did not start: " + line);
    }
    address_ = line.substr(prefix.size());
}

void ServerProcess::Execute(const std::string& sql) const
{
    sqlite3* db = nullptr;
    if (sqlite3_open(db_.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot open db");
    // The server may hold a lock on the same file; wait up to five seconds for it.
    sqlite3_busy_timeout(db, 5000);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // Copied before sqlite3_free releases the text.
    std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    if (rc != SQLITE_OK) throw std::runtime_error("fixture SQL failed: " + message);
}

int ServerProcess::Stop()
{
    return end(SIGTERM);
}

void ServerProcess::Kill()
{
    end(SIGKILL);
}

int ServerProcess::end(int signal)
{
    int status = 0;
    // Without this check, kill with pid -1 would signal every process the user may signal.
    if (pid_ > 0) {
        kill(pid_, signal);
        waitpid(pid_, &status, 0);
    }
    pid_ = -1;
    if (output_ >= 0) close(output_);
    output_ = -1;
    return status;
}
