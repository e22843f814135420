// The movement listing's template, as the data module's resource holds it: the report
// frxRVexlora with its two links, variables, page, bands and objects, the PDF export's and
// the designer's settings. Read it against its tables: one line per object.
#include "dtm_vexlora.h"
#include "frx_rvexlora_script.h"
#include "vcl/layout.h"

using namespace reporting;

namespace {

// One row of a layout table. Positions are relative to the band, at 96 units to the inch, so a
// millimetre is about 3.78 units and the width 151.1812 is 40 mm. The content may mix plain text
// with bracketed expressions that the report evaluates when it prints.
struct Text {
    const char16_t* name;
    const char16_t* content;
    double left, top, width, height;
};

// Adds one text object in Arial and returns it, so that the caller can set the one or two
// properties that differ, such as alignment or stretching, without a parameter for each.
ReportObject& text(ReportBand& band, const Text& t, int fontHeight, bool bold)
{
    ReportObject& o = band.Add(t.name, ObjectKind::Text, t.left, t.top, t.width, t.height);
    o.Text = t.content;
    o.Font = {u"Arial", fontHeight, bold, false};
    return o;
}

void bindField(ReportObject& o, const char16_t* field)
{
    // This is the UserName that layoutListing gives to the link, not the component name
    // frxDBQryVexlora. The two spellings must stay equal or the report cannot find the data.
    o.DataSetName = u"QryVexlora";
    o.DataField = field;
}

// Lays out three columns: the logo up to 151, the company and titles up to about 640, and page,
// date and time from 642 to the right edge.
void pageHeader(ReportBand& band)
{
    // Lets the band grow beyond its 120 units when a stretching text below needs more room.
    band.Stretched = true;
    ReportObject& picture = band.Add(u"Picture1", ObjectKind::Picture, 0, 0, 151.1812, 94.48825);
    picture.DataSetName = u"QryGnEmpre";
    picture.DataField = u"BMP_REPO";
    picture.Centered = true;
    picture.HighQuality = false;
    picture.Transparent = false;

    // A long company name wraps and stretches downwards. At its normal height it ends at 11.33859
    // + 34.89765 = 46.23624, just above the NIT at 48.23624, and the objects marked WhenOverlapped
    // move down when it grows past them.
    text(band,
         {u"QryGnEmpreNOM_EMPR", u"[QryGnEmpre.\"NOM_EMPR\"]", 151.1812, 11.33859, 489.5436, 34.89765},
         13, true)
        .Stretch = StretchMode::MaxHeight;
    text(band,
         {u"QryGnEmpreNIT_EMPR", u"NIT: [QryGnEmpre.\"NIT_EMPR\"]", 415.7483, 48.23624, 188.9765,
          15.11812},
         11, true)
        .Shift = ShiftMode::WhenOverlapped;
    for (const Text& t : {Text{u"Memo1", u"Nómina - Movimiento Contable Detallado", 151.1812, 63.23624,
                               453.5436, 15.11812},
                          Text{u"Memo2", u"Reporte Movimiento Contable Detallado", 151.1812, 78.35436,
                               453.5436, 15.11812}}) {
        ReportObject& o = text(band, t, 11, true);
        o.Stretch = StretchMode::MaxHeight;
        o.Shift = ShiftMode::WhenOverlapped;
    }
    // [PAGE#], [DATE] and [TIME] are the report engine's own variables. The tops lie 15.11812
    // apart, one line height, so the three lines stack without gaps.
    for (const Text& t :
         {Text{u"SysMemo1", u"Página: [PAGE#]", 642.5201, 30.23624, 98.26778, 15.11811024},
          Text{u"SysMemo2", u"Fecha: [DATE]", 642.5201, 45.35436, 98.26778, 15.11811024},
          Text{u"SysMemo3", u"Hora: [TIME]", 642.5201, 60.47248, 98.26778, 15.11811024}})
        text(band, t, 8, true).VerticalAlign = VAlign::Center;

    band.Add(u"Line1", ObjectKind::Line, 0, 104, 740, 0).LineWidth = 2;
    band.Add(u"Line2", ObjectKind::Line, 0, 112, 740, 0).LineWidth = 2;
    band.Add(u"Shape1", ObjectKind::Shape, 0, 112, 76, 8).Visible = false;
}

// gStNomProg and gStCodUsua are report variables that layoutListing declares with empty values,
// next to the OnGetValue handler that receives requests for values. Their names must be spelled
// alike here, in that list and in the handler.
void pageFooter(ReportBand& band)
{
    text(band, {u"Memo3", u"Pruvia: [gStNomProg]", 0, 0, 151.1812, 15.11812}, 11, false).Align =
        HAlign::Right;
    text(band, {u"Memo4", u"Usuario: [gStCodUsua]", 226.7718, 0, 188.9765, 15.11812}, 11, false);
    text(band, {u"Memo5", u"Gestión de Recursos Humanos", 415.7483, 0, 188.9765, 15.11812}, 11, false);
    text(band, {u"Memo6", u"Pruvia Nómina", 604.7248, 0, 136.06308, 15.11812}, 11, false).Font.Italic =
        true;
}

// Lays out the block printed for one movement. Rows start every 32 units, with the caption in the
// first 16 and the value in the next 16. The last value ends at 288, and the rest of the band's
// 303.11812 separates one record from the next.
void masterData(ReportBand& band)
{
    band.DataSetName = u"QryVexlora";
    // Bound by text: this must equal the name passed to RegisterProcedure in layoutListing, and
    // the compiler cannot check it.
    band.OnBeforePrint = u"MasterData1OnBeforePrint";
    // Nine rows: a caption in bold over its value.
    const Text captions[] = {
        {u"Memo7", u"Fecha Proceso", 0, 0, 100, 16},
        {u"Memo8", u"Tipo Proceso", 100, 0, 124, 16},
        {u"Memo10", u"Valor", 224, 0, 144, 16},
        {u"Memo11", u"Naturaleza", 368, 0, 124, 16},
        {u"Memo13", u"Tipo de Nómina", 492, 0, 156, 16},
        {u"Memo15", u"Tipo de Registro", 648, 0, 92, 16},
        {u"Memo17", u"Identificación", 0, 32, 100, 16},
        {u"Memo18", u"Nombres y Apellidos", 100, 32, 640, 16},
        {u"Memo19", u"Cargo", 0, 64, 100, 16},
        {u"Memo20", u"Nivel", 492, 64, 248, 16},
        {u"Memo21", u"Concepto", 0, 96, 492, 16},
        {u"Memo22", u"Tipo", 492, 96, 248, 16},
        {u"Memo23", u"Cuenta Contable", 0, 128, 740, 16},
        {u"Memo24", u"Centro de Costos", 0, 160, 492, 16},
        {u"Memo25", u"Tipo", 492, 160, 248, 16},
        {u"Memo26", u"Unidad de Negocio", 0, 192, 740, 16},
        {u"Memo27", u"Nivel", 0, 224, 740, 16},
        {u"Memo28", u"Tercero", 0, 256, 740, 16},
    };
    // Paired with the captions by position, so both arrays must keep the same length and order:
    // entry 2 is the caption Valor at 224, 0 and its amount at 224, 16. Memo9, Memo12, Memo14 and
    // Memo16 are empty because MasterData1OnBeforePrint fills them by name for each record.
    const Text values[] = {
        {u"QryVexloraFEC_PROC", u"[QryVexlora.\"FEC_PROC\"]", 0, 16, 100, 16},
        {u"Memo9", u"", 100, 16, 124, 16},
        {u"QryVexloraVAL_TRAN", u"[QryVexlora.\"VAL_TRAN\"]", 224, 16, 144, 16},
        {u"Memo12", u"", 368, 16, 124, 16},
        {u"Memo14", u"", 492, 16, 156, 16},
        {u"Memo16", u"", 648, 16, 92, 16},
        {u"QryVexloraCOD_EMPL", u"[QryVexlora.\"COD_EMPL\"]", 0, 48, 100, 16},
        {u"QryVexloraDtfNmbEmple", u"[QryVexlora.\"DtfNmbEmple\"] [QryVexlora.\"DtfApeEmple\"]", 100,
         48, 640, 16},
        {u"QryVexloraCOD_CARG", u"[QryVexlora.\"COD_CARG\"] [QryVexlora.\"NOM_CARG\"]", 0, 80, 492, 16},
        {u"QryVexloraNIV_CARG", u"[QryVexlora.\"NIV_CARG\"]", 492, 80, 248, 16},
        {u"QryVexloraCOD_CONC", u"[QryVexlora.\"COD_CONC\"] [QryVexlora.\"DtfNmbConce\"]", 0, 112, 492,
         16},
        {u"QryVexloraTIP_CONC", u"[QryVexlora.\"TIP_CONC\"]", 492, 112, 248, 16},
        {u"QryVexloraCOD_CUEN", u"[QryVexlora.\"COD_CUEN\"] [QryVexlora.\"DtfNmbCuenta\"]", 0, 144, 740,
         16},
        {u"QryVexloraCOD_CCOS", u"[QryVexlora.\"COD_CCOS\"] [QryVexlora.\"DtfNmbCCos\"]", 0, 176, 492,
         16},
        {u"QryVexloraDtfNmbTipCcos", u"[QryVexlora.\"DtfNmbTipCcos\"]", 492, 176, 248, 16},
        {u"QryVexloraCOD_UNES", u"[QryVexlora.\"COD_UNES\"] [QryVexlora.\"DtfNmbUnida\"]", 0, 208, 740,
         16},
        {u"QryVexloraCOD_NIVE", u"[QryVexlora.\"COD_NIVE\"] [QryVexlora.\"DtfNmbNivel\"]", 0, 240, 740,
         16},
        {u"QryVexloraNIT_TERC",
         u"[QryVexlora.\"NIT_TERC\"] [QryVexlora.\"DtfNmbTerce\"] [QryVexlora.\"DtfApeTerce\"]", 0, 272,
         740, 16},
    };
    // Captions and values in the order the template lists them: each row's caption first.
    for (size_t i = 0; i < std::size(captions); ++i) {
        text(band, captions[i], 11, true);
        ReportObject& value = text(band, values[i], 11, false);
        const std::u16string_view name = value.Name;
        // These five objects show a single column, so they are also bound to it directly. Objects
        // that join a code and its name in one text cannot be bound to one field and rely on their
        // expressions.
        for (const char16_t* field :
             {u"FEC_PROC", u"COD_EMPL", u"NIV_CARG", u"TIP_CONC", u"DtfNmbTipCcos"})
            if (name == UnicodeString(u"QryVexlora") + field) bindField(value, field);
        // Groups thousands and keeps two decimals, so 1234567.5 prints as 1,234,567.50 where the
        // comma is the separator.
        if (name == u"QryVexloraVAL_TRAN") value.DisplayFormat = u"%2.2n";
    }
}

}  // namespace

