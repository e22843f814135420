// The classic listing form over the demo database's company 1, and over a company left
// without records.
#include "rpt_vexlora.h"
#include "rtl/sysutils.h"
#include "window_fixture.h"

#include <QDir>

namespace {

using namespace reporting;

// Copies the texts into strings of their own in page order, so the result stays valid when the
// report is prepared again.
std::vector<std::u16string> textsOf(const PreparedReport& r)
{
    std::vector<std::u16string> out;
    for (const PreparedPage& p : r.Pages)
        for (const PreparedText& t : p.Texts) out.emplace_back(p.TextOf(t));
    return out;
}

// Matches whole texts, not parts of them: a caption inside a longer text is not counted.
size_t countOf(const std::vector<std::u16string>& texts, std::u16string_view text)
{
    return size_t(std::count(texts.begin(), texts.end(), text));
}

// The inherited constructors let a derived fixture pass its own server options down to WindowTest.
class ClassicListing : public WindowTest {
protected:
    using WindowTest::WindowTest;
    TRptVexlora& form() { return *RptVexlora; }
    // Prepares anew on each call and returns a reference to the pages QCKReporte holds, not a
    // copy; a later prepare changes what the reference shows.
    const PreparedReport& prepare()
    {
        form().QCKReporte->PrepareReport(true);
        return form().QCKReporte->PreparedPages();
    }
};

TEST_F(ClassicListing, PrintsEveryRecordWithoutTheColumnHeaderAndCountsThemAfterTheLast)
{
    const PreparedReport& r = prepare();
    const int records = movements().RecordCount();
    const auto texts = textsOf(r);
    // This caption belongs to the detail block, so counting it counts the blocks printed, one for
    // each record.
    EXPECT_EQ(countOf(texts, u"Fecha Proceso"), size_t(records));
    for (const char16_t* header : {u"Usuario", u"Hora", u"Op."})
        EXPECT_EQ(countOf(texts, header), 0u) << UnicodeToUtf8(header);
    EXPECT_EQ(countOf(texts, u"Número de Registros de Detalle:"), 1u);
    const std::u16string last = r.PageText(r.Pages.size() - 1);
    // PageText puts each text on its own line, so the number must stand directly under its
    // caption. The closing line break keeps a count of 12 from matching 123.
    EXPECT_NE(last.find(u"Número de Registros de Detalle:\n" + IntToStr(records) + u"\n"),
              std::u16string::npos);
    for (size_t p = 0; p < r.Pages.size(); ++p) {
        const std::u16string page = r.PageText(p);
        // The same line-by-line match ties the page number to its caption: page index 0 must print
        // 1.
        EXPECT_NE(page.find(u"Descripcion Informe    \nPágina:\n" + IntToStr(int64_t(p + 1)) + u"\n"),
                  std::u16string::npos)
            << p;
        EXPECT_NE(page.find(u"Pruvia:\nPrograma \nUsuario:\nNombre Usuario\n"), std::u16string::npos)
            << p;
    }
    EXPECT_TRUE(r.Pictures.empty()) << "the company dataset is never opened";
    EXPECT_FALSE(form().QryEmpresa->Active());
}

// The handler over the current record, right after the case before it.
TEST_F(ClassicListing, TheDetailHandlerFillsItsSixLabelsByTheFirstLetter)
{
    struct Case {
        const char16_t *field, *value;
        ReportObject* TRptVexlora::*label;
        const char16_t* text;
    };
    // Cases with a text alternate with cases without one, so a label the handler failed to clear
    // would show. The comparison is case-sensitive. NAT_TRAN has no empty result: D gives Débito
    // and anything else, even an empty value, gives Crédito.
    const Case cases[] = {
        {u"TIP_APLI", u"A", &TRptVexlora::QRLblTipProc, u"Aportes Parafiscales"},
        {u"TIP_APLI", u"", &TRptVexlora::QRLblTipProc, u""},
        {u"TIP_APLI", u"S", &TRptVexlora::QRLblTipProc, u"Seguridad Social"},
        {u"TIP_APLI", u"s", &TRptVexlora::QRLblTipProc, u""},
        {u"NAT_TRAN", u"D", &TRptVexlora::QRLblNaturaleza, u"Débito"},
        {u"NAT_TRAN", u"d", &TRptVexlora::QRLblNaturaleza, u"Crédito"},
        {u"NAT_TRAN", u"", &TRptVexlora::QRLblNaturaleza, u"Crédito"},
        {u"TIP_NOMI", u"X", &TRptVexlora::QRLblTipNomi, u"Prima Extralegal"},
        {u"TIP_NOMI", u"B", &TRptVexlora::QRLblTipNomi, u""},
        {u"TIP_NOMI", u"C", &TRptVexlora::QRLblTipNomi, u"Cesantías"},
        {u"TIP_NOMI", u"", &TRptVexlora::QRLblTipNomi, u""},
        {u"TIP_REGI", u"C", &TRptVexlora::QRLblTipRegi, u"Contrapartida"},
        {u"TIP_REGI", u"p", &TRptVexlora::QRLblTipRegi, u""},
        {u"TIP_REGI", u"P", &TRptVexlora::QRLblTipRegi, u"Partida"},
    };
    // The fields accept values only while the record is being edited. Cancel below discards the
    // changes, so nothing is posted.
    movements().Edit();
    bool print = true;
    for (const Case& c : cases) {
        movements().FieldByName(c.field).SetAsString(c.value);
        // Calls the handler directly, without preparing the report, and then reads the label
        // through the case's pointer to member.
        form().DetailBand1BeforePrint(*form().DetailBand1, print);
        EXPECT_EQ(UnicodeToUtf8((form().*c.label)->Text), UnicodeToUtf8(c.text))
            << UnicodeToUtf8(c.field) << " = \"" << UnicodeToUtf8(c.value) << "\"";
    }
    EXPECT_TRUE(print);
    movements().Cancel();
    // The label still holds what the last handler call wrote. Only code fields were edited, so the
    // name fields read the same after Cancel.
    EXPECT_EQ(form().QRLblNomEmpl->Text, data().QryVexloraDtfNmbEmple->AsString() + u" " +
                                             data().QryVexloraDtfApeEmple->AsString());
}

// The three filters' outputs, kept in the build's artifacts.
TEST_F(ClassicListing, TheThreeFiltersWriteTheListing)
{
    const PreparedReport& r = prepare();
    // The filters write into this directory, so it has to exist first; mkpath also succeeds when
    // it is already there.
    QDir().mkpath(QStringLiteral(PRUVIA_ARTIFACTS_DIR));
    const std::string dir = PRUVIA_ARTIFACTS_DIR;
    form().QRTextFilter1->Export(r, Utf8ToUnicode(dir + "/classic-listing.txt"));
    form().QRHTMLFilter1->Export(r, Utf8ToUnicode(dir + "/classic-listing.html"));
    form().QRCSVFilter1->Export(r, Utf8ToUnicode(dir + "/classic-listing.csv"));

    const std::string text = form().QRTextFilter1->Format(r);
    // A form feed separates pages and none follows the last, so three pages give two.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), long(r.Pages.size()) - 1);
    EXPECT_NE(text.find("Número de Registros de Detalle: " + std::to_string(movements().RecordCount())),
              std::string::npos);
    const std::string html = form().QRHTMLFilter1->Format(r);
    // In the ANSI output ó is a single byte, while the plain literal below carries the two bytes
    // of UTF-8. Finding the first and not the second shows which encoding was written.
    EXPECT_NE(html.find(UnicodeToAnsi(u">Identificación<")), std::string::npos);
    EXPECT_EQ(html.find("Identificación"), std::string::npos) << "ANSI, not UTF-8";
    const std::string csv = form().QRCSVFilter1->Format(r);
    EXPECT_NE(
        csv.find("Fecha Proceso,Tipo Proceso,Valor,Naturaleza,Tipo de Nómina,Tipo de Registro\r\n"),
        std::string::npos)
        << csv.substr(0, 400);
}

ServerProcess::Options withoutRecords()
{
    ServerProcess::Options o;
    // Removes the movements of company 1 only; other companies' rows and the company itself stay.
    o.SqlFixtures = {"DELETE FROM NM_MOVDE WHERE COD_EMPR = 1"};
    return o;
}

class NoRecords : public ClassicListing {
protected:
    NoRecords() : ClassicListing(withoutRecords()) {}
};

TEST_F(NoRecords, TheClassicFormGivesNoPagesAndTheMovementListingNoBlocks)
{
    // Without this check, a fixture that removed nothing would surface as a puzzling page count
    // below.
    ASSERT_TRUE(movements().IsEmpty());
    // The two reports treat empty data differently: the classic form prepares no page at all,
    // while the movement listing prepares one page with its header and no blocks.
    EXPECT_TRUE(prepare().Pages.empty());
    TBandReport& listing = *data().frxRVexlora;
    listing.PrepareReport(true);
    ASSERT_EQ(listing.PreparedPages().Pages.size(), 1u);
    const auto texts = textsOf(listing.PreparedPages());
    EXPECT_EQ(countOf(texts, u"Fecha Proceso"), 0u);
    EXPECT_EQ(countOf(texts, u"Pruvia: ZVexlora"), 1u);
}

}  // namespace
