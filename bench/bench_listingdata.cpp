// Preparing the movement listing of 1,000 records against computing the names of the same
// 1,000 rows alone, in the same run: what the listing adds to reading its rows.

#include "bench_listing.h"

#include <iostream>

namespace {

constexpr double kGoal = 1.5;
constexpr int kRows = 1000;

bench::ListingFixture& fixture()
{
    return bench::Listing(kRows, "listingdata");
}

void BM_PrepareListing(benchmark::State& state)
{
    bench::PrepareEachIteration(state, fixture());
}

// The same walk as the listing's, from the last row to the first and on to the last again.
void BM_NamesAlone(benchmark::State& state)
{
    fixture();
    SClientDataSet& rows = *DtmVexlora->QryVexlora;
    for (auto _ : state) {
        rows.Last();
        for (rows.First(); !rows.Eof(); rows.Next())
            benchmark::DoNotOptimize(rows.FieldByName(u"DtfNmbEmple").AsString());
    }
}

BENCHMARK(BM_PrepareListing)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_NamesAlone)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    auto t = bench::RunListingBenchmarks(argc, argv);
    const double prepare = t["BM_PrepareListing"], names = t["BM_NamesAlone"];
    if (prepare <= 0 || names <= 0) {
        std::cerr << "listingdata: a benchmark did not run\n";
        return 1;
    }
    std::fprintf(stderr, "listingdata: %.0f ms to prepare, %.0f ms for the names alone\n", prepare,
                 names);
    std::printf("ratio listingdata %.2f goal <= %.1f\n", prepare / names, kGoal);
    return 0;
}
