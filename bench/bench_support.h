// What the benchmarks share: a demo database of their own, the employee name lookup that
// stands for one request to the server, and a reporter that keeps each benchmark's median.
#pragma once

#include "appserver/database.h"
#include "appserver/demo_data.h"
#include "appserver/schema.h"
#include "server_process.h"
#include "wire/client.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace bench {

// A demo database in a folder of its own, removed at the end; extraSql runs after the demo
// data is written.
class DemoDatabase {
public:
    explicit DemoDatabase(const std::string& extraSql = {})
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zvexlora-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir_ = pattern;
        appserver::Database db(path(), true);
        appserver::createSchema(db);
        appserver::fillDemoData(db, dir_.string(), appserver::kDefaultDemoPassword);
        if (!extraSql.empty()) db.exec(extraSql);
    }
    ~DemoDatabase()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    DemoDatabase(const DemoDatabase&) = delete;
    DemoDatabase& operator=(const DemoDatabase&) = delete;
    std::string path() const { return (dir_ / "bench.db").string(); }

private:
    std::filesystem::path dir_;
};

// count movement records of the bench's own company 9, so a query on it reads only them; the
// demo user works in it.
inline std::string CompanyNineMovementsSql(int count)
{
    return R"sql(
INSERT INTO GN_EMPRE (COD_EMPR, INI_EMPR, NOM_EMPR, NIT_EMPR) VALUES (9, 'MEDIDA', 'Empresa de medida', 900999);
INSERT INTO GN_UEMPR (COD_USUA, COD_EMPR) VALUES ('DEMO', 9);
INSERT INTO NM_MOVDE
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < )sql" +
           std::to_string(count - 1) + R"sql()
SELECT 'DEMO', '2026-01-15 08:30:00', 'A', 9,
       printf('2026-%02d-%02d 00:00:00', 1 + i % 12, 1 + i % 28), 'N', 1000 + i % 5000, 101,
       'N', NULL, '510506', 3, 2, 100, 900123, 1000.0 + i, 'D', 'Movimiento de medida', 'P',
       'GER01', 'Gerente General', '01', 2
FROM n;
)sql";
}

inline const std::string kCompanyNineQuery = "SELECT * FROM NM_MOVDE WHERE COD_EMPR = 9";

// Runs this program again as a fresh process, `self MODE ADDRESS`, and returns the number it
// prints, or -1 when it fails.
inline double RunFreshProcess(const char* self, const std::string& mode, const std::string& address)
{
    const std::string command = std::string(self) + " " + mode + " " + address;
    FILE* child = ::popen(command.c_str(), "r");
    if (!child) return -1;
    long long figure = -1;
    if (std::fscanf(child, "%lld", &figure) != 1) figure = -1;
    return ::pclose(child) == 0 ? static_cast<double>(figure) : -1;
}

inline const std::string kEmployeeLookup = "select nom_empl, ape_empl, cod_inte from bi_emple\r\n"
                                           "where cod_empr = :codempr\r\n"
                                           "  and cod_empl = :codempl\r\n";

inline const std::vector<wire::Param> kEmployeeLookupParams = {
    {"", wire::FieldType::Int16, wire::Value(std::int16_t{1})},
    {"", wire::FieldType::Float, wire::Value(1003.0)}};

// A server of its own on the demo database, and a client signed in to it as the demo user.
struct SignedInServer {
    DemoDatabase database;
    ServerProcess server{ServerProcess::ExistingDatabase{database.path()}};
    wire::Client client;

    explicit SignedInServer(const std::vector<std::string>& settings = {})
    {
        server.Start("127.0.0.1:0", settings);
        client.connect(server.Address());
        client.hello();
        client.signIn(appserver::kDemoUser, appserver::kDefaultDemoPassword);
    }
};

// The bench's server with the default settings, made on first use.
inline SignedInServer& defaultServer()
{
    static SignedInServer server;
    return server;
}

