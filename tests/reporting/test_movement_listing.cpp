// The movement listing over the demo database's company 1, signed in as DEMO, with two
// records of our own: an employee without surnames, a value of over a million and a whole one.
#include "frx_rvexlora_script.h"
#include "reporting/page_renderer.h"
#include "rtl/sysutils.h"
#include "window_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

namespace {

using namespace reporting;

// Sends a mouse event to the Qt widget behind the control instead of calling a handler, so the
// test also covers the wiring between the two.
void click(TControl* control)
{
    QTest::mouseClick(control->Widget(), Qt::LeftButton);
}

// Employee 99001 has a NULL surname, which shows how a missing half of a joined name prints. The
// value 1234567.5 needs two grouping separators and a padded decimal, and 2000 needs both decimals
// added.
ServerProcess::Options withOwnRecords()
{
    ServerProcess::Options o;
    o.SqlFixtures = {
        "INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL, COD_INTE) "
        "VALUES (1, 99001, 'SOLO NOMBRE', NULL, 'X1')",
        "INSERT INTO NM_MOVDE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, FEC_PROC, TIP_APLI, COD_EMPL, "
        "TIP_NOMI, VAL_TRAN, NAT_TRAN, TIP_REGI) VALUES ('DEMO', '2024-07-31 09:00:00', 'A', 1, "
        "'2024-07-31 00:00:00', 'N', 99001, 'N', 1234567.5, 'D', 'P')",
        "INSERT INTO NM_MOVDE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, FEC_PROC, TIP_APLI, COD_EMPL, "
        "TIP_NOMI, VAL_TRAN, NAT_TRAN, TIP_REGI) VALUES ('DEMO', '2024-07-31 09:00:00', 'A', 1, "
        "'2024-07-31 00:00:00', 'N', 99001, 'N', 2000, 'C', 'C')",
    };
    return o;
}

// Starts the server with the extra records above. The helpers read the pages of the latest
// prepare, so a test prepares the listing, or runs a command that does, before using them.
class MovementListing : public WindowTest {
protected:
    MovementListing() : WindowTest(withOwnRecords()) {}

    TBandReport& listing() { return *data().frxRVexlora; }
    const PreparedReport& pages() { return listing().PreparedPages(); }

