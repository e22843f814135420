/*
 * Holds the movement window to its expected layout, contents and behaviour. Tables of expected
 * controls are compared with the real ones by checkRow, and the same tables later give the order
 * for the walk with Tab. Further tests cover the radio groups, grid columns and buttons, which
 * must agree with the fields of the records. An observer looks into the window while it is still
 * being created, which needs a fresh load of the module; the other tests use the window that the
 * fixture supplies.
 */
#include "rtl/sysutils.h"
#include "window_fixture.h"

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <typeinfo>

namespace {

using WindowLayout = WindowTest;

// One expected control, found by its component name. A width or height of 0 means that the size is
// not compared. For a label, checkRow reads neither tabOrder nor color, so those two entries are
// mere fillers there.
struct ControlRow {
    const char16_t* name;
    const std::type_info& type;
    int left, top, width, height;
    int tabOrder;  // -1: none
    TColor color;
    const char16_t* field;  // bound field, or the label's caption
};

// Short names keep a table row on one line. In kDetail, N marks the edits bound to a Dtf field and
// the three CARG edits, while the other edits have W.
constexpr TColor W = clWindow, N = clInactiveBorder;

// Rows are not listed in tab order: DBRGTIP_APLI is stop 1 but stands near the end, and
// DBEdtTipCcos is stop 28. Stops 15 and 16 are missing here because they belong to kLevel; both
// tables together give 0 to 28 without gaps or repeats. A new control must keep that sequence,
// since the Tab test sorts by it.
const ControlRow kDetail[] = {
    {u"DBEdtFEC_PROC", typeid(TDBEdit), 23, 15, 70, 22, 0, W, u"FEC_PROC"},
    {u"DBEdtCOD_EMPL", typeid(TDBEdit), 23, 55, 88, 22, 2, W, u"COD_EMPL"},
    {u"DBEdtDtfNmbEmple", typeid(TDBEdit), 136, 55, 152, 22, 3, N, u"DtfNmbEmple"},
    {u"DBEdtDtfApeEmple", typeid(TDBEdit), 291, 55, 151, 22, 4, N, u"DtfApeEmple"},
    {u"DBEdtDtfCodInte", typeid(TDBEdit), 448, 55, 40, 22, 5, N, u"DtfCodInte"},
    {u"DBEdtTIP_CONC", typeid(TDBEdit), 23, 139, 65, 22, 6, W, u"TIP_CONC"},
    {u"DBEdtCOD_CONC", typeid(TDBEdit), 107, 139, 66, 22, 7, W, u"COD_CONC"},
    {u"DBEdtDtfNmbConce", typeid(TDBEdit), 175, 139, 314, 22, 8, N, u"DtfNmbConce"},
    {u"DBEdtCOD_CUEN", typeid(TDBEdit), 23, 177, 100, 22, 9, W, u"COD_CUEN"},
    {u"DBEdtDtfNmbCuenta", typeid(TDBEdit), 125, 177, 364, 22, 10, N, u"DtfNmbCuenta"},
    {u"DBEdtCOD_CCOS", typeid(TDBEdit), 23, 214, 64, 22, 11, W, u"COD_CCOS"},
    {u"DBEdtDtfNmbCCos", typeid(TDBEdit), 90, 214, 399, 22, 12, N, u"DtfNmbCCos"},
    {u"DBEdtTipCcos", typeid(TDBEdit), 23, 254, 466, 22, 28, N, u"DtfNmbTipCcos"},
    {u"DBEdtCOD_UNES", typeid(TDBEdit), 23, 293, 64, 22, 13, W, u"COD_UNES"},
    {u"DBEdtDtfNmbUnida", typeid(TDBEdit), 90, 293, 399, 22, 14, N, u"DtfNmbUnida"},
    {u"DBEdtNIT_TERC", typeid(TDBEdit), 23, 370, 97, 22, 17, W, u"NIT_TERC"},
    {u"DBEdtDtfNmbTerce", typeid(TDBEdit), 148, 370, 168, 22, 18, N, u"DtfNmbTerce"},
    {u"DBEdtDtfApeTerce", typeid(TDBEdit), 321, 370, 168, 22, 19, N, u"DtfApeTerce"},
    {u"DBEdtOBS_ERVA", typeid(TDBEdit), 24, 407, 465, 22, 20, W, u"OBS_ERVA"},
    {u"DBEdtVAL_TRAN", typeid(TDBEdit), 543, 55, 121, 22, 21, W, u"VAL_TRAN"},
    {u"DBECOD_CARG", typeid(TDBEdit), 24, 97, 70, 22, 25, N, u"COD_CARG"},
    {u"DBENOM_CARG", typeid(TDBEdit), 96, 97, 305, 22, 26, N, u"NOM_CARG"},
    {u"DBENIV_CARG", typeid(TDBEdit), 408, 97, 49, 22, 27, N, u"NIV_CARG"},
    {u"DBRGTIP_APLI", typeid(TDBRadioGroup), 127, 3, 546, 33, 1, clBtnFace, u"TIP_APLI"},
    {u"DBRGNAT_TRAN", typeid(TDBRadioGroup), 543, 121, 121, 57, 22, clBtnFace, u"NAT_TRAN"},
    {u"DBRGTIP_NOMI", typeid(TDBRadioGroup), 543, 180, 121, 151, 23, clBtnFace, u"TIP_NOMI"},
    {u"DBRGTIP_REGI", typeid(TDBRadioGroup), 543, 334, 121, 63, 24, clBtnFace, u"TIP_REGI"},
};

// The level edits are the company's affair (the demo's company 1 keeps a tree).
const ControlRow kLevel[] = {
    {u"DBEdtCOD_NIVE", typeid(TDBEdit), 23, 332, 64, 22, 15, W, u"COD_NIVE"},
    {u"DBEdtDtfNmbNivel", typeid(TDBEdit), 90, 332, 399, 22, 16, W, u"DtfNmbNivel"},
};

// Only place, parent, type and caption count for these rows, as their sizes are 0 and checkRow
// returns before it reaches tab order and colour.
const ControlRow kLabels[] = {
    {u"Label1", typeid(TLabel), 23, 0, 0, 0, -1, 0, u"Fecha Proceso"},
    {u"Label2", typeid(TLabel), 23, 40, 0, 0, -1, 0, u"Identificación"},
    {u"Label3", typeid(TLabel), 136, 40, 0, 0, -1, 0, u"Nombres Empleado"},
    {u"Label4", typeid(TLabel), 291, 40, 0, 0, -1, 0, u"Apellidos Empleado"},
    {u"Label5", typeid(TLabel), 448, 40, 0, 0, -1, 0, u"Código Interno"},
    {u"Label7", typeid(TLabel), 23, 124, 0, 0, -1, 0, u"Tipo"},
    {u"Label6", typeid(TLabel), 107, 124, 0, 0, -1, 0, u"Código"},
    {u"Label9", typeid(TLabel), 23, 162, 0, 0, -1, 0, u"Cuenta Contable"},
    {u"Label11", typeid(TLabel), 23, 199, 0, 0, -1, 0, u"Centro de Costo"},
    {u"Label18", typeid(TLabel), 23, 239, 0, 0, -1, 0, u"Tipo Centro de Costo"},
    {u"Label13", typeid(TLabel), 23, 278, 0, 0, -1, 0, u"Unidad de Negocio"},
    {u"Label17", typeid(TLabel), 23, 317, 0, 0, -1, 0, u"Nivel"},
    {u"Label19", typeid(TLabel), 23, 355, 0, 0, -1, 0, u"Tercero"},
    {u"Label20", typeid(TLabel), 148, 355, 0, 0, -1, 0, u"Nombre Tercero"},
    {u"Label21", typeid(TLabel), 321, 355, 0, 0, -1, 0, u"Apellido Tercero"},
    {u"Label8", typeid(TLabel), 24, 392, 0, 0, -1, 0, u"Observaciones"},
    {u"Label22", typeid(TLabel), 543, 40, 0, 0, -1, 0, u"Valor"},
    {u"Label10", typeid(TLabel), 24, 81, 0, 0, -1, 0, u"Cargo"},
    {u"Label12", typeid(TLabel), 96, 81, 0, 0, -1, 0, u"Descripcion Cargo"},
    {u"Label15", typeid(TLabel), 408, 81, 0, 0, -1, 0, u"Nivel Cargo"},
};

// Compares one control with its row. The function returns void because ASSERT_NE needs that; a
// control that is not found ends this row alone, and the caller's loop goes on with the next.
void checkRow(const TFrmVexlora& w, const ControlRow& r)
{
    // Puts the control's name into each failure below, since the same checks run for dozens of
    // rows.
    SCOPED_TRACE(UnicodeToUtf8(r.name));
    auto* c = dynamic_cast<TControl*>(w.FindComponent(r.name));
    ASSERT_NE(c, nullptr);
    // Compares the exact class of the object, so a class derived from the expected one fails too,
    // which a dynamic_cast would let through.
    EXPECT_EQ(typeid(*c), r.type);
    EXPECT_EQ(c->Parent(), w.ScBFrm);
    EXPECT_EQ(c->Left(), r.left);
    EXPECT_EQ(c->Top(), r.top);
    if (r.width) {
        EXPECT_EQ(c->Width(), r.width);
    }
    if (r.height) {
        EXPECT_EQ(c->Height(), r.height);
    }
    // A label is no windowed control and has no tab order, so it must leave before the cast below.
    if (auto* label = dynamic_cast<TLabel*>(c)) {
        EXPECT_EQ(label->Caption(), r.field);
        return;
    }
    // The cast is unchecked: a row for another kind of control without a window would need its own
    // early return above.
    EXPECT_EQ(static_cast<TWinControl*>(c)->TabOrder(), r.tabOrder);
    EXPECT_EQ(c->Color(), r.color);
    if (auto* edit = dynamic_cast<TDBEdit*>(c)) {
        EXPECT_EQ(edit->DataField(), r.field);
        EXPECT_EQ(edit->DataSource(), w.dtsFrm);
    }
    if (auto* group = dynamic_cast<TDBRadioGroup*>(c)) {
        EXPECT_EQ(group->DataField(), r.field);
        EXPECT_EQ(group->DataSource(), w.dtsFrm);
    }
}

TEST_F(WindowLayout, TheWindowAndTheAdjustedMasterForm)
{
    TFrmVexlora& w = window();
    EXPECT_EQ(w.Caption(),
              u"GESTIÓN Y ADMÓN. DE REC. HUMANOS - Nómina - Movimiento Contable Detallado");
    // The sizes depend on each other. PnlFrmPrncpal fills the client width of 826, Panel2 is 2
    // narrower, PnlGrdFrm 4 narrower again at 820, and grid and detail 12 less at 808; in height
    // the last step is 487 to 475. Changing one figure usually means changing its neighbours.
    EXPECT_EQ(w.ClientWidth(), 826);
    EXPECT_EQ(w.ClientHeight(), 612);
    EXPECT_EQ(w.Left(), 220);
    EXPECT_EQ(w.Top(), 136);
    EXPECT_EQ(w.PnlFrmPrncpal->Width(), 826);
    EXPECT_EQ(w.PnlFrmPrncpal->Height(), 547);
    EXPECT_EQ(w.Panel2->Width(), 824);
    EXPECT_EQ(w.PnlGrdFrm->Width(), 820);
    EXPECT_EQ(w.PnlGrdFrm->Height(), 487);
    for (TControl* c : std::initializer_list<TControl*>{w.DBGFrm, w.ScBFrm}) {
        EXPECT_EQ(c->Width(), 808);
        EXPECT_EQ(c->Height(), 475);
        EXPECT_EQ(c->Left(), w.DBGFrm->Left()) << "grid and detail share one place";
    }
    EXPECT_EQ(w.pnlAuditor->Top(), 489);
    EXPECT_EQ(w.PnlStatus->Top(), 527);
    EXPECT_EQ(w.PnlPruvia->Left(), 640);
    EXPECT_EQ(w.ImgPruvia->Height(), 61);
    // The menu panel's width of 639 stops just short of PnlPruvia, whose left edge is at 640.
    EXPECT_EQ(w.PnlMenu->Width(), 639);
    EXPECT_TRUE(w.DBQbe1->SQLUpperCase);
    EXPECT_EQ(w.NotasPruvia->TituloForma, u"Movimiento Contable Detallado");
    EXPECT_EQ(w.NotasPruvia->Forma, u"FrmVexlora");
    EXPECT_EQ(w.DCOMCnction->ServerGUID, gStServerGUID);
    EXPECT_EQ(w.DCOMCnction->ServerName, u"ZVexlora.ZVexloraDmr");
    EXPECT_EQ(w.dtsFrm->DataSet(), DtmVexlora->QryVexlora);
    EXPECT_EQ(w.qryError->ProviderName, u"DtsPError");
    EXPECT_EQ(w.QryGnUempr->ProviderName, u"DtsPGnUempr");
    // Creating the window must leave this dataset closed, though its provider is already set.
    EXPECT_FALSE(w.qryError->Active());
}

TEST_F(WindowLayout, EveryDetailControlWithItsFieldPlaceOrderAndColour)
{
    for (const auto& r : kDetail) checkRow(window(), r);
    // These rows expect the window colour, which holds only while the level fields are switched
    // on; HabilitarNivel with false would turn them to clInactiveBorder.
    for (const auto& r : kLevel) checkRow(window(), r);
    for (const auto& r : kLabels) checkRow(window(), r);
}

// An item and its stored value belong together by position, so "Prima Extralegal", the eighth
// item, stores X. A letter has meaning only within its own group: P is Provisiones in TIP_APLI,
// Prima in TIP_NOMI and Partida in TIP_REGI.
TEST_F(WindowLayout, TheRadioGroupsCarryTheCodeTables)
{
    struct {
        TDBRadioGroup* group;
        const char16_t* caption;
        int columns;
        UnicodeString items, values;
    } cases[] = {
        {window().DBRGTIP_APLI, u"  Tipo Proceso  ", 4,
         u"Nómina,Aportes Parafiscales,Provisiones,Seguridad Social", u"N,A,P,S"},
        {window().DBRGNAT_TRAN, u"  Naturaleza  ", 1, u"Debito,Credito", u"D,C"},
        {window().DBRGTIP_NOMI, u"  Tipo de Nómina  ", 1,
         u"Nómina,Adicional,Extranómina,Definitiva,Cesantías,Vacaciones,Prima,Prima Extralegal",
         u"N,A,E,D,C,V,P,X"},
        {window().DBRGTIP_REGI, u"  Tipo de Registro  ", 1, u"Partida,Contrapartida", u"P,C"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(c.group->Caption(), c.caption);
        EXPECT_EQ(c.group->Columns(), c.columns);
        // Joining the lists with commas lets one comparison cover count, order and text. It works
        // because no item contains a comma itself.
        UnicodeString items, values;
        for (int i = 0; i < c.group->Items().Count(); ++i)
            items += (i ? u"," : u"") + c.group->Items()[i];
        for (int i = 0; i < c.group->Values().Count(); ++i)
            values += (i ? u"," : u"") + c.group->Values()[i];
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(values, c.values);
    }
}

TEST_F(WindowLayout, TheGridShowsTwentyThreeColumnsUnderTheFieldsLabels)
{
    // The flag tells whether the column has a width of its own. Where it is true the width must be
    // 64; where it is false the width itself is not compared.
    const std::pair<const char16_t*, bool> columns[] = {
        {u"FEC_PROC", false},   {u"TIP_APLI", true},   {u"COD_EMPL", true},     {u"DtfNmbEmple", true},
        {u"DtfApeEmple", true}, {u"DtfCodInte", true}, {u"TIP_CONC", true},     {u"COD_CONC", false},
        {u"DtfNmbConce", true}, {u"COD_CUEN", true},   {u"DtfNmbCuenta", true}, {u"COD_CCOS", true},
        {u"DtfNmbCCos", true},  {u"COD_UNES", true},   {u"DtfNmbUnida", true},  {u"COD_NIVE", false},
        {u"DtfNmbNivel", true}, {u"NIT_TERC", false},  {u"DtfNmbTerce", true},  {u"DtfApeTerce", true},
        {u"VAL_TRAN", false},   {u"NAT_TRAN", true},   {u"OBS_ERVA", true}};
    auto& grid = *window().DBGFrm;
    // Must stop the test on a mismatch, as the loop below indexes the grid by the same fixed
    // count.
    ASSERT_EQ(grid.Columns().Count(), 23);
    for (int i = 0; i < 23; ++i) {
        TColumn& column = grid.Columns()[i];
        EXPECT_EQ(column.FieldName(), columns[i].first);
        // The title is compared with the field's own label and not with a literal, so a label
        // changed in the dataset needs no change here.
        EXPECT_EQ(column.TitleCaption(), movements().FieldByName(columns[i].first).DisplayLabel());
        EXPECT_EQ(column.HasOwnWidth(), columns[i].second) << i;
        if (columns[i].second) {
            EXPECT_EQ(column.Width(), 64);
        }
    }
}

TEST_F(WindowLayout, TheLookupDateAndNotesButtons)
{
    // Name, left, top and tag. Each button has the top of the edit for its code and starts one
    // pixel after the last edit in that line: DtfNmbConce ends at 175 + 314 = 489, so
    // ZPFldCOD_CONC is at 490, while DtfCodInte ends at 448 + 40 = 488, which gives 489 for
    // ZPFldCOD_EMPL. Moving an edit means moving its button.
    const std::tuple<const char16_t*, int, int, int> buttons[] = {
        {u"ZPFldCOD_EMPL", 489, 55, 1},  {u"ZPFldCOD_CONC", 490, 139, 0},
        {u"ZPFldCOD_CUEN", 490, 177, 0}, {u"ZPFldCOD_CCOS", 490, 214, 0},
        {u"ZPFldCOD_UNES", 490, 293, 0}, {u"ZPFldCOD_NIVE", 490, 332, 0},
        {u"ZPFldNIT_TERC", 490, 370, 1}};
    for (const auto& [name, left, top, tag] : buttons) {
        auto* b = dynamic_cast<TZPField*>(window().FindComponent(name));
        ASSERT_NE(b, nullptr) << UnicodeToUtf8(name);
        EXPECT_EQ(b->Left(), left);
        EXPECT_EQ(b->Top(), top);
        EXPECT_EQ(b->Width(), 22);
        EXPECT_EQ(b->Tag, tag);
        EXPECT_EQ(b->Hint(), u"Lupa");
        EXPECT_TRUE(b->Flat());
        EXPECT_EQ(b->DataBaseName, u"DBPruvia");
        EXPECT_TRUE(b->Titulo.starts_with(u" Lista de "));
    }
    // The two lists pair up by position: cod_ccos goes to COD_CCOS and cod_tipo to TIP_CCOS. This
    // lookup fills two fields, so both lists must keep the same order.
    EXPECT_EQ(window().ZPFldCOD_CCOS->Variables.CommaText(), u"cod_ccos,cod_tipo");
    EXPECT_EQ(window().ZPFldCOD_CCOS->Destino.CommaText(), u"COD_CCOS,TIP_CCOS");
    EXPECT_EQ(window().ZsFecha1->DatField, u"FEC_PROC");
    // One pixel after the date edit, which ends at 23 + 70 = 93.
    EXPECT_EQ(window().ZsFecha1->Left(), 94);
    EXPECT_EQ(window().ZNotas1->Campo, u"COD_EMPL");
    EXPECT_EQ(window().ZNotas1->Height(), 23);
}

// What the master form's creation code finds, seen from inside it: that code opens the
// records, so the first opening is where the test looks.
struct SeenAtTheFirstOpening : TApplication::Observer {
    // Runs before the window's constructor, when the data module and its query must already exist.
    // It puts its own handler in front of the one already on the query and calls that one
    // afterwards, so opening the records works as before. Other types are ignored.
    void beforeConstruction(const std::type_info& type) override
    {
        if (type != typeid(TFrmVexlora)) return;
        TDataSet& records = *DtmVexlora->QryVexlora;
        records.BeforeOpen = [this, previous = records.BeforeOpen](TDataSet& ds) {
            // Later openings must not overwrite what was seen at the first.
            if (!opened) see();
            if (previous) previous(ds);
        };
    }
    // Copies the state at that moment, because creation goes on and changes it afterwards. The
    // global FrmVexlora must already point to the window, although its construction has not ended.
    void see()
    {
        opened = true;
        program = gStNombProg;
        mode = gByParametro;
        source = FrmVexlora->dtsFrm->DataSet();
        qbe = FrmVexlora->DBQbe1->Dataset();
        notesUser = FrmVexlora->ZNotas1->CodigoUsuario;
    }
    // The starting values differ from the expected ones, so a reading that never took place cannot
    // pass. This matters most for notesUser, which is expected to be empty and therefore starts as
    // "?".
    bool opened = false;
    WideString program;
    int mode = -1;
    TDataSet* source = nullptr;
    TDataSet* qbe = nullptr;
    UnicodeString notesUser = u"?";
};

TEST_F(WindowLayout, CreationBindsTheWindowBeforeTheMasterFormsCodeRuns)
{
    // The module is unloaded and both globals are cleared first, so the values seen later can only
    // come from this load.
    DescargarModulo();
    gStNombProg = u"";
    gByParametro = 0;
    SeenAtTheFirstOpening seen;
    // Must be set before load, or the construction would go unnoticed, and taken away afterwards
    // because the observer is a local of this test.
    Application->SetObserver(&seen);
    load();
    Application->SetObserver(nullptr);
    // Without an opening the fields would still hold their starting values, and the checks below
    // would say nothing about the window.
    ASSERT_TRUE(seen.opened);
    EXPECT_EQ(seen.program, u"ZVexlora");
    EXPECT_EQ(seen.mode, 3);
    EXPECT_EQ(seen.source, &movements());
    EXPECT_EQ(seen.qbe, &movements());
    EXPECT_EQ(seen.notesUser, u"") << "the notes button takes the user after the master form";
    EXPECT_GT(movements().RecordCount(), 0);
    EXPECT_EQ(window().ZNotas1->CodigoUsuario, gStCodiUsua);
    EXPECT_EQ(gStCodiUsua, u"DEMO");
    gStCodiUsua = u"OTRO";
    EXPECT_EQ(window().CodiUsua(), u"OTRO") << "read afresh at every call";
}

// Tab through the detail view as the clerk does: every control at its place in the order, and
// each radio group a single stop.
TEST_F(WindowLayout, TabWalksTheDetailInItsOrderWithOneStopPerGroup)
{
    TFrmVexlora& w = window();
    // Window and detail view must be visible and the window active before focus is set, as Qt
    // reports no focus widget for an application without an active window.
    w.Show();
    w.ShowDetail(true);
    QApplication::setActiveWindow(w.Widget());
    std::vector<const ControlRow*> order;
    for (const auto& r : kDetail) order.push_back(&r);
    for (const auto& r : kLevel) order.push_back(&r);
    // Merges both tables into one walk, so the level edits with 15 and 16 fall between
    // DBEdtDtfNmbUnida at 14 and DBEdtNIT_TERC at 17.
    std::sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->tabOrder < b->tabOrder; });
    // The control of the focused widget: an edit's own, or the group of a group's item.
    auto holderOfFocus = [&w]() -> UnicodeString {
        QWidget* f = QApplication::focusWidget();
        // A radio button is no component of the window, so its parent widget is compared as well
        // and leads to the group. Components without a widget are skipped.
        for (int i = 0; f && i < w.ComponentCount(); ++i) {
            auto* c = dynamic_cast<TControl*>(w.Components(i));
            if (c && c->Widget() && (c->Widget() == f || c->Widget() == f->parentWidget()))
                return c->Name();
        }
        return u"?";
    };
    // Starts at stop 0; from here on the focus moves by the Tab key alone.
    w.DBEdtFEC_PROC->SetFocus();
    for (const ControlRow* r : order) {
        // Checked before Tab is pressed, so the first pass tests the starting control. The key
        // goes to whatever holds the focus, which means that one extra stop shifts all the names
        // after it.
        EXPECT_EQ(UnicodeToUtf8(holderOfFocus()), UnicodeToUtf8(r->name)) << "stop " << r->tabOrder;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
}

// Switches off first and then on, so both directions are seen and the fields end up enabled.
// Colour and enabled state have to change together, and the lookup button follows the edits.
TEST_F(WindowLayout, HabilitarNivelSwitchesTheLevelFields)
{
    TFrmVexlora& w = window();
    FrmVexloraTestAccess::HabilitarNivel(w, false);
    for (TControl* c : std::initializer_list<TControl*>{w.DBEdtCOD_NIVE, w.DBEdtDtfNmbNivel}) {
        EXPECT_EQ(c->Color(), clInactiveBorder);
        EXPECT_FALSE(c->Enabled());
    }
    EXPECT_FALSE(w.ZPFldCOD_NIVE->Enabled());
    FrmVexloraTestAccess::HabilitarNivel(w, true);
    EXPECT_EQ(w.DBEdtDtfNmbNivel->Color(), clWindow) << "unlike every other name edit";
    // Shows that switching the level on leaves the colour of another name edit alone.
    EXPECT_EQ(w.DBEdtDtfNmbEmple->Color(), clInactiveBorder);
    EXPECT_TRUE(w.DBEdtCOD_NIVE->Enabled());
    EXPECT_TRUE(w.ZPFldCOD_NIVE->Enabled());
}

}  // namespace
