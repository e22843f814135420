/*
 * These tests run the band report engine over rows from an in-memory server and read back the
 * prepared pages. The usual path is to fill the table, adjust the template, call PrepareReport and
 * inspect the texts and pictures it placed. Preparing is a separate step: a change to the rows or
 * the template shows only after the next prepare, and the export filters work from the prepared
 * pages alone. Handlers and procedures set on the template stay in force across prepares within a
 * test. Number formatting reads the process-wide FormatSettings, which the test that changes it
 * puts back.
 */
#include "recording_dialogs.h"
#include "report_fixture.h"
#include "rtl/sysutils.h"
#include "vcl/application.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

namespace {

using Engine = ReportFixture;

// Needs a whole text to be equal, whereas count below accepts any text that begins with the
// prefix.
bool contains(const std::vector<std::u16string>& texts, std::u16string_view text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

size_t count(const std::vector<std::u16string>& texts, std::u16string_view prefix)
{
    return std::count_if(texts.begin(), texts.end(),
                         [&](const std::u16string& t) { return t.starts_with(prefix); });
}

TEST_F(Engine, BreaksPagesWithHeaderAndFooterOnEveryPageAndTheSummaryAfterTheLastRecord)
{
    fill(5);
    report->PrepareReport();
    // Two 300-unit blocks fit under the header and column header of a Letter page.
    ASSERT_EQ(pages(), 3u);
    for (size_t p = 0; p < pages(); ++p) {
        auto t = texts(p);
        const auto number = IntToStr(int64_t(p + 1));
        EXPECT_TRUE(contains(t, u"Listado de prueba")) << p;
        EXPECT_TRUE(contains(t, u"Página " + number)) << p;
        EXPECT_TRUE(contains(t, u"Pie " + number)) << p;
        EXPECT_TRUE(contains(t, u"Nombre")) << p;
        // Five rows at two to a page fall 2, 2 and 1, and the summary follows the last row on the
        // third page.
        EXPECT_EQ(count(t, u"Fila "), p < 2 ? 2u : 1u) << p;
        EXPECT_EQ(count(t, u"Registros: "), p < 2 ? 0u : 1u) << p;
    }
    EXPECT_TRUE(contains(texts(2), u"Registros: 5"));
    // The fifth row's value is 5 * 1000.5 = 5002.5.
    EXPECT_TRUE(contains(texts(2), u"5,002.50"));
    EXPECT_EQ(rows->RecNo(), 1) << "the walk leaves the dataset on the row it found";
}

TEST_F(Engine, TheFooterStandsAtTheBottomMarginAndRecordsNeverCrossIt)
{
    fill(3);
    report->PrepareReport();
    const PreparedReport& r = report->PreparedPages();
    // Ten millimetres at 96 units an inch are 37.8 units, and the footer is 20 high: on a page
    // 1056 high its top is at about 998.2.
    const float footerTop = r.PageHeight - float(10 * 96 / 25.4) - 20;
    for (const PreparedPage& page : r.Pages)
        for (const PreparedText& t : page.Texts) {
            if (page.TextOf(t).starts_with(u"Pie ")) {
                EXPECT_NEAR(t.Top, footerTop, 0.01);
            } else {
                // A detail text stands at the top of its block, so Top + 300 is the block's lower
                // edge; the two single units allow for rounding. Header and summary texts go
                // through the same check and pass easily because they stand higher up.
                EXPECT_LE(t.Top + 300 - 1, footerTop + 1) << UnicodeToUtf8(page.TextOf(t));
            }
        }
}

TEST_F(Engine, RowsMayBeRefusedAndEmptyDataGivesOnePageOrNoneAsTheReportSays)
{
    fill(4);
    int seen = 0;
    // The counter advances for each row offered, printed or not: rows 1 and 3 are refused, rows 2
    // and 4 printed.
    detail->BeforePrint = [&](ReportBand&, bool& print) { print = ++seen % 2 == 0; };
    columns->BeforePrint = [](ReportBand&, bool& print) { print = false; };
    report->PrepareReport();
    ASSERT_EQ(pages(), 1u);
    EXPECT_EQ(count(texts(0), u"Fila "), 2u);
    EXPECT_TRUE(contains(texts(0), u"Fila 2"));
    EXPECT_FALSE(contains(texts(0), u"Nombre")) << "a refused column header prints nothing";
    EXPECT_TRUE(contains(texts(0), u"Registros: 2")) << "the count is of the blocks printed";

    // With no rows the report still gives one page carrying its footer, until PrintIfEmpty is
    // turned off and no page is left.
    fill(0);
    report->PrepareReport();
    ASSERT_EQ(pages(), 1u);
    EXPECT_TRUE(contains(texts(0), u"Pie 1"));
    EXPECT_EQ(count(texts(0), u"Fila "), 0u);
    report->PrintIfEmpty = false;
    report->PrepareReport();
    EXPECT_EQ(pages(), 0u);
}

TEST_F(Engine, PicturesAreStoredOnceAndABlobThatIsNoImagePrintsNothing)
{
    fill(6, png());
    report->PrepareReport();
    // The six rows carry the same bytes, so the report stores one picture, while each page keeps
    // its own list of placements, here two.
    EXPECT_EQ(report->PreparedPages().Pictures.size(), 1u);
    EXPECT_EQ(report->PreparedPages().Pages[0].Pictures.size(), 2u);

    // These bytes decode to no image. The picture is neither stored nor placed, and preparing goes
    // on without an error.
    fill(2, ByteBlock{'n', 'o', ' ', 'e', 's'});
    report->PrepareReport();
    EXPECT_TRUE(report->PreparedPages().Pictures.empty());
    EXPECT_TRUE(report->PreparedPages().Pages[0].Pictures.empty());
}

TEST_F(Engine, ScriptProceduresAreBoundByNameAndAMissingOneIsAnErrorThatKeepsTheOldPages)
{
    fill(3);
    // The band holds only the procedure's name. It is matched with the registered procedures while
    // preparing, so a wrong name is accepted here and fails later.
    detail->OnBeforePrint = u"DetailOnBeforePrint";
    int calls = 0;
    report->RegisterProcedure(u"DetailOnBeforePrint", [&](TBandReport& r, ReportBand& sender) {
        EXPECT_EQ(&sender, detail);
        // The procedure rewrites the template's text before the block prints, and the expression
        // inside is expanded afterwards. On row 3 the text becomes Fila [Rows."NAME"] #3, which
        // prints as "Fila Fila 3 #3".
        r.Object(u"Name").Text = u"Fila [Rows.\"NAME\"] #" + IntToStr(++calls);
    });
    report->PrepareReport();
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(contains(texts(1), u"Fila Fila 3 #3"));

    detail->OnBeforePrint = u"Otro";
    try {
        report->PrepareReport();
        FAIL() << "prepared without its procedure";
    } catch (const EReportError& e) {
        EXPECT_EQ(e.Message(), u"El procedimiento «Otro» de la banda «Detail» no existe.");
    }
    // The three rows filled above gave two pages; the failed prepare must not clear or shorten
    // them.
    EXPECT_EQ(pages(), 2u) << "the pages prepared before stay";
}

TEST_F(Engine, ExpressionsNamingWhatIsNotThereFailWithTheObjectsName)
{
    fill(1);
    struct Case {
        const char16_t* text;
        const char16_t* message;
    };
    // In order: an unknown dataset, an unknown field of a known dataset, a name nobody answers
    // for, and a bracket left open. Each message names the object holding the expression.
    const Case cases[] = {
        {u"[Otros.\"NAME\"]",
         u"Error al preparar el reporte: el objeto «Name» usa los datos «Otros», que no existen."},
        {u"[Rows.\"NADA\"]",
         u"Error al preparar el reporte: el objeto «Name» usa el campo «NADA» de «Rows», que no existe."},
        {u"[sinDeclarar]",
         u"Error al preparar el reporte: el objeto «Name» usa «sinDeclarar», que no conoce."},
        {u"[Rows.\"NAME\"",
         u"Error al preparar el reporte: el objeto «Name» usa un corchete sin cerrar."},
    };
    for (const Case& c : cases) {
        report->Object(u"Name").Text = c.text;
        try {
            report->PrepareReport();
            // ADD_FAILURE records the miss and lets the remaining cases run, where FAIL would end
            // the test.
            ADD_FAILURE() << UnicodeToUtf8(c.text);
        } catch (const EReportError& e) {
            EXPECT_EQ(UnicodeToUtf8(e.Message()), UnicodeToUtf8(c.message));
        }
    }
}

TEST_F(Engine, VariablesComeFromTheValueRequest)
{
    fill(1);
    report->Variables = {{u" Globales", u"gVar", u""}};
    report->Object(u"Name").Text = u"<[gVar]> <[gOtra]>";
    std::vector<UnicodeString> asked;
    // The handler is asked for declared and undeclared names alike, in the order they stand in the
    // text. gOtra is not declared but gets a value, so it is no error; gVar gets none and prints
    // empty because it is declared.
    report->OnGetValue = [&](const UnicodeString& name, Variant& value) {
        asked.push_back(name);
        if (name == u"gOtra") value = Variant(UnicodeString(u"otra"));
    };
    report->PrepareReport();
    EXPECT_TRUE(contains(texts(0), u"<> <otra>")) << "a declared variable nobody supplies prints empty";
    EXPECT_EQ(asked, (std::vector<UnicodeString>{u"gVar", u"gOtra"}));
}

TEST(NumberFormat, FollowsThePatternAndTheSystemsSeparators)
{
    struct Case {
        const char16_t* format;
        double value;
        char16_t decimal, thousands;
        const char16_t* expected;
    };
    // Rounding comes before grouping and sign: 999.999 carries over to 1,000.00, and -0.001
    // becomes 0.00 without its minus. The n format groups thousands and f does not, though both
    // use the system's decimal separator.
    const Case cases[] = {
        {u"%2.2n", 1234567.5, u'.', u',', u"1,234,567.50"},
        {u"%2.2n", 2000, u'.', u',', u"2,000.00"},
        {u"%2.2n", 999.999, u'.', u',', u"1,000.00"},
        {u"%2.2n", -1234.5, u'.', u',', u"-1,234.50"},
        {u"%2.2n", -0.001, u'.', u',', u"0.00"},
        {u"%2.2n", 1234567.5, u',', u'.', u"1.234.567,50"},
        {u"%2.2f", 1234567.5, u',', u'.', u"1234567,50"},
        {u"%.0n", 1234.4, u'.', u',', u"1,234"},
    };
    // FormatSettings is shared by the whole process. The loop uses EXPECT rather than ASSERT, so
    // the restore at the end is reached even after a mismatch.
    const TFormatSettings saved = FormatSettings;
    for (const Case& c : cases) {
        FormatSettings.DecimalSeparator = c.decimal;
        FormatSettings.ThousandSeparator = c.thousands;
        EXPECT_EQ(UnicodeToUtf8(FormatNumber(c.format, c.value)), UnicodeToUtf8(c.expected))
            << UnicodeToUtf8(c.format) << " " << c.value;
    }
    FormatSettings = saved;
}

TEST_F(Engine, ShowReportPreparesAnewAndGoesThroughTheDialogSeam)
{
    DialogScope dialogs;
    fill(3);
    // ShowReport is called without a PrepareReport before it, so the page counts below show that
    // it prepares for itself: three rows give two pages, five give three.
    report->ShowReport(true);
    fill(5);
    report->ShowReport(true);
    ASSERT_EQ(dialogs->Previews.size(), 2u);
    EXPECT_EQ(dialogs->Previews[0].Pages, 2);
    EXPECT_EQ(dialogs->Previews[1].Pages, 3);
}

// poppler's pdftotext reads the PDF as a reader would: the text must be there, with the
// faces embedded.
TEST_F(Engine, PdfCarriesTheTextsWithTheirFacesEmbedded)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "poppler-utils missing";
    fill(5);
    report->PrepareReport();
    // The process id in the name keeps test processes running side by side from writing the same
    // file.
    const QString file = QDir::temp().filePath(
        QStringLiteral("engine-%1.pdf").arg(QCoreApplication::applicationPid()));
    TPdfExport pdf(nullptr);
    pdf.Author = u"Autor";
    pdf.Export(report->PreparedPages(), file.toStdU16String());
    QProcess text;
    // The final dash sends the extracted text to standard output, where it is read back without a
    // second file.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    // The title stands in the page header, so it appears once on each of the three pages.
    EXPECT_EQ(out.count(QStringLiteral("Listado de prueba")), 3);
    EXPECT_TRUE(out.contains(QStringLiteral("Página 3")));
    EXPECT_TRUE(out.contains(QStringLiteral("5,002.50")));
    QProcess fonts;
    fonts.start(QStringLiteral("pdffonts"), {file});
    ASSERT_TRUE(fonts.waitForFinished(30000));
    const QString list = QString::fromUtf8(fonts.readAllStandardOutput());
    EXPECT_TRUE(list.contains(QStringLiteral("LiberationSans"))) << list.toStdString();
    // Columns: name, type, encoding, emb, sub, uni, object number and generation.
    for (const QString& line : list.split(u'\n').mid(2)) {
        // Font names and types may contain blanks, so columns are counted from the end: the last
        // five are emb, sub, uni, object number and generation, which puts emb at size - 5. The
        // empty line after the last break has too few columns and is skipped.
        const QStringList columns = line.simplified().split(u' ');
        if (columns.size() < 5) continue;
        EXPECT_EQ(columns[columns.size() - 5], QStringLiteral("yes")) << line.toStdString();
    }
    QFile::remove(file);

    // A file that cannot be created has to surface as EReportError, not as a silent return.
    EXPECT_THROW(pdf.Export(report->PreparedPages(), u"/nonexistent-dir/x.pdf"), EReportError);
}

TEST_F(Engine, TextFiltersWriteThePagesTexts)
{
    fill(3);
    report->PrepareReport();
    const PreparedReport& r = report->PreparedPages();
    TTextExportFilter text(nullptr);
    const std::string plain = text.Format(r);
    EXPECT_EQ(std::count(plain.begin(), plain.end(), '\f'), 1) << "two pages";
    EXPECT_NE(plain.find("Listado de prueba"), std::string::npos);
    EXPECT_NE(plain.find("Página 2"), std::string::npos);

    THtmlExportFilter html(nullptr);
    const std::string page = html.Format(r);
    EXPECT_NE(page.find("charset=\"windows-1252\""), std::string::npos);
    // The declared charset and the bytes must agree, so the accented text is looked up in its ANSI
    // form.
    EXPECT_NE(page.find(UnicodeToAnsi(u">Página 1<")), std::string::npos) << "ANSI text";
    size_t divs = 0;
    for (size_t at = page.find("class=\"page\""); at != std::string::npos;
         at = page.find("class=\"page\"", at + 1))
        ++divs;
    EXPECT_EQ(divs, 2u);

    TCsvExportFilter csv(nullptr);
    report->Object(u"Name").Text = u"uno, \"dos\"";
    // The filter reads prepared pages, so the changed text needs another prepare before it can
    // appear.
    report->PrepareReport();
    const std::string lines = csv.Format(report->PreparedPages());
    // A field with a comma or a quote is wrapped in quotes and its inner quotes doubled. The value
    // 1,000.50 is wrapped too, because of its thousands separator.
    EXPECT_NE(lines.find("\"uno, \"\"dos\"\"\",\"1,000.50\"\r\n"), std::string::npos) << lines;
}

}  // namespace