// Connects the report to the datasets, registers its script procedure and builds the page from the
// three band functions. QryGnEmpre and QryVexlora must already exist.
void TDtmVexlora::layoutListing()
{
    frxRVexlora = MakeComponent<TBandReport>(this, u"frxRVexlora");
    frxDBQryGnEmpre = MakeComponent<TReportDataSet>(this, u"frxDBQryGnEmpre");
    // The expressions in the template, the bound objects and the script find the data by this
    // name, so changing it means changing them all.
    frxDBQryGnEmpre->UserName = u"QryGnEmpre";
    frxDBQryGnEmpre->SetDataSet(QryGnEmpre);
    frxDBQryVexlora = MakeComponent<TReportDataSet>(this, u"frxDBQryVexlora");
    frxDBQryVexlora->UserName = u"QryVexlora";
    frxDBQryVexlora->SetDataSet(QryVexlora);
    for (TReportDataSet* link : {frxDBQryGnEmpre, frxDBQryVexlora}) {
        // The report leaves the datasets open when it finishes, so the module can go on using
        // them.
        link->CloseDataSource = false;
        link->BCDToCurrency = false;
    }

    TBandReport& r = *frxRVexlora;
    r.Version = u"5.6.1";
    r.ScriptLanguage = u"PascalScript";
    r.PreviewButtons = {u"pbPrint", u"pbLoad", u"pbSave",      u"pbExport",
                        u"pbZoom",  u"pbFind", u"pbOutline",   u"pbPageSetup",
                        u"pbTools", u"pbEdit", u"pbNavigator", u"pbExportQuick"};
    r.PreviewZoom = 1.0;
    r.PrinterName = u"Por defecto";
    r.OnGetValue = [this](const UnicodeString& varName, Variant& value) {
        frxRVexloraGetValue(varName, value);
    };
    r.AddDataSet(frxDBQryGnEmpre);
    r.AddDataSet(frxDBQryVexlora);
    // The leading space marks a name as a category in the variable list, not as a variable; keep
    // it.
    r.Variables = {{u" Globales", u"gStCodUsua", u""},
                   {u" Globales", u"gStDateFormat", u""},
                   {u" Globales", u"gStNomProg", u""},
                   {u" Reporte", u"gSmCodEmpr", u""}};
    r.RegisterProcedure(u"MasterData1OnBeforePrint", MasterData1OnBeforePrint);

    ReportPage& page = r.Page;
    page.Name = u"Page1";
    page.PaperSize = 1;
    page.PaperWidth = 215.9, page.PaperHeight = 279.4;
    page.Portrait = true;
    // Margins are in millimetres: 215.9 - 20 leaves 195.9 mm, about 740 units, which is the width
    // the bands are drawn to. A wider margin or narrower paper would push the right-hand objects
    // out of the printable area.
    page.LeftMargin = page.RightMargin = page.TopMargin = page.BottomMargin = 10;
    pageHeader(page.AddBand(u"PageHeader1", BandKind::PageHeader, 120));
    // The height between the margins is 259.4 mm, about 980 units. Less 120 for the header and 15
    // for the footer, 845 remain, so two records of 303 fit on a page and a third does not.
    masterData(page.AddBand(u"MasterData1", BandKind::MasterData, 303.11812));
    pageFooter(page.AddBand(u"PageFooter1", BandKind::PageFooter, 15.11812));

    frxPDFExport1 = MakeComponent<TPdfExport>(this, u"frxPDFExport1");
    TPdfExport& pdf = *frxPDFExport1;
    pdf.Quality = 95;
    // With OverwritePrompt off, an export to an existing file name replaces that file without
    // asking.
    pdf.UseFileCache = true, pdf.ShowProgress = true, pdf.OverwritePrompt = false;
    pdf.DataOnly = false, pdf.PrintOptimized = false, pdf.Outline = false, pdf.Background = false;
    pdf.HTMLTags = true, pdf.Transparency = false;
    pdf.Author = u"FastReport";
    pdf.Subject = u"FastReport PDF export";
    pdf.AllowPrint = pdf.AllowModify = pdf.AllowCopy = pdf.AllowAnnot = true;
    pdf.HideToolbar = pdf.HideMenubar = pdf.HideWindowUI = false;
    pdf.FitWindow = pdf.CenterWindow = pdf.PrintScaling = false;
    pdf.PdfA = false;

    frxDesigner1 = MakeComponent<TReportDesigner>(this, u"frxDesigner1");
    TReportDesigner& d = *frxDesigner1;
    // These are defaults for templates newly made in the designer. The listing sets its own page
    // and fonts above, so changing them does not alter it.
    d.DefScriptLanguage = u"PascalScript";
    d.DefFont = {u"Arial", 13, false, false};
    d.DefLeftMargin = d.DefRightMargin = d.DefTopMargin = d.DefBottomMargin = 10;
    d.DefPaperSize = 9;
    d.DefPortrait = true;
    d.TemplateExt = u"fr3";
    d.Restrictions = false, d.RTLLanguage = false, d.MemoParentFont = false;
}
