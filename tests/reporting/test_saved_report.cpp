/*
 * Checks that a prepared report survives being saved and loaded, and that altered bytes are
 * refused with the right message. The fixture prepares a real report, which is encoded and then
 * compared, cut or patched. Patches meant to get past the checksum go through forged, which
 * recomputes it with the local crc32; the others leave the old checksum in place. Index errors are
 * made by encoding a report that is already wrong.
 */
#include "report_fixture.h"
#include "reporting/page_renderer.h"
#include "reporting/saved_report.h"

#include <QDir>
#include <QFile>

#include <cstring>

namespace {

using SavedReport = ReportFixture;

// Bitwise CRC-32 with the reflected polynomial: the register starts as all ones, takes in a byte
// at its low end, shifts right eight times and is inverted at the end. Empty input gives 0, since
// the two inversions cancel.
uint32_t crc32(const uint8_t* data, size_t n)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return crc ^ 0xFFFFFFFFu;
}

// A hand-made change inside the body, with the checksum made right again: what a hostile
// file looks like, as opposed to a damaged one.
std::vector<uint8_t> forged(std::vector<uint8_t> bytes, size_t at, uint32_t value)
{
    // The position must lie in the body, from byte 8 on, with its four bytes ending before the
    // checksum. The value is stored in the machine's own byte order.
    std::memcpy(bytes.data() + at, &value, 4);
    // The sum skips the 8 bytes of magic and version and the 4 of the checksum itself. In a file
    // of 100 bytes it covers the 88 bytes from 8 to 95, and the result goes into 96 to 99.
    const uint32_t crc = crc32(bytes.data() + 8, bytes.size() - 12);
    std::memcpy(bytes.data() + bytes.size() - 4, &crc, 4);
    return bytes;
}

TEST_F(SavedReport, LoadsBackToTheSamePagesAndTheSameImage)
{
    fill(5, png());
    report->PrepareReport();
    const PreparedReport& original = report->PreparedPages();
    // The process id keeps test runs at the same time from sharing a file.
    const QString file = QDir::temp().filePath(
        QStringLiteral("saved-%1.prp").arg(QCoreApplication::applicationPid()));
    SavePreparedReport(original, file.toStdU16String());
    const PreparedReport loaded = LoadPreparedReport(file.toStdU16String());
    // Removed before the comparisons, so a failed one leaves no file behind.
    QFile::remove(file);

    // Must stop the test when it fails, because the loop below uses the same index on both
    // reports.
    ASSERT_EQ(loaded.Pages.size(), original.Pages.size());
    EXPECT_EQ(loaded.Fonts, original.Fonts);
    EXPECT_EQ(loaded.Pictures, original.Pictures);
    for (size_t p = 0; p < loaded.Pages.size(); ++p)
        EXPECT_EQ(loaded.PageText(p), original.PageText(p));
    PageRenderer a(original), b(loaded);
    EXPECT_EQ(a.Render(0, 48), b.Render(0, 48)) << "the loaded page draws as the prepared one";
}

