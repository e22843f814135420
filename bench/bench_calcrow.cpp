// The calculated name fields of 10,000 movement rows that carry all seven codes, each row
// computed with its seven requests through the server, against what a row's names cannot do
// without, measured in the same run: the same seven lookups (the very texts and values the
// data module sent) run on SQLite in this process, plus one loopback round trip per row with
// another process.

#include "appserver/query_runner.h"
#include "basilon/dtm_gn_libre.h"
#include "basilon/globals.h"
#include "bench_module.h"
#include "bench_support.h"
#include "db/params.h"
#include "dtm_vexlora.h"
#include "frm_vexlora.h"
#include "server_process.h"
#include "vcl/application.h"

#include <cstdlib>
#include <iostream>
#include <memory>
#include <stdexcept>

namespace {

constexpr double kGoal = 2.0;
constexpr int kRows = 10000;
constexpr int kRequestsPerRow = 7;

// The demo movements give way to rows whose codes all have their names in company 1 of the
// demo; a row takes one of each list in turn. Nodes 100 and 101 lie a level below the
// imputation level, so the level walk climbs.
const char* const kRowsSql = R"sql(
DELETE FROM NM_MOVDE;
INSERT INTO NM_MOVDE (COD_EMPR, FEC_PROC, TIP_APLI, COD_EMPL, COD_CONC, TIP_NOMI, TIP_CONC,
                      COD_CUEN, COD_CCOS, COD_UNES, COD_NIVE, NIT_TERC, VAL_TRAN, NAT_TRAN,
                      TIP_REGI, TIP_CCOS)
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 9999)
SELECT 1, '2024-06-30 00:00:00',
       CASE i % 4 WHEN 0 THEN 'N' WHEN 1 THEN 'A' WHEN 2 THEN 'P' ELSE 'S' END,
       CASE i % 3 WHEN 0 THEN 1001 WHEN 1 THEN 1003 ELSE 1005 END,
       CASE i % 4 WHEN 0 THEN 1 WHEN 1 THEN 10 WHEN 2 THEN 11 ELSE 1 END,
       'N', CASE i % 4 WHEN 3 THEN 'EPS' END,
       CASE i % 2 WHEN 0 THEN '510506' ELSE '250505' END,
       CASE i % 2 WHEN 0 THEN 100 ELSE 300 END,
       1 + i % 2,
       CASE i % 3 WHEN 0 THEN 10 WHEN 1 THEN 100 ELSE 101 END,
       CASE i % 2 WHEN 0 THEN 800456 ELSE 900123 END,
       1000 + i, 'D', 'P', 1 + i % 3
FROM n;
)sql";

// The module as the load creates it; the movements stay open on the last row.
class Module : public bench::SignedInModule {
public:
    explicit Module(const std::string& address) : SignedInModule(address, "calcrow") {}
};

// Passes the module's requests on to the connection and keeps the text and values of each.
class RecordingServer : public IAppServer {
public:
    struct Request {
        std::string text;
        std::vector<wire::Param> params;
    };

    explicit RecordingServer(IAppServer& next) : next_(next) {}
    TDataPacket GetRecords(const UnicodeString& provider, const UnicodeString& text,
                           const TParams& params) override
    {
        Request r{UnicodeToUtf8(text), {}};
        for (const TParam& p : params)
            r.params.push_back({UnicodeToUtf8(p.Name), wire::FieldType::Unknown, toWire(p.Value())});
        requests.push_back(std::move(r));
        return next_.GetRecords(provider, text, params);
    }
    using IAppServer::ApplyUpdates;
    TApplyResult ApplyUpdates(const UnicodeString& provider, const TDeltaSource& delta,
                              int maxErrors) override
    {
        return next_.ApplyUpdates(provider, delta, maxErrors);
    }

    std::vector<Request> requests;

private:
    static wire::Value toWire(const Variant& v)
    {
        switch (v.Type() & varTypeMask) {
        case varEmpty:
        case varNull: return wire::Value::null();
        case varSmallint:
        case varInteger:
        case varInt64: return wire::Value(static_cast<std::int32_t>(v.AsInt64()));
        case varDouble: return wire::Value(v.AsFloat());
        default: return wire::Value(UnicodeToUtf8(v.AsString()));
        }
    }
    IAppServer& next_;
};

