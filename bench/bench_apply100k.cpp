// 100,000 changed movement records applied from a client dataset through the server, against
// what no road to the server can avoid, measured in the same run: the same delta applied in
// this process with the same statements, savepoints and transaction, plus moving the
// request's bytes over loopback to another process. And the memory that the apply takes per
// change in a fresh process, beyond the record store that holds the changed rows.

#include "appserver/delta_applier.h"
#include "bench_dataset.h"
#include "bench_support.h"
#include "db/client_dataset.h"
#include "rtl/sysutils.h"
#include "server_process.h"
#include "tramec/sdcom_connection.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <iostream>

namespace {

constexpr int kRows = 100000;
const std::string& kQuery = bench::kCompanyNineQuery;

// Every row's remark changed, as a clerk's edits would leave the change log.
void editAll(TClientDataSet& ds, const UnicodeString& remark)
{
    for (ds.First(); !ds.Eof(); ds.Next()) {
        ds.Edit();
        ds.FieldByName(u"OBS_ERVA").SetAsString(remark);
        ds.Post();
    }
}

struct Fixture {
    bench::DemoDatabase database{bench::CompanyNineMovementsSql(kRows)};
    ServerProcess server{ServerProcess::ExistingDatabase{database.path()}};
    SDCOMConnection connection{nullptr};

    Fixture()
    {
        server.Start();
        bench::Connect(connection, server.Address());
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

int gRound = 0;

void BM_ApplyThroughServer(benchmark::State& state)
{
    TClientDataSet ds(nullptr);
    bench::Bind(ds, fixture().connection, u"DtsPVexlora", kQuery);
    ds.Open();
    if (ds.RecordCount() != kRows) state.SkipWithError("the bench's rows are not all there");
    for (auto _ : state) {
        state.PauseTiming();
        editAll(ds, u"ronda " + IntToStr(++gRound));
        state.ResumeTiming();
        ds.ApplyUpdates(0);  // raises when any change fails
    }
}

// The delta the client sends for a new remark on every row: the fields that find the row
// with their old values, the remark with its new one.
std::vector<wire::DeltaRow> remarkDelta(const wire::DataPacket& rows, const std::string& remark)
{
    std::vector<wire::DeltaRow> delta(rows.rowCount());
    const std::size_t remarkColumn = *rows.columnIndex("OBS_ERVA");
    for (std::size_t r = 0; r < rows.rowCount(); ++r) {
        delta[r].kind = wire::ChangeKind::Modify;
        for (std::size_t c = 0; c < rows.columns.size(); ++c) {
            const auto& column = rows.columns[c];
            const bool findsRow = column.flags &
                                  (wire::ProviderFlags::Where | wire::ProviderFlags::Key);
            if (!findsRow && c != remarkColumn) continue;
            delta[r].fields.push_back({column.name, column.flags, rows.at(r, c),
                                       c == remarkColumn ? wire::Value(remark) : wire::Value()});
        }
    }
    return delta;
}

std::uint64_t gRequestBytes = 0;

void BM_ApplyInProcess(benchmark::State& state)
{
    wire::Client reader(fixture().server.Address());
    reader.hello();
    reader.signIn(appserver::kDemoUser, appserver::kDefaultDemoPassword);
    appserver::Database db(fixture().database.path(), false);
    appserver::DeltaApplier applier(db, "NM_MOVDE");
    for (auto _ : state) {
        state.PauseTiming();
        auto delta = remarkDelta(reader.open("DtsPVexlora", kQuery),
                                 "base " + std::to_string(++gRound));
        gRequestBytes = wire::encodeRequest(wire::ApplyRequest{"DtsPVexlora", 0, delta}).size();
        state.ResumeTiming();
        if (!applier.apply(delta, 0).committed) state.SkipWithError("the delta was refused");
    }
}

void BM_LoopbackTransfer(benchmark::State& state)
{
    bench::LoopbackPeer peer;
    wire::Fd fd = peer.connect();
    for (auto _ : state) bench::LoopbackPeer::roundTrip(fd.get(), gRequestBytes, 64);
}

BENCHMARK(BM_ApplyThroughServer)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ApplyInProcess)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LoopbackTransfer)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// In a fresh process: the peak memory that ApplyUpdates adds to a dataset holding its changes.
int applyMemoryChild(const std::string& address)
{
    SDCOMConnection connection(nullptr);
    bench::Connect(connection, address);
    TClientDataSet ds(nullptr);
    bench::Bind(ds, connection, u"DtsPVexlora", kQuery);
    ds.Open();
    editAll(ds, u"medida de memoria");
    if (ds.ChangeCount() != kRows) return 1;
    bench::ResetPeakMemory();
    const std::int64_t before = bench::StatusBytes("VmRSS");
    ds.ApplyUpdates(0);
    const std::int64_t peak = bench::StatusBytes("VmHWM");
    std::printf("%lld\n", static_cast<long long>(peak - before));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string_view(argv[1]) == "--apply-memory") return applyMemoryChild(argv[2]);
    auto t = bench::RunBenchmarks(argc, argv);
    const double apply = t["BM_ApplyThroughServer"];
    const double baseline = t["BM_ApplyInProcess"] + t["BM_LoopbackTransfer"];
    const double growth = bench::RunFreshProcess(argv[0], "--apply-memory", fixture().server.Address());
    if (apply <= 0 || t["BM_ApplyInProcess"] <= 0 || t["BM_LoopbackTransfer"] <= 0 || growth < 0) {
        std::cerr << "apply100k: a benchmark did not run\n";
        return 1;
    }
    std::fprintf(
        stderr,
        "apply100k: %.0f ms through the server; in process %.0f ms + transfer of %.1f MB %.0f ms\n",
        apply, t["BM_ApplyInProcess"], gRequestBytes / 1e6, t["BM_LoopbackTransfer"]);
    std::printf("ratio apply100k %.2f goal <= 3\n", apply / baseline);
    std::printf("ratio applymem %.2f goal <= 1024\n", growth / kRows);
    fixture().server.Stop();
    return 0;
}