TEST_F(SavedReport, DamagedTruncatedOrHostileFilesGiveAClearErrorAndNothingElse)
{
    fill(2, png());
    report->PrepareReport();
    const std::vector<uint8_t> good = EncodeSavedReport(report->PreparedPages());
    // The body starts after the magic and the version: page width, height, the title's length.
    const size_t titleLength = 8 + 8;
    // At 16 + 4 = 20 this holds for a title without characters; a title would push the font count
    // further on.
    const size_t fontCount = titleLength + 4;

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    std::vector<uint8_t> flipped = good;
    flipped[good.size() / 2] ^= 0x40;
    std::vector<uint8_t> version = good;
    // Byte 6 follows the six bytes of magic. The checksum is not redone, and the version message
    // is still expected, so the version has to be judged before the sum.
    version[6] = 7;
    // The expected messages follow the order of the checks: magic first, then enough bytes for the
    // header, the version, the checksum and last the contents. A file cut in the middle counts as
    // damaged because its last four bytes are no longer the right sum. The forged rows pass the
    // sum and must fail on the value itself; 0xBF800000 and 0x7FC00000 are the float bits of -1
    // and of a NaN.
    const std::vector<Case> cases = {
        {"empty", {}, "El archivo no es un reporte preparado."},
        {"another file",
         {'%', 'P', 'D', 'F', '-', '1', '.', '4', 0, 0, 0, 0},
         "El archivo no es un reporte preparado."},
        {"magic only", {good.begin(), good.begin() + 6}, "El reporte preparado está incompleto."},
        {"cut in the middle",
         {good.begin(), good.begin() + long(good.size() / 2)},
         "El reporte preparado está dañado."},
        {"one byte short", {good.begin(), good.end() - 1}, "El reporte preparado está dañado."},
        {"a flipped bit", flipped, "El reporte preparado está dañado."},
        {"a later version", version,
         "El reporte preparado es de la versión 7, que este programa no lee."},
        {"a title of four thousand million characters", forged(good, titleLength, 0xFFFFFFF0u),
         "El reporte preparado está incompleto."},
        {"more fonts than the file holds", forged(good, fontCount, 0x7FFFFFFFu),
         "El reporte preparado está incompleto."},
        {"a negative page width", forged(good, 8, 0xBF800000u), "El reporte preparado está dañado."},
        {"a page width that is no number", forged(good, 8, 0x7FC00000u),
         "El reporte preparado está dañado."},
    };
    for (const Case& c : cases) {
        try {
            DecodeSavedReport(c.bytes);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const SavedReportError& e) {
            EXPECT_STREQ(e.what(), c.message) << c.what;
        }
    }
    // The unaltered bytes still load, so the refusals above come from the changes made.
    EXPECT_EQ(DecodeSavedReport(good).Pages.size(), 1u);
}

TEST_F(SavedReport, IndexesOutsideTheirTablesAreRefused)
{
    PreparedReport r;
    r.Fonts.push_back({u"Arial", 11, 0});
    r.Pages.emplace_back();
    r.Pages[0].Chars = u"hola";
    r.Pages[0].Texts.push_back({0, 0, 10, 10, 0, 4, 0, 0});
    std::vector<uint8_t> bytes = EncodeSavedReport(r);
    // The starting report must load, or the refusals below would prove nothing about the indexes.
    ASSERT_NO_THROW(DecodeSavedReport(bytes));

    struct Case {
        const char* what;
        PreparedText text;
        std::vector<PreparedPicture> pictures;
    };
    // The pool is the four characters of "hola" and there is one font, at index 0. Offset 2 with
    // length 3 ends at 5, past the 4; offset 9 is outside even with length 0; font 1 and picture 0
    // point into tables too short for them.
    const Case cases[] = {
        {"text past the pool", {0, 0, 10, 10, 2, 3, 0, 0}, {}},
        {"offset past the pool", {0, 0, 10, 10, 9, 0, 0, 0}, {}},
        {"a font that is not there", {0, 0, 10, 10, 0, 4, 1, 0}, {}},
        {"a picture that is not there", {0, 0, 10, 10, 0, 4, 0, 0}, {{0, 0, 5, 5, 0, 0}}},
    };
    for (const Case& c : cases) {
        // A fresh copy per case keeps one case's fault out of the next.
        PreparedReport bad = r;
        bad.Pages[0].Texts[0] = c.text;
        bad.Pages[0].Pictures = c.pictures;
        // The encoder writes a matching checksum for the bad report too, so the refusal has to
        // come from the index check.
        EXPECT_THROW(DecodeSavedReport(EncodeSavedReport(bad)), SavedReportError) << c.what;
    }
}

TEST(SavedReportFile, AFileThatCannotBeReadNamesItself)
{
    try {
        // The directory does not exist, so opening fails before there is anything to decode.
        LoadPreparedReport(u"/nonexistent-dir/listado.prp");
        FAIL();
    } catch (const EReportError& e) {
        EXPECT_EQ(e.Message(), u"No se pudo abrir el archivo «/nonexistent-dir/listado.prp».");
    }
}

}  // namespace
