// Writing the PDF of the movement listing of 1,000 records against preparing it, in the same
// run: writing walks the prepared pages and may not cost more than making them.

#include "bench_listing.h"

#include <filesystem>
#include <iostream>

namespace {

// Both benchmarks work on one listing fixture of kRows records: one times preparing it, the other
// prepares it once and then times only the export to a temporary file. The main function divides
// the two times and prints the ratio beside the goal; a ratio over the goal still exits with 0.
constexpr double kGoal = 1.0;
constexpr int kRows = 1000;

bench::ListingFixture& fixture()
{
    return bench::Listing(kRows, "listingpdf");
}

void BM_PrepareListing(benchmark::State& state)
{
    bench::PrepareEachIteration(state, fixture());
}

void BM_WritePdf(benchmark::State& state)
{
    bench::ListingFixture& f = fixture();
    // Done before the timed loop, so the export has pages to write and preparing adds nothing to
    // its time.
    f.prepare();
    // The process id in the name keeps two runs at once from writing the same file.
    const auto file = std::filesystem::temp_directory_path() /
                      ("listingpdf-" + std::to_string(getpid()) + ".pdf");
    for (auto _ : state)
        DtmVexlora->frxPDFExport1->Export(f.listing().PreparedPages(), file.u16string());
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
    std::filesystem::remove(file);
}

BENCHMARK(BM_PrepareListing)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_WritePdf)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    auto t = bench::RunListingBenchmarks(argc, argv);
    const double prepare = t["BM_PrepareListing"], pdf = t["BM_WritePdf"];
    // Also keeps the division below from a zero time.
    if (prepare <= 0 || pdf <= 0) {
        std::cerr << "listingpdf: a benchmark did not run\n";
        return 1;
    }
    std::fprintf(stderr, "listingpdf: %.0f ms to write the PDF, %.0f ms to prepare\n", pdf, prepare);
    std::printf("ratio listingpdf %.2f goal <= %.1f\n", pdf / prepare, kGoal);
    return 0;
}
