// What the listing benchmarks share: a server over the demo database whose company 1 holds
// a given number of movement records with every code named, and the module signed in to it.
#pragma once

#include "bench_module.h"
#include "bench_support.h"
#include "server_process.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace bench {

// count records of company 1, all seven codes with their names in the demo, in place of the
// demo's own movements.
inline std::string ListingRowsSql(int count)
{
    return R"sql(
DELETE FROM NM_MOVDE;
INSERT INTO NM_MOVDE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, FEC_PROC, TIP_APLI, COD_EMPL,
                      COD_CONC, TIP_NOMI, TIP_CONC, COD_CUEN, COD_CCOS, COD_UNES, COD_NIVE,
                      NIT_TERC, VAL_TRAN, NAT_TRAN, OBS_ERVA, TIP_REGI, COD_CARG, NOM_CARG,
                      NIV_CARG, TIP_CCOS)
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < )sql" +
           std::to_string(count - 1) + R"sql()
SELECT 'DEMO', '2024-06-30 09:30:00', 'A', 1, '2024-06-30 00:00:00',
       CASE i % 4 WHEN 0 THEN 'N' WHEN 1 THEN 'A' WHEN 2 THEN 'P' ELSE 'S' END,
       CASE i % 3 WHEN 0 THEN 1001 WHEN 1 THEN 1003 ELSE 1005 END,
       CASE i % 4 WHEN 0 THEN 1 WHEN 1 THEN 10 WHEN 2 THEN 11 ELSE 1 END,
       'N', CASE i % 4 WHEN 3 THEN 'EPS' END,
       CASE i % 2 WHEN 0 THEN '510506' ELSE '250505' END,
       CASE i % 2 WHEN 0 THEN 100 ELSE 300 END,
       1 + i % 2,
       CASE i % 3 WHEN 0 THEN 10 WHEN 1 THEN 100 ELSE 101 END,
       CASE i % 2 WHEN 0 THEN 800456 ELSE 900123 END,
       1000 + i * 1234.5, CASE i % 2 WHEN 0 THEN 'D' ELSE 'C' END, 'Movimiento de medida',
       'P', 'GER01', 'Gerente General', '01', 1 + i % 3
FROM n;
)sql";
}

// A server with `records` listing rows and the module signed in to it.
class ListingFixture {
public:
    ListingFixture(int records, const std::string& bench)
        : database_(ListingRowsSql(records)),
          server_(ServerProcess::ExistingDatabase{database_.path()}),
          records_(records)
    {
        server_.Start();
        module_ = std::make_unique<SignedInModule>(server_.Address(), bench);
    }
    ~ListingFixture()
    {
        module_.reset();
        server_.Stop();
    }
    ListingFixture(const ListingFixture&) = delete;
    ListingFixture& operator=(const ListingFixture&) = delete;

    int records() const { return records_; }
    bool holdsItsRows() const { return DtmVexlora->QryVexlora->RecordCount() == records_; }
    reporting::TBandReport& listing() const { return *DtmVexlora->frxRVexlora; }
    // Prepares the listing from the last row, as the clerk's command finds the dataset.
    size_t prepare() const
    {
        DtmVexlora->QryVexlora->Last();
        listing().PrepareReport(true);
        return listing().PreparedPages().Pages.size();
    }

private:
    DemoDatabase database_;
    ServerProcess server_;
    int records_;
    std::unique_ptr<SignedInModule> module_;
};

// The program's one listing fixture, made on first use (anew for another count) and dropped
// by RunListingBenchmarks before the application object goes.
inline std::unique_ptr<ListingFixture>& CurrentListing()
{
    static std::unique_ptr<ListingFixture> fixture;
    return fixture;
}

inline ListingFixture& Listing(int records, const std::string& bench)
{
    auto& fixture = CurrentListing();
    if (!fixture || fixture->records() != records) {
        fixture.reset();
        fixture = std::make_unique<ListingFixture>(records, bench);
    }
    return *fixture;
}

// One preparation of the listing per iteration; returns the pages of the last.
inline size_t PrepareEachIteration(benchmark::State& state, ListingFixture& f)
{
    if (!f.holdsItsRows()) state.SkipWithError("the movements are not the bench's rows");
    size_t pages = 0;
    for (auto _ : state) benchmark::DoNotOptimize(pages = f.prepare());
    return pages;
}

// Runs the registered benchmarks under an application object (Qt offscreen) and returns each
// one's median time.
inline std::map<std::string, double> RunListingBenchmarks(int& argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ApplicationScope application;
    auto times = RunBenchmarks(argc, argv);
    CurrentListing().reset();
    return times;
}

}  // namespace bench
