// The master form's layout: names, classes, places and bindings, as its form resource has them.
#include "basilon/frm_forma_maestro.h"
#include "tramec/glyphs.h"
#include "vcl/layout.h"

// Builds the master form's controls in code, from the menu and toolbar down to the grid, status
// rows and client datasets, and then wires the events. Objects are stored in members as they are
// made, and later steps pass those members as parent, connection or data source, so a line must
// not move above the one that creates what it uses. The grid and the navigator both read through
// dtsFrm, whose change events call updatePanels. The last step asks for the grid view with
// ShowDetail(false).
void TfrmFormaMaestro::loadLayout()
{
    SetName(u"frmFormaMaestro");
    SetCaption(u"Pruvia");
    SetBounds(0, 0, 800, 600);

    MMnFrm = MakeComponent<TMainMenu>(this, u"MMnFrm");
    Archivo1 = MakeComponent<TMenuItem>(this, u"Archivo1");
    Archivo1->SetCaption(u"&Archivo");
    MMnFrm->Add(Archivo1);
    // Reads Archivo1 through the captured form at each call, so that menu must exist before the
    // first item is made. An ampersand in a caption marks the next letter as the item's keyboard
    // access key.
    auto item = [this](std::u16string_view name, const char16_t* caption) {
        auto* i = MakeComponent<TMenuItem>(this, name);
        i->SetCaption(caption);
        i->SetParentItem(Archivo1);
        return i;
    };
    Imprimir3 = item(u"Imprimir3", u"&Imprimir");
    PrepararPgina1 = item(u"PrepararPgina1", u"&Preparar Página");
    // Despite its name this is the preview entry; the print entry is Imprimir3.
    Imprimir1 = item(u"Imprimir1", u"&Vista Preliminar");
    Exportar = item(u"Exportar", u"&Exportar");
    SetMenu(MMnFrm);
    // The panels below fill this client area exactly: the top strip's 65 plus the body's 535 make
    // 600.
    SetClientWidth(800);
    SetClientHeight(600);

    GridPanel1 = MakeControl<TGridPanel>(this, this, u"GridPanel1", {0, 0, 800, 65});
    PnlMenu = MakeControl<TPanel>(this, GridPanel1, u"PnlMenu", {0, 0, 613, 65});
    spbReporte = MakeControl<TSpeedButton>(this, PnlMenu, u"spbReporte", {4, 4, 50, 56});
    spbReporte->SetCaption(u"Imprimir");
    spbReporte->SetFlat(true);
    spbPreview = MakeControl<TSpeedButton>(this, PnlMenu, u"spbPreview", {56, 4, 50, 56});
    spbPreview->SetCaption(u"Vista");
    spbPreview->SetFlat(true);
    DBQbe1 = MakeControl<TZSDBQbe>(this, PnlMenu, u"DBQbe1", {108, 4, 50, 56});
    DBQbe1->SetCaption(u"Consulta");
    DBQbe1->SetFlat(true);
    NotasPruvia = MakeControl<TZNotas>(this, PnlMenu, u"NotasPruvia", {160, 4, 50, 56});
    NotasPruvia->SetCaption(u"Notas");
    NotasPruvia->SetFlat(true);
    // Narrow navigator buttons leave the company box room for a company's whole name.
    ZNvgdrFrm = MakeControl<TZNavegador>(this, PnlMenu, u"ZNvgdrFrm", {268, 18, 210, 28});
    cmbEmpresa = MakeControl<TZsCmbCodigo>(this, PnlMenu, u"cmbEmpresa", {482, 20, 153, 24});
    cmbEmpresa->SetStyle(TComboBoxStyle::csDropDownList);
    PnlPruvia = MakeControl<TPanel>(this, GridPanel1, u"PnlPruvia", {614, 0, 186, 65});
    ImgPruvia = MakeControl<TImage>(this, PnlPruvia, u"ImgPruvia", {2, 2, 182, 61});

    PnlFrmPrncpal = MakeControl<TPanel>(this, this, u"PnlFrmPrncpal", {0, 65, 800, 535});
    // Its rows stack without gaps: 2 + 475 = 477 starts pnlAuditor, 477 + 38 = 515 starts
    // PnlStatus, and that ends at 531, 2 short of the height. Changing one height means moving the
    // rows after it.
    Panel2 = MakeControl<TPanel>(this, PnlFrmPrncpal, u"Panel2", {1, 1, 798, 533});
    PnlGrdFrm = MakeControl<TPanel>(this, Panel2, u"PnlGrdFrm", {2, 2, 794, 475});
    DBGFrm = MakeControl<TPruviaDBgrid>(this, PnlGrdFrm, u"DBGFrm", {6, 6, 782, 463});
    // Takes the same rectangle as DBGFrm, so the two views cover each other and the detail starts
    // hidden.
    ScBFrm = MakeControl<TScrollBox>(this, PnlGrdFrm, u"ScBFrm", {6, 6, 782, 463});
    ScBFrm->SetVisible(false);
    pnlAuditor = MakeControl<TPanel>(this, Panel2, u"pnlAuditor", {2, 477, 794, 38});
    LblAuditor = MakeControl<TLabel>(this, pnlAuditor, u"LblAuditor", {8, 12, 0, 13});
    PnlStatus = MakeControl<TPanel>(this, Panel2, u"PnlStatus", {2, 515, 794, 16});
    LblStatus = MakeControl<TLabel>(this, PnlStatus, u"LblStatus", {8, 1, 0, 13});
    // Continues the toolbar's row with the same gap of 2: NotasPruvia ends at 160 + 50 = 210, so
    // this starts at 212.
    spbVista = MakeControl<TSpeedButton>(this, PnlMenu, u"spbVista", {212, 4, 52, 56});
    spbVista->SetFlat(true);
    spbVista->SetHint(u"Cambiar entre la grilla y el detalle");
    // The toolbar's buttons show their picture above their caption.
    const std::pair<TSpeedButton*, tramec::TGlyph> toolbar[] = {{spbReporte, tramec::TGlyph::Imprimir},
                                                                {spbPreview, tramec::TGlyph::Vista},
                                                                {DBQbe1, tramec::TGlyph::Consulta},
                                                                {NotasPruvia, tramec::TGlyph::Notas},
                                                                {spbVista, tramec::TGlyph::Grilla}};
    // The table copied the button pointers when it was built, so it has to stay below the creation
    // of all five.
    for (auto [button, glyph] : toolbar) {
        button->SetLayout(TButtonLayout::blGlyphTop);
        tramec::GiveGlyph(*button, glyph, 24);
    }

    PpMGrilla = MakeComponent<TPopupMenu>(this, u"PpMGrilla");
    PpFiltro = MakeComponent<TPopupMenu>(this, u"PpFiltro");
    ColorGrilla = MakeComponent<TMenuItem>(this, u"ColorGrilla");
    ColorGrilla->SetCaption(u"Color Grilla");
    ZDtstLgFrm = MakeComponent<TZDatasetLog>(this, u"ZDtstLgFrm");
    // Made before the client datasets because each of them is handed this pointer.
    DCOMCnction = MakeComponent<SDCOMConnection>(this, u"DCOMCnction");
    ApplicationEvents = MakeComponent<TApplicationEvents>(this, u"ApplicationEvents");
    dtsFrm = MakeComponent<TDataSource>(this, u"dtsFrm");
    DtsGnEmpre = MakeComponent<TDataSource>(this, u"DtsGnEmpre");
    CdsGnEmpre = MakeClientDataSet(this, u"CdsGnEmpre", u"DtsPTemporal", DCOMCnction);
    DtsGnEmpre->SetDataSet(CdsGnEmpre);
    CdsTemporal = MakeClientDataSet(this, u"CdsTemporal", u"DtsPTemporal", DCOMCnction);
    CdsGnUempr = MakeClientDataSet(this, u"CdsGnUempr", u"DtsPGnUempr", DCOMCnction);
    CdsTmpExpExcel = MakeClientDataSet(this, u"CdsTmpExpExcel", u"DtsPTemporal", DCOMCnction);

    // Resolved by name at run time, so a derived window's handlers of these names run.
    OnCreate = [this](TComponent* sender) { FormCreate(sender); };
    cmbEmpresa->OnChange = [this](TComponent* sender) { CompanyChosen(sender); };
    // canClose is passed on by reference, so the handler's answer reaches the caller.
    OnCloseQuery = [this](TComponent* sender, bool& canClose) { FormCloseQuery(sender, canClose); };
    // Asks for the opposite of what is showing: with ScBFrm hidden it calls ShowDetail(true).
    spbVista->OnClick = [this](TComponent*) { ShowDetail(!ScBFrm->Visible()); };
    DBGFrm->OnDblClick = [this](TComponent*) { ShowDetail(true); };
    DBGFrm->SetDataSource(dtsFrm);
    ZNvgdrFrm->SetDataSource(dtsFrm);
    dtsFrm->OnDataChange = [this](TField*) { updatePanels(); };
    dtsFrm->OnStateChange = [this] { updatePanels(); };
    ShowDetail(false);
}
