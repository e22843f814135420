// Memory held by the prepared pages of the movement listing of 10,000 records against the
// bytes of the texts they print (UTF-16, as they are kept): the page store's records, font
// references and pools must stay a small multiple of the text itself.

#include "bench_listing.h"

#include <cstdlib>
#include <iostream>

namespace {

constexpr double kGoal = 4.0;
constexpr int kRows = 10000;

}  // namespace

int main(int, char**)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ApplicationScope application;
    bench::ListingFixture f(kRows, "listingmem");
    if (!f.holdsItsRows()) {
        std::cerr << "listingmem: the movements are not the bench's rows\n";
        return 1;
    }
    const int64_t before = bench::StatusBytes("VmRSS");
    const size_t pages = f.prepare();
    const int64_t after = bench::StatusBytes("VmRSS");
    const reporting::PreparedReport& r = f.listing().PreparedPages();
    double textBytes = 0;
    for (const reporting::PreparedPage& p : r.Pages)
        for (const reporting::PreparedText& t : p.Texts) textBytes += 2.0 * t.Length;
    const double held = static_cast<double>(r.HeldBytes());
    std::fprintf(
        stderr,
        "listingmem: %zu pages hold %.1f MB (%.0f bytes a page) for %.1f MB of text; the process grew %.1f MB\n",
        pages, held / 1e6, held / pages, textBytes / 1e6, (after - before) / 1e6);
    std::printf("ratio listingmem %.2f goal <= %.0f\n", held / textBytes, kGoal);
    return 0;
}
