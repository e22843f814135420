// The maintenance window's layout: what it adds to the master form and what it adjusts.
#include "dtm_vexlora.h"
#include "frm_vexlora.h"
#include "server_identity.h"
#include "vcl/layout.h"

// Adjusts the controls the master form already has, then creates the window's own.
// CablearAyudaEmpresa, CargaLupa and the lookup clicks use the members assigned here without a
// null test, so this has to run before them.
void TFrmVexlora::loadLayout()
{
    SetName(u"FrmVexlora");
    SetCaption(u"GESTIÓN Y ADMÓN. DE REC. HUMANOS - Nómina - Movimiento Contable Detallado");
    SetLeft(220);
    SetTop(136);
    SetClientWidth(826);
    SetClientHeight(612);

    GridPanel1->SetWidth(826);
    PnlPruvia->SetLeft(640);
    ImgPruvia->SetHeight(61);
    PnlMenu->SetWidth(639);
    // These sizes depend on each other: 65 + 547 fills the client height of 612, Panel2 leaves a
    // margin of 1 (826 - 2 = 824), PnlGrdFrm one of 2 (824 - 4 = 820), and its bottom edge, 2 +
    // 487 = 489, is the top of pnlAuditor. A change to one number has to be carried through the
    // others.
    PnlFrmPrncpal->SetBounds(0, 65, 826, 547);
    Panel2->SetBounds(1, 1, 824, 545);
    PnlGrdFrm->SetBounds(2, 2, 820, 487);
    // Grid and scroll box share one rectangle, 6 in from the sides of PnlGrdFrm (6 + 808 + 6 = 820
    // and 6 + 475 + 6 = 487), so they have to be resized together.
    DBGFrm->SetBounds(6, 6, 808, 475);
    ScBFrm->SetBounds(6, 6, 808, 475);
    pnlAuditor->SetTop(489);
    pnlAuditor->SetWidth(820);
    PnlStatus->SetTop(527);
    PnlStatus->SetWidth(820);
    DBQbe1->SQLUpperCase = true;
    NotasPruvia->TituloForma = u"Movimiento Contable Detallado";
    NotasPruvia->Forma = u"FrmVexlora";
    ZNvgdrFrm->SetHints(TStringList());
    // The same handler goes to five controls; the sender is passed on, so BtnReporteClick can tell
    // which one was clicked.
    const TNotifyEvent report = [this](TComponent* sender) { BtnReporteClick(sender); };
    spbReporte->OnClick = report;
    spbPreview->OnClick = report;
    Imprimir3->OnClick = report;
    PrepararPgina1->OnClick = report;
    Imprimir1->OnClick = report;
    // The connection gets its server before the datasets below are created on it; asignarRutas
    // calls the server through it too.
    DCOMCnction->ServerGUID = kServerGuid;
    DCOMCnction->ServerName = kServerName;

    loadDetailLayout();
    loadGridColumns();

    qryError = MakeClientDataSet(this, u"qryError", u"DtsPError", DCOMCnction);
    QryGnUempr = MakeClientDataSet(this, u"QryGnUempr", u"DtsPGnUempr", DCOMCnction);

    ZsFecha1 = MakeControl<TZsFecha>(this, ScBFrm, u"ZsFecha1", {94, 15, 22, 22});
    ZsFecha1->SetFlat(true);
    ZsFecha1->SetHint(u"Fecha");
    ZsFecha1->DatField = u"FEC_PROC";
    ZsFecha1->SetDataSource(dtsFrm);
    loadLookupButtons();
    ZInfoAyuda1 = MakeComponent<TZInfoAyuda>(this, u"ZInfoAyuda1");

    ZNotas1 = MakeControl<TZNotas>(this, ScBFrm, u"ZNotas1", {112, 55, 22, 23});
    ZNotas1->SetFlat(true);
    ZNotas1->SetHint(u"Notas Pruvia");
    ZNotas1->TituloForma = u"Movimiento Contable Detallado";
    ZNotas1->Forma = u"FrmVexlora";
    ZNotas1->Campo = u"COD_EMPL";
    // Without a data module the control gets a null dataset and the layout still loads.
    ZNotas1->SetDataSet(DtmVexlora ? DtmVexlora->QryVexlora : nullptr);
}

// Adds the columns in table order. Nothing is cleared first, so a second run would add the whole
// set again.
void TFrmVexlora::loadGridColumns()
{
    // Columns of their field's default width carry 0.
    const std::pair<const char16_t*, int> columns[] = {
        {u"FEC_PROC", 0},     {u"TIP_APLI", 64},   {u"COD_EMPL", 64},     {u"DtfNmbEmple", 64},
        {u"DtfApeEmple", 64}, {u"DtfCodInte", 64}, {u"TIP_CONC", 64},     {u"COD_CONC", 0},
        {u"DtfNmbConce", 64}, {u"COD_CUEN", 64},   {u"DtfNmbCuenta", 64}, {u"COD_CCOS", 64},
        {u"DtfNmbCCos", 64},  {u"COD_UNES", 64},   {u"DtfNmbUnida", 64},  {u"COD_NIVE", 0},
        {u"DtfNmbNivel", 64}, {u"NIT_TERC", 0},    {u"DtfNmbTerce", 64},  {u"DtfApeTerce", 64},
        {u"VAL_TRAN", 0},     {u"NAT_TRAN", 64},   {u"OBS_ERVA", 64}};
    for (const auto& [field, width] : columns) DBGFrm->Columns().Add(field, width);
}

