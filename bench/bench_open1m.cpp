// A client dataset over 1,000,000 movement records, opened through the server, against what
// no road to the server can avoid, measured in the same run: stepping the same query on
// SQLite in this process with a page cache that holds the whole database, plus moving the
// answer's bytes over loopback to another process. And the memory a fresh process takes to
// open 300,000 of them, against the rows' own data.

#include "bench_dataset.h"
#include "bench_support.h"
#include "db/client_dataset.h"
#include "rtl/sysutils.h"
#include "server_process.h"
#include "tramec/sdcom_connection.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <iostream>
#include <sqlite3.h>

namespace {

constexpr int kRows = 1000000;
constexpr int kMemoryRows = 300000;
const std::string& kQuery = bench::kCompanyNineQuery;
const std::string kMemoryQuery = kQuery + " LIMIT " + std::to_string(kMemoryRows);

struct Fixture {
    bench::DemoDatabase database{bench::CompanyNineMovementsSql(kRows)};
    ServerProcess server{ServerProcess::ExistingDatabase{database.path()}};
    SDCOMConnection connection{nullptr};
    std::uint64_t answerBytes = 0;

    Fixture()
    {
        server.Start();
        bench::Connect(connection, server.Address());
        wire::Client client(server.Address());
        client.hello();
        client.signIn(appserver::kDemoUser, appserver::kDefaultDemoPassword);
        const std::uint64_t before = client.receivedBytes();
        client.open("DtsPVexlora", kQuery);
        answerBytes = client.receivedBytes() - before;
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_OpenThroughServer(benchmark::State& state)
{
    TClientDataSet ds(nullptr);
    bench::Bind(ds, fixture().connection, u"DtsPVexlora", kQuery);
    for (auto _ : state) {
        ds.Open();
        if (ds.RecordCount() != kRows) state.SkipWithError("unexpected row count");
        ds.Close();
    }
}

// The bytes of data the rows hold: numbers by their width, texts by their length.
std::size_t stepRows(sqlite3_stmt* s, std::size_t& rows)
{
    std::size_t bytes = 0;
    rows = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        ++rows;
        for (int c = 0, n = sqlite3_column_count(s); c < n; ++c) {
            switch (sqlite3_column_type(s, c)) {
            case SQLITE_INTEGER:
                bytes += 2;
                benchmark::DoNotOptimize(sqlite3_column_int(s, c));
                break;
            case SQLITE_FLOAT:
                bytes += 8;
                benchmark::DoNotOptimize(sqlite3_column_double(s, c));
                break;
            case SQLITE_TEXT:
                benchmark::DoNotOptimize(sqlite3_column_text(s, c));
                bytes += static_cast<std::size_t>(sqlite3_column_bytes(s, c));
                break;
            default: break;
            }
        }
    }
    return bytes;
}

// The whole database in the page cache after the first pass, no memory map: every row a
// read from memory.
void BM_StepInProcess(benchmark::State& state)
{
    appserver::Database db(fixture().database.path(), false, {.cacheBytes = 4ll << 30, .mmapBytes = 0});
    sqlite3_stmt* s = db.statement(kQuery);
    for (auto _ : state) {
        appserver::StatementUse use(s);
        std::size_t rows = 0;
        benchmark::DoNotOptimize(stepRows(s, rows));
        if (rows != kRows) state.SkipWithError("unexpected row count");
    }
}

void BM_LoopbackTransfer(benchmark::State& state)
{
    bench::LoopbackPeer peer;
    wire::Fd fd = peer.connect();
    const std::uint64_t bytes = fixture().answerBytes;
    for (auto _ : state) bench::LoopbackPeer::roundTrip(fd.get(), 64, bytes);
}

BENCHMARK(BM_OpenThroughServer)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_StepInProcess)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LoopbackTransfer)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// In a fresh process: the growth of its peak memory while it opens the rows.
int openMemoryChild(const std::string& address)
{
    SDCOMConnection connection(nullptr);
    bench::Connect(connection, address);
    TClientDataSet ds(nullptr);
    bench::Bind(ds, connection, u"DtsPVexlora", kMemoryQuery);
    bench::ResetPeakMemory();
    const std::int64_t before = bench::StatusBytes("VmRSS");
    ds.Open();
    const std::int64_t peak = bench::StatusBytes("VmHWM");
    if (ds.RecordCount() != kMemoryRows) return 1;
    std::printf("%lld\n", static_cast<long long>(peak - before));
    return 0;
}

double memoryRowsData()
{
    appserver::Database db(fixture().database.path(), false);
    sqlite3_stmt* s = db.statement(kMemoryQuery);
    appserver::StatementUse use(s);
    std::size_t rows = 0;
    return static_cast<double>(stepRows(s, rows));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string_view(argv[1]) == "--open-memory") return openMemoryChild(argv[2]);
    auto t = bench::RunBenchmarks(argc, argv);
    const double open = t["BM_OpenThroughServer"];
    const double baseline = t["BM_StepInProcess"] + t["BM_LoopbackTransfer"];
    const double growth = bench::RunFreshProcess(argv[0], "--open-memory", fixture().server.Address());
    const double data = memoryRowsData();
    if (open <= 0 || t["BM_StepInProcess"] <= 0 || t["BM_LoopbackTransfer"] <= 0 || growth <= 0 ||
        data <= 0) {
        std::cerr << "open1m: a benchmark did not run\n";
        return 1;
    }
    std::fprintf(stderr,
                 "open1m: %.0f ms through the server; step %.0f ms + transfer of %.1f MB %.0f ms\n",
                 open, t["BM_StepInProcess"], fixture().answerBytes / 1e6, t["BM_LoopbackTransfer"]);
    std::fprintf(stderr, "openmem: %.1f MB of peak growth for %.1f MB of data in %d rows\n",
                 growth / 1e6, data / 1e6, kMemoryRows);
    std::printf("ratio open1m %.2f goal <= 1.5\n", open / baseline);
    std::printf("ratio openmem %.2f goal <= 2\n", growth / data);
    fixture().server.Stop();
    return 0;
}
