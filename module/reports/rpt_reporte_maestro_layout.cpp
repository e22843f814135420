// The base report form's layout: the report's page and bands with their objects, and the
// form's other components, as the form resource holds them.
#include "report_objects.h"
#include "rpt_reporte_maestro.h"
#include "vcl/layout.h"

using namespace reporting;
using namespace classic;

namespace {

const ReportFont kTimes15Bold{u"Times New Roman", 15, true, false};
const ReportFont kTimes12Bold{u"Times New Roman", 12, true, false};
const ReportFont kTimes11Bold{u"Times New Roman", 11, true, false};
const ReportFont kArial9{u"Arial", 9, false, false};
const ReportFont kArial13{u"Arial", 13, false, false};
const ReportFont kSansSerif11{u"MS Sans Serif", 11, false, false};
const ReportFont kCourier11{u"Courier New", 11, false, false};

}  // namespace

// Builds the form in dependency order: components first, then the report and its page, then the
// bands, then the objects on them. Each layout helper dereferences a band pointer set here, so the
// helpers cannot be called before the AddBand lines. It is private and not virtual: a derived
// form's loadLayout is a separate method that runs after this one has finished.
void TRptReporteMaestro::loadLayout()
{
    SetName(u"RptReporteMaestro");
    SetCaption(u"RptReporteMaestro");
    SetBounds(153, 152, 898, 533);
    HorzScrollRange = 1200, VertScrollRange = 2000;
    SetColor(clBtnFace);
    SetFont(TFont{u"MS Sans Serif", -11});
    OldCreateOrder = true, Scaled = false, PixelsPerInch = 96;
    OnCreate = [this](TComponent* sender) { FormCreate(sender); };

    // Has to come before the AddDataSet call below, because EmpresaLink has no value until
    // layoutComponents creates it.
    layoutComponents();
    QCKReporte = MakeComponent<TBandReport>(this, u"QCKReporte");
    TBandReport& r = *QCKReporte;
    ReportPage& page = r.Page;
    page.PaperSize = 1;
    // Sizes are in millimetres: 215.9 / 25.4 = 8.5 and 279.4 / 25.4 = 11 inches, which is letter
    // paper, held upright by Portrait.
    page.PaperWidth = 215.9, page.PaperHeight = 279.4;
    page.Portrait = true;
    page.LeftMargin = page.RightMargin = page.TopMargin = page.BottomMargin = 10;
    r.FirstPageHeader = true;
    r.LastPageFooter = true;
    r.PrintIfEmpty = false;
    r.ReportTitle = u"";
    r.PreviewZoom = 0;  // zoom to fit
    // The handler receives the print flag by reference, so a value it stores there reaches the
    // report. The lambda holds this form's pointer and must not be called after the form is gone.
    r.BeforePrint = [this](TBandReport& sender, bool& print) { QCKReporteBeforePrint(sender, print); };
    r.AddDataSet(EmpresaLink);

    // The members keep the addresses of the bands that AddBand returns, so the page must not move
    // a band once it is added. Derived forms reach the bands through these pointers to resize,
    // bind or hook them.
    PageHeaderBand1 = &page.AddBand(u"PageHeaderBand1", BandKind::PageHeader, 93);
    ColumnHeaderBand1 = &page.AddBand(u"ColumnHeaderBand1", BandKind::ColumnHeader, 50);
    DetailBand1 = &page.AddBand(u"DetailBand1", BandKind::MasterData, 23);
    SmmBndResumen = &page.AddBand(u"SmmBndResumen", BandKind::Summary, 27);
    PageFooterBand1 = &page.AddBand(u"PageFooterBand1", BandKind::PageFooter, 41);
    layoutPageHeader();
    layoutColumnHeader();
    layoutDetail();
    layoutSummaryAndFooter();
}

