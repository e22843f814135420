// The movement listing's time per page at 10,000 records against the same at 100 records,
// in the same run: preparing must cost the same per page however long the listing is (no
// step that grows with the pages already made).

#include "bench_listing.h"

#include <iostream>

namespace {

constexpr double kGoal = 1.2;

std::map<int, double> pagesOf;

void listing(benchmark::State& state, int records)
{
    const size_t pages = bench::PrepareEachIteration(state, bench::Listing(records, "listingpage"));
    pagesOf[records] = static_cast<double>(pages);
    state.counters["pages"] = static_cast<double>(pages);
}

void BM_Listing100(benchmark::State& state)
{
    listing(state, 100);
}
void BM_Listing10000(benchmark::State& state)
{
    listing(state, 10000);
}

BENCHMARK(BM_Listing100)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Listing10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    auto t = bench::RunListingBenchmarks(argc, argv);
    const double small = t["BM_Listing100"], big = t["BM_Listing10000"];
    if (small <= 0 || big <= 0 || pagesOf[100] <= 0 || pagesOf[10000] <= 0) {
        std::cerr << "listingpage: a benchmark did not run\n";
        return 1;
    }
    const double perSmall = small / pagesOf[100], perBig = big / pagesOf[10000];
    std::fprintf(stderr,
                 "listingpage: %.3f ms a page over %.0f pages, %.3f ms a page over %.0f pages\n",
                 perBig, pagesOf[10000], perSmall, pagesOf[100]);
    std::printf("ratio listingpage %.2f goal <= %.1f\n", perBig / perSmall, kGoal);
    return 0;
}
