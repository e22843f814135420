// A client dataset over 100,000 movement records: opening it through the server against
// stepping the same query on SQLite in this process, the bytes it keeps per row against the
// rows' own data, and applying 10,000 changed rows against 1,000 (the growth should be linear).

#include "appserver/server_process.h"
#include "bench_support.h"
#include "rtl/sysutils.h"
#include "tramec/sclient_dataset.h"
#include "tramec/sdcom_connection.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <stdexcept>

namespace {

// Measures one client dataset query from three sides: time, memory and the cost of applying edits.
// The benchmarks share one fixture, a database with the extra rows and a server running on it, and
// each binds a dataset of its own or reads the file directly. Times reach main through the
// reporter's medians, while the two bytes-per-row figures travel through globals that the stepping
// and memory benchmarks set. With all of them in hand, main prints three ratios.
constexpr int kRows = 100000;
constexpr int16_t kCompany = 9;
const std::string kQuery = "SELECT * FROM NM_MOVDE WHERE COD_EMPR = 9";

// The bench's own company, so its rows are all the query reads.
const char* const kRowsSql = R"sql(
INSERT INTO NM_MOVDE
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99999)
SELECT 'DEMO', '2026-01-15 08:30:00', 'A', 9,
       printf('2026-%02d-%02d 00:00:00', 1 + i % 12, 1 + i % 28), 'N', 1000 + i % 5000, 101,
       'N', NULL, '510506', 3, 2, 100, 900123, 1000.0 + i, 'D', 'Movimiento de medida', 'P',
       'GER01', 'Gerente General', '01', 2
FROM n;
)sql";

class Fixture {
public:
    Fixture()
    {
        // The members are built before this body runs, so the database file is already filled when
        // the server is started on it.
        server.start(appserver::siblingProgram("zvexlora-server"), database.path());
        connection.ServerGUID = u"{6B1E2F3A-4C5D-4E6F-8A9B-0C1D2E3F4A5B}";
        connection.ServerName = u"ZVexlora.ZVexloraDmr";
        connection.Open(Utf8ToUnicode(server.address()), u"tcp", u"DEMO",
                        Utf8ToUnicode(appserver::kDefaultDemoPassword));
    }
    // Runs before the members are destroyed, so the server stops while its database folder still
    // exists.
    ~Fixture() { server.stop(); }
    std::string path() const { return database.path(); }

    // Called once for each dataset, before its first Open, since the query is added to its SQL
    // lines. The dataset is given the fixture's connection, which outlives it because the fixture
    // is static.
    void bind(SClientDataSet& ds)
    {
        ds.ProviderName = u"DtsPVexlora";
        ds.SetRemoteServer(&connection);
        ds.SQL.Add(Utf8ToUnicode(kQuery));
    }

    bench::DemoDatabase database{kRowsSql};
    appserver::ServerProcess server;
    SDCOMConnection connection{nullptr};
};

Fixture& fixture()
{
    // Built on the first call, which each benchmark makes before its timed loop, so filling the
    // database and starting the server are not measured.
    static Fixture f;
    return f;
}

void BM_OpenThroughServer(benchmark::State& state)
{
    SClientDataSet ds(nullptr);
    fixture().bind(ds);
    for (auto _ : state) {
        ds.Open();
        // The inserted rows number i from 0 to 99999, which makes the 100,000 expected here.
        if (ds.RecordCount() != kRows) state.SkipWithError("unexpected row count");
        ds.Close();
    }
}

// Steps the rows reading every column, and remembers how many bytes of data they hold.
double gDataBytesPerRow = 0;