// The texts and values of one pass over the rows, as the module sent them.
std::vector<RecordingServer::Request> recordOnePass()
{
    RecordingServer recorder(*FrmVexlora->DCOMCnction);
    std::vector<std::pair<SClientDataSet*, UnicodeString>> names;
    for (int i = 0; i < DtmVexlora->ComponentCount(); ++i) {
        auto* ds = dynamic_cast<SClientDataSet*>(DtmVexlora->Components(i));
        if (!ds || ds == DtmVexlora->QryVexlora) continue;
        names.emplace_back(ds, ds->RemoteServerPath);
        ds->RemoteServerPath.clear();
        ds->SetRemoteServer(&recorder);
    }
    SClientDataSet& rows = *DtmVexlora->QryVexlora;
    rows.First();
    while (rows.RecNo() < kRows) rows.Next();
    for (auto& [ds, path] : names) ds->RemoteServerPath = path;
    return std::move(recorder.requests);
}

struct Fixture {
    bench::DemoDatabase database{kRowsSql};
    ServerProcess server{ServerProcess::ExistingDatabase{database.path()}};
    std::unique_ptr<Module> module;
    std::vector<RecordingServer::Request> requests;
    bench::LoopbackPeer peer;

    Fixture()
    {
        server.Start();
        module = std::make_unique<Module>(server.Address());
        requests = recordOnePass();
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_CalcRows(benchmark::State& state)
{
    Module& module = *fixture().module;
    SClientDataSet& rows = *DtmVexlora->QryVexlora;
    if (rows.RecordCount() != kRows) state.SkipWithError("the movements are not the bench's rows");
    for (auto _ : state) {
        const uint64_t before = module.requests();
        rows.First();  // from the last row: every row of the pass comes into view once
        while (rows.RecNo() < kRows) rows.Next();
        if (module.requests() - before != static_cast<uint64_t>(kRows) * kRequestsPerRow)
            state.SkipWithError("a row did not make its seven requests");
        if (DtmVexlora->QryVexloraDtfNmbNivel->AsString().empty())
            state.SkipWithError("the level walk found no name");
    }
}

// Every recorded lookup on the server's own code for binding, every row stepped and read
// (straight from the tables: the session's company views are the server's own work).
void BM_LookupsInProcess(benchmark::State& state)
{
    const auto& requests = fixture().requests;
    if (requests.size() != static_cast<std::size_t>(kRows) * kRequestsPerRow)
        state.SkipWithError("the recorded pass did not make seven requests a row");
    appserver::Database db(fixture().database.path(), false);
    for (auto _ : state) {
        for (const auto& r : requests) {
            sqlite3_stmt* s = db.statement(r.text);
            appserver::StatementUse use(s);
            appserver::bindParams(s, r.params);
            while (sqlite3_step(s) == SQLITE_ROW)
                for (int c = 0, n = sqlite3_column_count(s); c < n; ++c)
                    benchmark::DoNotOptimize(sqlite3_column_text(s, c));
        }
    }
}

// One request and answer of a name lookup's sizes per row.
void BM_RoundTripPerRow(benchmark::State& state)
{
    wire::Fd fd = fixture().peer.connect();
    for (auto _ : state)
        for (int r = 0; r < kRows; ++r) bench::LoopbackPeer::roundTrip(fd.get(), 250, 120);
}

// Medians of several runs: one noisy stretch of a busy machine moves a mean, not them.
BENCHMARK(BM_CalcRows)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LookupsInProcess)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_RoundTripPerRow)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ApplicationScope application;
    auto t = bench::RunBenchmarks(argc, argv);
    // The module's forms go before the application object that owns them.
    fixture().module.reset();
    const double baseline = t["BM_LookupsInProcess"] + t["BM_RoundTripPerRow"];
    if (t.count("BM_CalcRows") == 0 || t["BM_LookupsInProcess"] <= 0 || t["BM_RoundTripPerRow"] <= 0) {
        std::cerr << "calcrow: a benchmark did not run\n";
        return 1;
    }
    std::fprintf(
        stderr,
        "calcrow: %.0f ms for the rows; lookups in process %.0f ms + a round trip a row %.0f ms\n",
        t["BM_CalcRows"], t["BM_LookupsInProcess"], t["BM_RoundTripPerRow"]);
    std::printf("ratio calcrow %.2f goal <= %.0f\n", t["BM_CalcRows"] / baseline, kGoal);
    fixture().server.Stop();
    return 0;
}