    // Every text of every page.
    std::vector<std::u16string> allTexts()
    {
        // The texts are copied, so a result taken earlier can be compared after another prepare.
        std::vector<std::u16string> out;
        for (const PreparedPage& p : pages().Pages)
            for (const PreparedText& t : p.Texts) out.emplace_back(p.TextOf(t));
        return out;
    }
    static bool has(const std::vector<std::u16string>& texts, std::u16string_view text)
    {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    // Counts a caption that stands once in each detail block, over all pages, which gives the
    // number of records printed.
    size_t blocks()
    {
        auto t = allTexts();
        return size_t(std::count(t.begin(), t.end(), u"Fecha Proceso"));
    }
    // Creates the directory when it is missing and returns the full path, so callers can write to
    // it at once.
    static std::string artifact(const char* name)
    {
        QDir().mkpath(QStringLiteral(PRUVIA_ARTIFACTS_DIR));
        return std::string(PRUVIA_ARTIFACTS_DIR) + "/" + name;
    }
};

// The script over the current record, with its codes set as the table gives them; each
// case runs right after the one before it, so a text left over would show.
TEST_F(MovementListing, TheScriptTurnsEachCodeIntoItsTextAndAnythingElseIntoNothing)
{
    struct Case {
        const char16_t *field, *value, *memo, *text;
    };
    // Codes match by exact case, so n, p and c give nothing where N, P and C give a text. NAT_TRAN
    // is the exception: D gives Débito and any other value, empty included, gives Crédito.
    // Emptying results follow filled ones on the same memo to expose a text left behind.
    const Case cases[] = {
        {u"TIP_APLI", u"N", u"Memo9", u"Nómina"},
        {u"TIP_APLI", u"A", u"Memo9", u"Aportes Parafiscales"},
        {u"TIP_APLI", u"P", u"Memo9", u"Provisiones"},
        {u"TIP_APLI", u"S", u"Memo9", u"Seguridad Social"},
        {u"TIP_APLI", u"", u"Memo9", u""},
        {u"TIP_APLI", u"S", u"Memo9", u"Seguridad Social"},
        {u"TIP_APLI", u"n", u"Memo9", u""},
        {u"TIP_APLI", u"X", u"Memo9", u""},
        {u"NAT_TRAN", u"D", u"Memo12", u"Débito"},
        {u"NAT_TRAN", u"C", u"Memo12", u"Crédito"},
        {u"NAT_TRAN", u"d", u"Memo12", u"Crédito"},
        {u"NAT_TRAN", u"", u"Memo12", u"Crédito"},
        {u"TIP_NOMI", u"N", u"Memo14", u"Nómina"},
        {u"TIP_NOMI", u"A", u"Memo14", u"Adicional"},
        {u"TIP_NOMI", u"E", u"Memo14", u"Extranómina"},
        {u"TIP_NOMI", u"D", u"Memo14", u"Definitiva"},
        {u"TIP_NOMI", u"C", u"Memo14", u"Cesantías"},
        {u"TIP_NOMI", u"V", u"Memo14", u"Vacaciones"},
        {u"TIP_NOMI", u"P", u"Memo14", u"Prima"},
        {u"TIP_NOMI", u"X", u"Memo14", u"Prima Extralegal"},
        {u"TIP_NOMI", u"Z", u"Memo14", u""},
        {u"TIP_NOMI", u"p", u"Memo14", u""},
        {u"TIP_NOMI", u"", u"Memo14", u""},
        {u"TIP_REGI", u"P", u"Memo16", u"Partida"},
        {u"TIP_REGI", u"C", u"Memo16", u"Contrapartida"},
        {u"TIP_REGI", u"Q", u"Memo16", u""},
        {u"TIP_REGI", u"c", u"Memo16", u""},
        {u"TIP_REGI", u"", u"Memo16", u""},
    };
    // Opens the current record for editing so that codes can be set on it; the Cancel after the
    // loop drops them before they reach the server.
    movements().Edit();
    ReportBand& band = *listing().Page.FindBand(BandKind::MasterData);
    for (const Case& c : cases) {
        movements().FieldByName(c.field).SetAsString(c.value);
        // Runs the script procedure by itself, without a prepare. It writes into the template's
        // memos, which is where the result is read.
        MasterData1OnBeforePrint(listing(), band);
        EXPECT_EQ(UnicodeToUtf8(listing().Object(c.memo).Text), UnicodeToUtf8(c.text))
            << UnicodeToUtf8(c.field) << " = \"" << UnicodeToUtf8(c.value) << "\"";
    }
    movements().Cancel();
}

TEST_F(MovementListing, TheCallbackAnswersItsTwoNamesExactlyAndLeavesTheRestAsTheyCame)
{
    // Differs from the DEMO sign-in, so the answer has to come from the global as it stands at the
    // time of the call.
    gStCodiUsua = u"CLERK7";
    struct Case {
        const char16_t* name;
        const char16_t* result;  // null: untouched
    };
    // The name asked for is gStCodUsua, one letter shorter than the global gStCodiUsua that
    // supplies it. Another case or a trailing blank makes it a different name, which the callback
    // leaves alone.
    const Case cases[] = {
        {u"gStCodUsua", u"CLERK7"}, {u"gStNomProg", u"ZVexlora"}, {u"gstcodusua", nullptr},
        {u"GSTNOMPROG", nullptr},   {u"gStDateFormat", nullptr},  {u"gSmCodEmpr", nullptr},
        {u"gStCodUsua ", nullptr},
    };
    for (const Case& c : cases) {
        // A recognisable starting value: an untouched Variant can be told from one that was set to
        // empty.
        Variant value(UnicodeString(u"como vino"));
        data().frxRVexloraGetValue(c.name, value);
        EXPECT_EQ(UnicodeToUtf8(value.AsString()), c.result ? UnicodeToUtf8(c.result) : "como vino")
            << UnicodeToUtf8(c.name);
    }
}

TEST_F(MovementListing, EveryPageHasTheHeaderAndTheFooterAndOneBlockPerRecord)
{
    listing().PrepareReport(true);
    const int records = movements().RecordCount();
    // More than three records fill at least two pages, so the checks in the loop also cover a page
    // after the first. The page count rounds up: five records at two to a page need (5 + 1) / 2 =
    // 3.
    ASSERT_GT(records, 3);
    EXPECT_EQ(blocks(), size_t(records));
    // Two blocks of 80.2 mm fit between the 31.75 mm header and the 4 mm footer of a Letter
    // page with its 10 mm margins; a third would need 240.6 mm of the 223.65 left.
    EXPECT_EQ(pages().Pages.size(), size_t((records + 1) / 2));
    const UnicodeString company = data().QryGnEmpreNOM_EMPR->AsString();
    for (size_t p = 0; p < pages().Pages.size(); ++p) {
        const std::u16string text = pages().PageText(p);
        // The leading line break pins the match to the start of a line, and the three line breaks
        // together fix the order of the two texts.
        EXPECT_NE(text.find(u"\nPruvia: ZVexlora\nUsuario: DEMO\n"), std::u16string::npos) << p;
        EXPECT_NE(text.find(u"Página: " + IntToStr(int64_t(p + 1)) + u"\n"), std::u16string::npos) << p;
        EXPECT_NE(text.find(company + u"\n"), std::u16string::npos) << p;
        EXPECT_NE(text.find(u"Reporte Movimiento Contable Detallado"), std::u16string::npos) << p;
    }
    EXPECT_EQ(pages().Pages[0].Pictures.size(), 1u) << "the company's picture";
    EXPECT_EQ(pages().Pictures.size(), 1u) << "stored once for every page";
}

TEST_F(MovementListing, WithoutTheCompanysRowTheHeaderPrintsItsCompanyTextsAndPictureEmpty)
{
    const UnicodeString company = data().QryGnEmpreNOM_EMPR->AsString();
    // An empty name would be found at position 0 of any text, so the not-found check below needs a
    // real one.
    ASSERT_FALSE(company.empty());
    // The name was copied beforehand, since the closed dataset no longer has a row to read.
    // Preparing must cope with the closed dataset and not reopen it.
    data().QryGnEmpre->Close();
    listing().PrepareReport(true);
    const std::u16string first = pages().PageText(0);
    EXPECT_EQ(first.find(company), std::u16string::npos);
    EXPECT_TRUE(first.starts_with(u"NIT: \nNómina - Movimiento"))
        << "the name prints nothing, the NIT its caption";
    EXPECT_TRUE(pages().Pages[0].Pictures.empty());
    // The detail blocks do not depend on the company's row, so their number stays the same.
    EXPECT_EQ(blocks(), size_t(movements().RecordCount()));
}

TEST_F(MovementListing, CodesJoinTheirNamesWithOneBlankAndValuesPrintInTheSystemsNumberFormat)
{
    // The first block on page 0 belongs to the first record, so the cursor goes there before the
    // expected texts are read from the fields.
    movements().First();
    auto field = [&](const char16_t* name) { return movements().FieldByName(name).DisplayText(); };
    // These strings are built before the prepare, while the dataset still stands on the first
    // record. The blank is added even when a name is empty, which is why the employee without a
    // surname prints with a blank at the end.
    const std::vector<std::u16string> joined = {
        field(u"COD_EMPL"),
        field(u"DtfNmbEmple") + u" " + field(u"DtfApeEmple"),
        field(u"COD_CONC") + u" " + field(u"DtfNmbConce"),
        field(u"COD_CUEN") + u" " + field(u"DtfNmbCuenta"),
        field(u"COD_CCOS") + u" " + field(u"DtfNmbCCos"),
        field(u"COD_UNES") + u" " + field(u"DtfNmbUnida"),
        field(u"COD_NIVE") + u" " + field(u"DtfNmbNivel"),
        field(u"COD_CARG") + u" " + field(u"NOM_CARG"),
        field(u"DtfNmbTipCcos"),
        field(u"FEC_PROC"),
    };
    listing().PrepareReport(true);
    std::vector<std::u16string> first;
    for (const PreparedText& t : pages().Pages[0].Texts) first.emplace_back(pages().Pages[0].TextOf(t));
    for (const auto& text : joined) EXPECT_TRUE(has(first, text)) << UnicodeToUtf8(text);
    // Were this name empty, the comparisons above could pass without showing a code and a name
    // joined.
    EXPECT_FALSE(field(u"DtfNmbCuenta").empty()) << "the demo's first record has its names";

    const auto texts = allTexts();
    EXPECT_TRUE(has(texts, u"SOLO NOMBRE ")) << "first names and one blank";
    EXPECT_TRUE(has(texts, u"1,234,567.50"));
    EXPECT_TRUE(has(texts, u"2,000.00"));

    // The separators are read while preparing and the prepared texts keep the result.
    // FormatSettings can therefore be restored right after the prepare, before any check runs.
    const TFormatSettings saved = FormatSettings;
    FormatSettings.DecimalSeparator = u',';
    FormatSettings.ThousandSeparator = u'.';
    listing().PrepareReport(true);
    FormatSettings = saved;
    EXPECT_TRUE(has(allTexts(), u"1.234.567,50"));
    EXPECT_TRUE(has(allTexts(), u"2.000,00"));
}

TEST_F(MovementListing, EachOfTheFiveCommandsPreparesAfreshAndOpensTheSamePreview)
{
    TFrmVexlora& w = window();
    const int records = movements().RecordCount();
    std::vector<size_t> seen;
    // Runs at each preview and counts the blocks prepared at that moment. Counting after the
    // clicks would see only the pages of the last command.
    dialogs->OnPreview = [&](TReportPreview&) { seen.push_back(blocks()); };
    // The answer for the question that Delete asks further down; without a yes the record would
    // stay and the last two counts would be wrong.
    dialogs->Answer = mrYes;
    click(w.spbReporte);
    click(w.spbPreview);
    // Menu commands are fired through their Qt action, the buttons through a click, so both routes
    // to the preview are covered.
    w.Imprimir3->action()->trigger();
    // A record gone between two commands is gone from the next listing.
    movements().Last();
    movements().Delete();
    w.PrepararPgina1->action()->trigger();
    w.Imprimir1->action()->trigger();
    ASSERT_EQ(dialogs->Messages.size(), 1u)
        << "only the delete's question: " << dialogs->MessagesUtf8();
    ASSERT_EQ(dialogs->Previews.size(), 5u);
    for (const auto& p : dialogs->Previews) EXPECT_EQ(p.Caption, u"Vista preliminar");
    // Three commands run before the delete and two after it, so n records give n, n, n, n - 1, n -
    // 1. Pages reused from an earlier command would still show n.
    EXPECT_EQ(seen, (std::vector<size_t>{size_t(records), size_t(records), size_t(records),
                                         size_t(records - 1), size_t(records - 1)}));
}

TEST_F(MovementListing, AnErrorWhilePreparingReachesTheClerkAndTheWindowGoesOn)
{
    // No procedure is registered under this name, so the prepare behind the button throws.
    listing().Page.FindBand(BandKind::MasterData)->OnBeforePrint = u"NoExiste";
    click(window().spbPreview);
    // The error must end as one message with the engine's own text: no preview opens, and the
    // dataset is left browsing, not in the middle of an edit.
    ASSERT_EQ(dialogs->Messages.size(), 1u);
    EXPECT_EQ(dialogs->Messages[0].Text,
              u"El procedimiento «NoExiste» de la banda «MasterData1» no existe.");
    EXPECT_TRUE(dialogs->Previews.empty());
    EXPECT_EQ(movements().State(), dsBrowse);
}

// The listing as the demo shows it, through poppler's pdftotext; the file and the first page's
// image stay in the build's artifacts.
TEST_F(MovementListing, ThePdfReadsAsTheListingAndIsKeptWithItsFirstPage)
{
    listing().PrepareReport(true);
    const std::string pdf = artifact("listing.pdf");
    data().frxPDFExport1->Export(pages(), Utf8ToUnicode(pdf));
    // Page indexes start at 0, and 96 is the resolution in dots per inch. The assert also fails
    // when the image cannot be written.
    ASSERT_TRUE(PageRenderer(pages()).Render(0, 96).save(
        QString::fromStdString(artifact("listing-page1.png"))));
    // The skip comes after both files are written, so the artifacts are there even on a machine
    // without poppler.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "poppler-utils missing";
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QString::fromStdString(pdf), QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    const int pageCount = int(pages().Pages.size());
    EXPECT_EQ(out.count(QStringLiteral("Pruvia: ZVexlora")), pageCount);
    EXPECT_EQ(out.count(QStringLiteral("Usuario: DEMO")), pageCount);
    // This caption is printed inside each block, so it counts records, while the two texts above
    // stand in the page header and count pages.
    EXPECT_EQ(out.count(QStringLiteral("Nombres y Apellidos")), movements().RecordCount());
    // The last page's number equals the page count, so finding it shows that the numbering reaches
    // the end.
    EXPECT_TRUE(out.contains(QStringLiteral("Página: %1").arg(pageCount)));
    EXPECT_TRUE(out.contains(QStringLiteral("1,234,567.50")));
    EXPECT_TRUE(out.contains(QStringLiteral("Nómina - Movimiento Contable Detallado")));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {QString::fromStdString(pdf)});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString meta = QString::fromUtf8(info.readAllStandardOutput());
    // pdfinfo pads its values with a varying number of blanks, hence the " +". The line break
    // after the number keeps 3 from matching 31.
    EXPECT_TRUE(meta.contains(QRegularExpression(QStringLiteral("Pages: +%1\\n").arg(pageCount))))
        << meta.toStdString();
    // Letter is 8.5 by 11 inches, which at 72 points an inch is 612 by 792.
    EXPECT_TRUE(meta.contains(QStringLiteral("612 x 792 pts (letter)"))) << meta.toStdString();
}

}  // namespace
