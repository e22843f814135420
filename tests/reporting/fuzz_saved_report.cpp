// Feeds arbitrary bytes to the saved-report reader, both as a whole file and as a body in a
// well-made frame (so the checksum does not stop every mutation at the door). Anything but a
// clean SavedReportError (a crash, a leak, an overflow, a huge allocation) is a bug; what
// loads must save and load again to the same report.

#include "reporting/saved_report.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

void check(std::span<const uint8_t> bytes)
{
    try {
        const reporting::PreparedReport report = reporting::DecodeSavedReport(bytes);
        const auto again = reporting::EncodeSavedReport(report);
        const reporting::PreparedReport back = reporting::DecodeSavedReport(again);
        if (back.Pages.size() != report.Pages.size() || back.Fonts != report.Fonts ||
            back.Pictures != report.Pictures)
            std::abort();
        for (size_t p = 0; p < report.Pages.size(); ++p)
            if (back.PageText(p) != report.PageText(p)) std::abort();
    } catch (const reporting::SavedReportError&) {}
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    check(bytes);
    check(reporting::FrameSavedReportBody(bytes));
    return 0;
}