// One employee name lookup per iteration, through a signed-in client.
inline void RunEmployeeLookups(benchmark::State& state, wire::Client& client)
{
    for (auto _ : state) {
        auto packet = client.open("DtsPBiEmple", kEmployeeLookup, kEmployeeLookupParams);
        if (packet.rowCount() != 1) state.SkipWithError("the lookup found no employee");
        benchmark::DoNotOptimize(packet);
    }
}

// A figure of this process from /proc/self/status, in bytes ("VmRSS", "VmHWM").
inline std::int64_t StatusBytes(const std::string& key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + ":", 0) == 0) return std::atoll(line.c_str() + key.size() + 1) * 1024;
    return 0;
}

// Starts the peak (VmHWM) again from the memory in use now.
inline void ResetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Another process at the end of a loopback TCP connection, for the bare cost of moving bytes
// between two processes: each message carries how many bytes it has and how many to answer
// with, and the peer answers once it has them all. Several connections are served at once.
class LoopbackPeer {
public:
    LoopbackPeer()
    {
        const auto any = wire::Address::parse("127.0.0.1:0");
        wire::Fd listener = wire::listenOn(any);
        address_ = wire::boundAddress(listener.get(), any);
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) serve(std::move(listener));
    }
    ~LoopbackPeer()
    {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    // A connection of this process to the peer.
    wire::Fd connect() const
    {
        wire::Fd fd = wire::connectTo(wire::Address::parse(address_));
        wire::setNoDelay(fd.get());
        return fd;
    }

    // Sends bytes and waits for the answer of answerBytes.
    static void roundTrip(int fd, std::uint64_t bytes, std::uint64_t answerBytes)
    {
        static const std::string chunk(1 << 20, 'x');
        std::uint64_t head[2] = {bytes, answerBytes};
        std::string first(reinterpret_cast<const char*>(head), sizeof head);
        const std::uint64_t inFirst = std::min<std::uint64_t>(bytes, 64 * 1024);
        first.append(chunk, 0, inFirst);
        wire::sendAll(fd, first);  // a small message goes in one segment, as a request does
        for (std::uint64_t sent = inFirst; sent < bytes;) {
            const std::size_t n = static_cast<std::size_t>(
                std::min<std::uint64_t>(bytes - sent, chunk.size()));
            wire::sendAll(fd, std::string_view(chunk.data(), n));
            sent += n;
        }
        receiveExactly(fd, answerBytes);
    }

private:
    static bool receiveExactly(int fd, std::uint64_t bytes, char* into = nullptr)
    {
        static thread_local std::string buffer(1 << 20, '\0');
        std::uint64_t got = 0;
        while (got < bytes) {
            const std::size_t room = static_cast<std::size_t>(
                std::min<std::uint64_t>(bytes - got, buffer.size()));
            const std::size_t n = wire::receiveSome(fd, into ? into + got : buffer.data(), room);
            if (n == 0) return false;
            got += n;
        }
        return true;
    }

    [[noreturn]] static void serve(wire::Fd listener)
    {
        std::signal(SIGCHLD, SIG_IGN);  // connections' processes are reaped by the system
        for (;;) {
            wire::Fd peer(::accept(listener.get(), nullptr, nullptr));
            if (!peer) continue;
            if (::fork() != 0) continue;
            wire::setNoDelay(peer.get());
            try {
                std::string answer;
                for (;;) {
                    std::uint64_t head[2];
                    if (!receiveExactly(peer.get(), sizeof head, reinterpret_cast<char*>(head))) break;
                    if (!receiveExactly(peer.get(), head[0])) break;
                    answer.resize(static_cast<std::size_t>(head[1]), 'a');
                    wire::sendAll(peer.get(), answer);
                }
            } catch (...) {}
            ::_exit(0);
        }
    }

    std::string address_;
    pid_t pid_ = -1;
};

// Shows the usual table on standard error and keeps each benchmark's median time, in the
// benchmark's own unit, by its function name.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    MedianReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" &&
                !run.error_occurred)
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

// Runs the registered benchmarks with their table on standard error, so standard output
// keeps only the ratio lines, and returns each benchmark's median time.
inline std::map<std::string, double> RunBenchmarks(int& argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.times;
}

}  // namespace bench
