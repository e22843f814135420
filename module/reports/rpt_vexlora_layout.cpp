// The classic listing form's layout: the base form's, with the changes of this form, and the
// detail band of one movement record.
#include "dtm_vexlora.h"
#include "report_objects.h"
#include "rpt_vexlora.h"
#include "vcl/layout.h"

using namespace reporting;
using namespace classic;

namespace {

const ReportFont kCaption{u"Arial", 11, true, false};
const ReportFont kValue{u"Arial", 11, false, false};  // the band's font

// One shape serves both tables below. The font is not part of a row because each table is printed
// in a single font.
struct Row {
    const char16_t* name;
    const char16_t* content;  // a caption, or the field of a data text
    Place place;
    HAlign align;
};

}  // namespace

// Runs after the base constructor, so the report, its bands and the inherited labels already exist
// and are only adjusted here. The base version is not called again; a second call would build a
// second report.
void TRptVexlora::loadLayout()
{
    SetName(u"RptVexlora");
    SetCaption(u"RptVexlora");
    SetBounds(227, 103, 871, 744);

    VexloraLink = MakeComponent<TReportDataSet>(this, u"");
    VexloraLink->UserName = u"QryVexlora";
    // The dataset is taken once, at construction. If the data module does not exist yet the link
    // is given null, and nothing in this method connects it later.
    VexloraLink->SetDataSet(DtmVexlora ? DtmVexlora->QryVexlora : nullptr);
    QCKReporte->AddDataSet(VexloraLink);
    // Must equal the link's UserName above: this text is what ties the detail band to the movement
    // records.
    DetailBand1->DataSetName = u"QryVexlora";
    // The base band is 23 high. The lowest row here starts at 280 and is 15 high, so it ends at
    // 295 and just fits.
    DetailBand1->Height = 300;
    // Finds the inherited label by name and shifts it from 80 to 83; its other settings stay.
    QCKReporte->Object(u"QRLblDescripcion").Left = 83;
    // The two handlers are ordinary members, not overrides, so they run only because they are
    // hooked to the bands here.
    ColumnHeaderBand1->BeforePrint = [this](ReportBand& b, bool& print) {
        ColumnHeaderBand1BeforePrint(b, print);
    };
    DetailBand1->BeforePrint = [this](ReportBand& b, bool& print) { DetailBand1BeforePrint(b, print); };

    ReportBand& b = *DetailBand1;
    HorizontalLine(b, u"QRShape1", {0, 1, 740, 3}, 3);
    // Captions stand in rows 32 apart, at tops 8, 40, 72 and so on to 264, and each value prints
    // 16 below its caption: 8 gives 24, 264 gives 280. A new row has to keep this step and raise
    // the band's height.
    const Row captions[] = {
        {u"QRLabel1", u"Fecha Proceso", {8, 8, 82, 15}, HAlign::Left},
        {u"QRLabel2", u"Tipo Proceso", {112, 8, 74, 15}, HAlign::Left},
        {u"QRLabel15", u"Valor", {232, 8, 30, 15}, HAlign::Left},
        {u"QRLabel16", u"Naturaleza", {296, 8, 58, 15}, HAlign::Left},
        {u"QRLabel17", u"Tipo de Nómina", {408, 8, 86, 15}, HAlign::Left},
        {u"QRLabel18", u"Tipo de Registro", {560, 8, 92, 15}, HAlign::Left},
        {u"QRLabel3", u"Identificación", {8, 40, 74, 15}, HAlign::Left},
        {u"QRLabel4", u"Nombres y Apellidos", {112, 40, 116, 15}, HAlign::Left},
        {u"QRLabel5", u"Cargo", {8, 72, 34, 15}, HAlign::Left},
        {u"QRLabel6", u"Nivel", {440, 72, 27, 15}, HAlign::Left},
        {u"QRLabel7", u"Concepto", {8, 104, 54, 15}, HAlign::Left},
        {u"QRLabel8", u"Tipo", {440, 104, 25, 15}, HAlign::Left},
        {u"QRLabel9", u"Cuenta Contable", {8, 136, 92, 15}, HAlign::Left},
        {u"QRLabel10", u"Centro de Costos", {8, 168, 99, 15}, HAlign::Left},
        {u"QRLabel11", u"Tipo", {432, 168, 25, 15}, HAlign::Left},
        {u"QRLabel12", u"Unidad de Negocio", {8, 200, 102, 15}, HAlign::Left},
        {u"QRLabel13", u"Nivel", {8, 232, 27, 15}, HAlign::Left},
        {u"QRLabel14", u"Tercero", {8, 264, 45, 15}, HAlign::Left},
    };
    for (const Row& r : captions) Label(b, r.name, r.content, r.place, kCaption, r.align);

    // Most codes are right-aligned to a common edge at 55, with the name starting at 64. That is
    // why some Left values are negative: -4 + 59 = 55 and -3 + 58 = 55. The account code is wider
    // set, 31 + 56 = 87, and its name starts at 96, the same gap of 9.
    const Row fields[] = {
        {u"QRDBText1", u"FEC_PROC", {17, 24, 54, 15}, HAlign::Center},
        {u"QRDBText19", u"VAL_TRAN", {214, 24, 57, 15}, HAlign::Right},
        {u"QRDBText2", u"COD_EMPL", {8, 56, 55, 15}, HAlign::Left},
        {u"QRDBText3", u"COD_CARG", {-4, 88, 59, 15}, HAlign::Right},
        {u"QRDBText4", u"NOM_CARG", {64, 88, 60, 15}, HAlign::Left},
        {u"QRDBText5", u"NIV_CARG", {426, 88, 54, 15}, HAlign::Center},
        {u"QRDBText6", u"COD_CONC", {-3, 120, 58, 15}, HAlign::Right},
        {u"QRDBText7", u"DtfNmbConce", {64, 120, 67, 15}, HAlign::Left},
        {u"QRDBText8", u"TIP_CONC", {428, 120, 50, 15}, HAlign::Center},
        {u"QRDBText9", u"COD_CUEN", {31, 152, 56, 15}, HAlign::Right},
        {u"QRDBText10", u"DtfNmbCuenta", {96, 152, 70, 15}, HAlign::Left},
        {u"QRDBText11", u"COD_CCOS", {-3, 184, 58, 15}, HAlign::Right},
        {u"QRDBText12", u"DtfNmbCCos", {64, 184, 62, 15}, HAlign::Left},
        {u"QRDBText13", u"DtfNmbTipCcos", {432, 184, 75, 15}, HAlign::Left},
        {u"QRDBText14", u"COD_UNES", {-1, 216, 56, 15}, HAlign::Right},
        {u"QRDBText15", u"DtfNmbUnida", {64, 216, 63, 15}, HAlign::Left},
        {u"QRDBText16", u"COD_NIVE", {3, 248, 52, 15}, HAlign::Right},
        {u"QRDBText17", u"DtfNmbNivel", {64, 248, 59, 15}, HAlign::Left},
        {u"QRDBText18", u"NIT_TERC", {7, 280, 48, 15}, HAlign::Right},
    };
    for (const Row& r : fields) DataText(b, r.name, u"QryVexlora", r.content, r.place, kValue, r.align);

    // These labels start empty and get their text per record in DetailBand1BeforePrint, through
    // the members assigned below. Being made by Label, they have expressions switched off, so a
    // name that contains brackets is printed as stored.
    auto label = [&](const char16_t* name, Place place) { return &Label(b, name, u"", place, kValue); };
    QRLblTipProc = label(u"QRLblTipProc", {112, 24, 66, 15});
    QRLblNaturaleza = label(u"QRLblNaturaleza", {296, 24, 82, 15});
    QRLblTipNomi = label(u"QRLblTipNomi", {408, 24, 67, 15});
    QRLblTipRegi = label(u"QRLblTipRegi", {560, 24, 65, 15});
    QRLblNomEmpl = label(u"QRLblNomEmpl", {112, 56, 73, 15});
    QRLblNomTerc = label(u"QRLblNomTerc", {64, 280, 73, 15});
}