// Builds the lookup buttons from one table. Whatever a click does not replace stays as set here:
// the fixed lookups change only SQL, so their titles, variables and destinations come from this
// table.
void TFrmVexlora::loadLookupButtons()
{
    // Rows are filled in by position, so a new field needs its value at the same place in each
    // row. The lists own no strings and are valid only as long as the table, hence the loop copies
    // their items into the button.
    struct Button {
        TZPField* TFrmVexlora::*Member;
        const char16_t* Name;
        int Left, Top, Tag;
        std::initializer_list<const char16_t*> Variables, Destino, Titulos;
        const char16_t* Titulo;
        void (TFrmVexlora::*Click)(TComponent*);
    };
    // Variables and Destino line up by index: for ZPFldCOD_CCOS, cod_tipo stands beside TIP_CCOS.
    // Lists left empty for ZPFldCOD_CONC and ZPFldCOD_NIVE are filled at the click, since they
    // depend on the record or the company's parameters.
    const Button buttons[] = {
        {&TFrmVexlora::ZPFldCOD_EMPL,
         u"ZPFldCOD_EMPL",
         489,
         55,
         1,
         {u"cod_empl"},
         {u"COD_EMPL"},
         {u"Identificación", u"Nombres", u"Apellidos", u"Código Interno"},
         u" Lista de Empleados",
         &TFrmVexlora::ZPFldCOD_EMPLClick},
        {&TFrmVexlora::ZPFldCOD_CONC,
         u"ZPFldCOD_CONC",
         490,
         139,
         0,
         {},
         {u"COD_CONC"},
         {},
         u" Lista de Valores",
         &TFrmVexlora::ZPFldCOD_CONCClick},
        {&TFrmVexlora::ZPFldCOD_CUEN,
         u"ZPFldCOD_CUEN",
         490,
         177,
         0,
         {u"cod_cuen"},
         {u"COD_CUEN"},
         {u"Código", u"Nombre", u"Naturaleza"},
         u" Lista de Cuentas Contables",
         &TFrmVexlora::ZPFldCOD_CUENClick},
        {&TFrmVexlora::ZPFldCOD_CCOS,
         u"ZPFldCOD_CCOS",
         490,
         214,
         0,
         {u"cod_ccos", u"cod_tipo"},
         {u"COD_CCOS", u"TIP_CCOS"},
         {u"Código", u"Nombre", u"Tipo Centro de Costos"},
         u" Lista de Centros de Costos",
         &TFrmVexlora::ZPFldCOD_CCOSClick},
        {&TFrmVexlora::ZPFldCOD_UNES,
         u"ZPFldCOD_UNES",
         490,
         293,
         0,
         {u"cod_unes"},
         {u"COD_UNES"},
         {u"Código", u"Nombre"},
         u" Lista de Unidades de Negocio",
         &TFrmVexlora::ZPFldCOD_UNESClick},
        {&TFrmVexlora::ZPFldCOD_NIVE,
         u"ZPFldCOD_NIVE",
         490,
         332,
         0,
         {},
         {u"COD_NIVE"},
         {u"Codigo", u"Nombre", u"Consecutivo"},
         u" Lista de Valores",
         &TFrmVexlora::ZPFldCOD_NIVEClick},
        {&TFrmVexlora::ZPFldNIT_TERC,
         u"ZPFldNIT_TERC",
         490,
         370,
         1,
         {u"cod_terc"},
         {u"NIT_TERC"},
         {u"Código", u"Nombres", u"Apellidos"},
         u" Lista de Terceros",
         &TFrmVexlora::ZPFldNIT_TERCClick},
    };
    for (const auto& b : buttons) {
        auto* button = MakeControl<TZPField>(this, ScBFrm, b.Name, {b.Left, b.Top, 22, 22});
        button->SetFlat(true);
        button->SetHint(u"Lupa");
        button->Tag = b.Tag;
        for (const char16_t* v : b.Variables) button->Variables.Add(v);
        for (const char16_t* d : b.Destino) button->Destino.Add(d);
        for (const char16_t* t : b.Titulos) button->Titulos.Add(t);
        button->Titulo = b.Titulo;
        button->DataBaseName = u"DBPruvia";
        button->SetDataSet(DtmVexlora ? DtmVexlora->QryVexlora : nullptr);
        // The method pointer is captured by value because b refers to the local table, which is
        // gone by the time the button is clicked.
        button->OnClick = [this, click = b.Click](TComponent* sender) { (this->*click)(sender); };
        // Member says which pointer of the form receives the button; the click methods reach their
        // button through it.
        this->*b.Member = button;
    }
}