// Creates the datasets and export components without opening a dataset. QryTemp gets no SQL here,
// so its text has to be supplied before it is used.
void TRptReporteMaestro::layoutComponents()
{
    QryEmpresa = MakeClientDataSet(this, u"QryEmpresa", u"DtsPEmpresa", nullptr);
    QryEmpresa->SQL.Add(
        u" SELECT NOM_EMPR, NIT_EMPR, BMP_REPO  FROM GN_EMPRE  WHERE COD_EMPR = :CODEMPR ");
    // The name must match :CODEMPR in the SQL above. Neither type nor value is set here, so the
    // company code has to be assigned before the query is opened.
    QryEmpresa->Params.CreateParam(ftUnknown, u"CODEMPR", ptUnknown);
    QryEmpresa->Company = 0;
    QryEmpresa->SAuditFields = true;
    QryTemp = MakeClientDataSet(this, u"QryTemp", u"DtsPTemporal", nullptr);
    QryTemp->Company = 0;
    QryTemp->SAuditFields = true;
    EmpresaLink = MakeComponent<TReportDataSet>(this, u"");
    // The bands find the dataset by this text, not by the component's own name. Changing it would
    // unbind the picture and the two company texts of the page header.
    EmpresaLink->UserName = u"QryEmpresa";
    EmpresaLink->SetDataSet(QryEmpresa);

    PrinterSetupDialog1 = MakeComponent<TPrinterSetupDialog>(this, u"PrinterSetupDialog1");
    QRTextFilter1 = MakeComponent<TTextExportFilter>(this, u"QRTextFilter1");
    QRTextFilter1->TextEncoding = TTextEncoding::DefaultEncoding;
    QRHTMLFilter1 = MakeComponent<THtmlExportFilter>(this, u"QRHTMLFilter1");
    THtmlExportFilter& html = *QRHTMLFilter1;
    html.MultiPage = false, html.PageLinks = false, html.FinalPage = 0, html.FirstLastLinks = false;
    html.Concat = false, html.ConcatCount = 1;
    html.LinkFont = {u"Arial", 12, false, false};
    html.TextEncoding = TTextEncoding::AnsiEncoding;
    QRCSVFilter1 = MakeComponent<TCsvExportFilter>(this, u"QRCSVFilter1");
    QRCSVFilter1->Separator = u',';
    QRCSVFilter1->TextEncoding = TTextEncoding::DefaultEncoding;
}

// Places are left, top, width and height. The picture spans 2 to 76 across and ends at 1 + 86 =
// 87, inside the band's 93; the texts beside it start at 80. On the right, captions stand at 661
// and their values at 695, in rows 15 apart.
void TRptReporteMaestro::layoutPageHeader()
{
    ReportBand& b = *PageHeaderBand1;
    ReportObject& picture = b.Add(u"QRDBImgBMP_REPO", ObjectKind::Picture, 2, 1, 74, 86);
    picture.DataSetName = u"QryEmpresa";
    picture.DataField = u"BMP_REPO";
    DataText(b, u"QRDBTxtNOM_EMPR", u"QryEmpresa", u"NOM_EMPR", {80, 15, 92, 18}, kTimes15Bold);
    Label(b, u"QRLblNIT", u"NIT:", {441, 18, 23, 14}, kTimes11Bold);
    DataText(b, u"QRDBTxtNIT_EMPR", u"QryEmpresa", u"NIT_EMPR", {470, 18, 56, 14}, kTimes11Bold);
    // Goes through SystemData because Label switches expressions off and would print the bracketed
    // name as written.
    SystemData(b, u"QRSysDatReportTitle", u"[REPORTTITLE]", {80, 35, 69, 16}, kTimes12Bold);
    // Derived layouts look this label up by its name to move it, so the name must stay as it is.
    Label(b, u"QRLblDescripcion", u"Descripcion Informe    ", {80, 52, 119, 14}, kTimes11Bold);
    Label(b, u"QRLblPagina", u"Página:", {661, 5, 32, 13}, kArial9);
    SystemData(b, u"QRSysDatPagina", u"[PAGE#]", {695, 5, 33, 13}, kArial9);
    Label(b, u"QRLblFecha", u"Fecha:", {661, 20, 30, 13}, kArial9);
    SystemData(b, u"QRSysDatFecha", u"[DATE]", {695, 20, 27, 13}, kArial9);
    Label(b, u"QRLblHora", u"Hora:", {661, 35, 24, 13}, kArial9);
    SystemData(b, u"QRSysDatHora", u"[TIME]", {695, 35, 27, 13}, kArial9);
}

