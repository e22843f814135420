// The lookup dialog's layout, as its form resource gives it.
#include "captura.h"
#include "tramec/glyphs.h"
#include "vcl/layout.h"

namespace {

// The form owns the button while `panel` is its parent, so `top` counts from the panel's edge.
// Left, width and height are fixed to keep the column aligned; the calls use tops 13, 44 and 107.
TBitBtn* MakeButton(TComponent* owner, TPanel* panel, std::u16string_view name, int top,
                    const char16_t* caption, tramec::TGlyph glyph, int tabOrder)
{
    auto* button = MakeControl<TBitBtn>(owner, panel, name, {26, top, 92, 29});
    button->SetCaption(caption);
    tramec::GiveGlyph(*button, glyph);
    button->SetTabOrder(tabOrder);
    return button;
}

}  // namespace

// Creation order matters: the data set comes before its data source, the data source before the
// grid and navigator, and each panel before the controls placed on it. The handlers capture
// `this`, which holds because the form owns the components that call them.
void TCaptura::loadLayout()
{
    SetName(u"Captura");
    SetClientWidth(721);
    SetClientHeight(409);
    SetFont(TFont{u"MS Sans Serif", -11});
    BorderStyle = TFormBorderStyle::bsDialog;
    Position = TPosition::poScreenCenter;
    // The form is built once but shown for each run, so the per-run setup hangs on this event and
    // not on the constructor.
    OnShow = [this](TComponent* s) { FormShow(s); };

    CdsTmp = MakeComponent<SClientDataSet>(this, u"CdsTmp");
    CdsTmp->ProviderName = u"DtsPTemporal";
    CdsTmp->Company = 0;
    CdsTmp->SAuditFields = false;
    // Runs at every opening, so the titles are put on the columns again whenever the query is
    // reopened.
    CdsTmp->AfterOpen = [this](TDataSet& ds) { CdsTmpAfterOpen(ds); };
    Datos1 = MakeComponent<TDataSource>(this, u"Datos1");
    Datos1->SetDataSet(CdsTmp);
    // The handler uses BitBtnAceptar, which is created further down, so the data set must not be
    // opened before the layout is complete.
    Datos1->OnDataChange = [this](TField* f) { Datos1DataChange(Datos1, f); };

    Label3 = MakeControl<TLabel>(this, this, u"Label3", {13, 7, 0, 0});
    Label3->SetCaption(u"Campo");
    CmbCampos = MakeControl<TZsCmbCodigo>(this, this, u"CmbCampos", {13, 23, 190, 21});
    CmbCampos->SetDropDownCount(15);
    CmbCampos->OnClick = [this](TComponent* s) { CmbCamposClick(s); };
    Label4 = MakeControl<TLabel>(this, this, u"Label4", {203, 7, 0, 0});
    Label4->SetCaption(u"Busqueda Incremental");
    edtBusqueda = MakeControl<TEdit>(this, this, u"edtBusqueda", {203, 23, 356, 21});
    edtBusqueda->OnChange = [this](TComponent* s) { edtBusquedaChange(s); };
    edtBusqueda->OnKeyPress = [this](TComponent* s, char16_t& k) { edtBusquedaKeyPress(s, k); };
    Label5 = MakeControl<TLabel>(this, this, u"Label5", {560, 7, 0, 0});
    Label5->SetCaption(u"Busqueda por Valor");
    // Has no change handler: what is typed here is searched only when SpeedButton1 copies it into
    // edtBusqueda.
    edtValor = MakeControl<TEdit>(this, this, u"edtValor", {560, 23, 121, 21});
    SpeedButton1 = MakeControl<TSpeedButton>(this, this, u"SpeedButton1", {681, 19, 28, 28});
    SpeedButton1->SetFlat(true);
    tramec::GiveGlyph(*SpeedButton1, tramec::TGlyph::Lupa, 20);
    SpeedButton1->OnClick = [this](TComponent* s) { SpeedButton1Click(s); };

    DBGrid1 = MakeControl<TPruviaDBgrid>(this, this, u"DBGrid1", {13, 50, 546, 327});
    DBGrid1->SetDataSource(Datos1);
    // dgEditing is absent, so rows are picked and not typed into.
    DBGrid1->SetOptions({dgAlwaysShowEditor, dgTitles, dgIndicator, dgColumnResize, dgColLines,
                         dgRowLines, dgTabs, dgConfirmDelete, dgCancelOnExit});
    DBGrid1->SetDefaultDrawing(false);
    DBGrid1->SetColorFilaA(clWhite);
    DBGrid1->SetColorFilaB(clInfoBk);
    DBGrid1->SetColorFoco(clHighlight);
    DBGrid1->OnDblClick = [this](TComponent* s) { DBGrid1DblClick(s); };
    ZNavegador1 = MakeControl<TZNavegador>(this, this, u"ZNavegador1", {291, 378, 268, 28});
    ZNavegador1->SetDataSource(Datos1);
    // Movement buttons only; the navigator offers no way to insert, delete or post in the lookup's
    // rows.
    ZNavegador1->SetVisibleButtons({nbFirst, nbPrior, nbNext, nbLast});
    ZNavegador1->SetFlat(true);

    Panel2 = MakeControl<TPanel>(this, this, u"Panel2", {565, 50, 145, 148});
    Panel2->SetBevelOuter(TBevelCut::bvLowered);
    BitBtnAceptar = MakeButton(this, Panel2, u"BitBtnAceptar", 13, u"Aceptar", tramec::TGlyph::Aceptar,
                               0);
    // Enter presses this button unless another button has the focus.
    BitBtnAceptar->SetDefault(true);
    // The click does two jobs: OnClick copies the row, and mrOk ends ShowModal with the result
    // EjecutarCaptura takes as acceptance.
    BitBtnAceptar->SetModalResult(mrOk);
    BitBtnAceptar->OnClick = [this](TComponent* s) { BitBtnAceptarClick(s); };
    BitBtn2 = MakeButton(this, Panel2, u"BitBtn2", 44, u"Cancelar", tramec::TGlyph::Cancelar, 1);
    // Esc presses this button, and mrCancel ends the run without copying.
    BitBtn2->SetCancel(true);
    BitBtn2->SetModalResult(mrCancel);
    // Not a TBitBtn, so MakeButton cannot build it; the same left, width and height at top 76 fit
    // it into the gap between 44 and 107.
    ZSDBQbe1 = MakeControl<TZSDBQbe>(this, Panel2, u"ZSDBQbe1", {26, 76, 92, 29});
    ZSDBQbe1->SetCaption(u"Query     ");
    ZSDBQbe1->SetHint(u"Query By Example");
    ZSDBQbe1->SetFlat(true);
    ZSDBQbe1->PermiteFiltro = false;
    ZSDBQbe1->Refrescar = true;
    ZSDBQbe1->SQLUpperCase = true;
    BitBtn3 = MakeButton(this, Panel2, u"BitBtn3", 107, u"Ayuda", tramec::TGlyph::Ayuda, 2);

    sistemas = MakeControl<TPanel>(this, this, u"sistemas", {565, 199, 145, 117});
    sistemas->SetBevelOuter(TBevelCut::bvLowered);
    ImgPruvia = MakeControl<TImage>(this, sistemas, u"ImgPruvia", {3, 15, 138, 48});
    ImgPruvia->SetStretch(true);
    Label1 = MakeControl<TLabel>(this, sistemas, u"Label1", {38, 69, 0, 0});
    Label1->SetCaption(u"Pruvia");
    LblNmVersion = MakeControl<TLabel>(this, sistemas, u"LblNmVersion", {48, 94, 0, 0});
    LblNmVersion->SetCaption(u"Nómina");
    LblVersion = MakeControl<TLabel>(this, sistemas, u"LblVersion", {39, 83, 67, 12});
    // The size must stay fixed for the centring to show, since a label that shrinks to its text
    // has no room to centre in.
    LblVersion->SetAutoSize(false);
    LblVersion->SetAlignment(TAlignment::taCenter);
    LblVersion->SetFont(TFont{u"Arial", -9, clNavy});

    // Tab orders are positions among siblings, so they are set once all of these exist. The
    // buttons inside Panel2 count separately, from 0 to 2. FormShow still moves the focus to
    // edtBusqueda, whatever comes first here.
    Panel2->SetTabOrder(0);
    sistemas->SetTabOrder(1);
    CmbCampos->SetTabOrder(2);
    edtBusqueda->SetTabOrder(3);
    edtValor->SetTabOrder(4);
    ZNavegador1->SetTabOrder(5);
    DBGrid1->SetTabOrder(6);
}