void BM_StepInProcess(benchmark::State& state)
{
    appserver::Database db(fixture().path(), false);
    sqlite3_stmt* s = db.statement(kQuery);
    for (auto _ : state) {
        appserver::StatementUse use(s);
        size_t bytes = 0, rows = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            ++rows;
            for (int c = 0, n = sqlite3_column_count(s); c < n; ++c) {
                switch (sqlite3_column_type(s, c)) {
                // Integers count as 2 bytes whatever their value and floats as 8; a NULL falls to
                // the default and adds nothing.
                case SQLITE_INTEGER: bytes += 2; benchmark::DoNotOptimize(sqlite3_column_int(s, c)); break;
                case SQLITE_FLOAT: bytes += 8; benchmark::DoNotOptimize(sqlite3_column_double(s, c)); break;
                case SQLITE_TEXT:
                    // The text is asked for before its length, so that sqlite3_column_bytes gives
                    // the size of the UTF-8 form just read.
                    benchmark::DoNotOptimize(sqlite3_column_text(s, c));
                    bytes += static_cast<size_t>(sqlite3_column_bytes(s, c));
                    break;
                default: break;
                }
            }
        }
        // Each pass overwrites the figure instead of adding to it; with no rows it becomes 0,
        // which main takes as a benchmark that did not run.
        gDataBytesPerRow = rows ? static_cast<double>(bytes) / static_cast<double>(rows) : 0;
    }
}

double gClientBytesPerRow = 0;

void BM_ClientMemory(benchmark::State& state)
{
    SClientDataSet ds(nullptr);
    fixture().bind(ds);
    ds.Open();
    // The loop only gives the library something to time; the figure main uses is taken after it,
    // from the dataset still open.
    for (auto _ : state) benchmark::DoNotOptimize(ds.DataBytes());
    gClientBytesPerRow = static_cast<double>(ds.DataBytes()) / ds.RecordCount();
}

// Each round changes the remark of the first `changes` rows and applies them; the edits are
// not timed, only ApplyUpdates.
void BM_Apply(benchmark::State& state)
{
    const int changes = static_cast<int>(state.range(0));
    SClientDataSet ds(nullptr);
    fixture().bind(ds);
    ds.Open();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The round number makes each remark differ from the one before, so every edit is a real
        // change: "ronda 1", "ronda 2", "ronda 3". A new repetition starts again at "ronda 1" over
        // rows left at "ronda 3".
        ++round;
        // The round before left the cursor past the rows it edited.
        ds.First();
        for (int i = 0; i < changes; ++i, ds.Next()) {
            ds.Edit();
            ds.FieldByName(u"OBS_ERVA").SetAsString(u"ronda " + IntToStr(round));
            ds.Post();
        }
        state.ResumeTiming();
        ds.ApplyUpdates(0);
    }
}

// Benchmarks run in the order registered, so BM_Apply, which changes the shared database, comes
// after those that only read it.
BENCHMARK(BM_OpenThroughServer)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_StepInProcess)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);
// Without repetitions there is no median; main reads this result from gClientBytesPerRow.
BENCHMARK(BM_ClientMemory)->Iterations(1);
BENCHMARK(BM_Apply)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Keeps only medians of runs without error, under the full name, which includes the
        // argument and run settings; a benchmark that failed altogether leaves no entry.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" &&
                !run.error_occurred)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

// Returns the first time whose name starts with prefix, or 0 if there is none. The map is sorted
// and '/' comes before '0', so "BM_Apply/1000" meets "BM_Apply/1000/iterations:3..." ahead of
// "BM_Apply/10000/...".
double timeOf(const std::map<std::string, double>& times, const std::string& prefix)
{
    for (const auto& [name, t] : times)
        if (name.rfind(prefix, 0) == 0) return t;
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    // The table goes to standard error, so standard output carries only the ratio lines.
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto& t = reporter.times;
    const double open = timeOf(t, "BM_OpenThroughServer"), step = timeOf(t, "BM_StepInProcess");
    const double small = timeOf(t, "BM_Apply/1000"), large = timeOf(t, "BM_Apply/10000");
    // A missing median arrives here as 0; stopping also keeps the divisions below from a zero
    // divisor.
    if (open <= 0 || step <= 0 || small <= 0 || large <= 0 || gDataBytesPerRow <= 0) {
        std::cerr << "open100k: a benchmark did not run\n";
        return 1;
    }
    std::printf("ratio open100k %.2f goal <= 3\n", open / step);
    std::printf("ratio mem100k %.2f goal <= 2\n", gClientBytesPerRow / gDataBytesPerRow);
    // Ten times the rows at a linear cost gives 10, so the goal leaves a fifth on top: 50 ms
    // against 550 ms prints 11.00.
    std::printf("ratio apply %.2f goal <= 12\n", large / small);
    return 0;
}