void TRptReporteMaestro::layoutColumnHeader()
{
    ReportBand& b = *ColumnHeaderBand1;
    // The two rules frame the captions: this one covers 1 to 4, the captions 14 to 28 and the
    // lower rule 36 to 39, within the band's height of 50. The space left of 516 stays free for a
    // derived form's columns.
    HorizontalLine(b, u"QRShpLineaSuperior", {0, 1, 750, 3}, 3);
    Label(b, u"QRLblACT_USUA", u"Usuario", {516, 14, 37, 14}, kSansSerif11);
    Label(b, u"QRLblACT_HORA", u"Hora", {591, 14, 24, 14}, kSansSerif11);
    Label(b, u"QRLblACT_ESTA", u"Op.", {719, 14, 18, 14}, kSansSerif11);
    HorizontalLine(b, u"QRShpLineaInferior", {0, 36, 750, 3}, 3);
}

void TRptReporteMaestro::layoutDetail()
{
    // Bound to no dataset and no field: they print nothing, here and in the derived forms.
    ReportBand& b = *DetailBand1;
    // Item turns AutoSize on, so it is switched off again through the returned reference. The
    // boxes are packed tightly, 514 + 74 = 588 against 589 and 589 + 130 = 719 against 719, and a
    // box that grew would run into its neighbour.
    for (auto [name, place] : {std::pair{u"QRDBTxtACT_USUA", Place{514, 1, 74, 17}},
                               std::pair{u"QRDBTxtACT_HORA", Place{589, 1, 130, 17}},
                               std::pair{u"QRDBTxtACT_ESTA", Place{719, 1, 19, 17}}})
        DataText(b, name, u"", u"", place, kArial13).AutoSize = false;
}

void TRptReporteMaestro::layoutSummaryAndFooter()
{
    Label(*SmmBndResumen, u"QRLblRegistros", u"Número de Registros de Detalle:", {430, 5, 189, 17},
          kArial13);
    SystemData(*SmmBndResumen, u"QRSysDatRegistros", u"[DETAILCOUNT]", {628, 5, 78, 17}, kArial13);

    ReportBand& f = *PageFooterBand1;
    // The footer texts are fixed labels tied to no dataset or expression, so each prints its
    // caption unless its Text is replaced before printing.
    Label(f, u"QRLblPruvia", u"Pruvia:", {12, 7, 50, 15}, kCourier11);
    Label(f, u"QRLblNomProg", u"Programa ", {66, 7, 64, 15}, kCourier11);
    Label(f, u"QRLblUsuario", u"Usuario:", {153, 7, 57, 15}, kCourier11);
    Label(f, u"QRLblNomUsua", u"Nombre Usuario", {214, 7, 99, 15}, kCourier11);
    Label(f, u"QRLblFFecha", u"Formato Fecha:", {360, 7, 99, 15}, kCourier11);
    Label(f, u"QRLblForFecha", u"Formato Fecha", {465, 7, 92, 15}, kCourier11);
    // Works on a copy because kCourier11 is constant and shared with the other footer labels,
    // which stay upright.
    ReportFont italic = kCourier11;
    italic.Italic = true;
    Label(f, u"QRBrisaWorks", u"Pruvia Nómina", {617, 7, 85, 16}, italic);
}
