// The detail view of the maintenance window: every control on the scroll box with its field,
// place, width, tab order, colour and the label above it.
#include "frm_vexlora.h"
#include "vcl/layout.h"

namespace {

// Rows carry no height because all edits share this one. The first edit ends at 15 + 22 = 37,
// clear of the labels at 40, so a larger value would soon run into the row beneath.
constexpr int kEditHeight = 22;

// Member is a pointer to the form's field that receives the created control, which lets one loop
// fill every named field. Nothing checks that Member and Name speak of the same control, so they
// must be changed together.
struct EditRow {
    TDBEdit* TFrmVexlora::*Member;
    const char16_t* Name;
    const char16_t* Field;
    int Left, Top, Width, TabOrder;
    TColor Color;
};

// Holds no size: the loop gives each label the same height and no width.
struct LabelRow {
    TLabel* TFrmVexlora::*Member;
    const char16_t* Name;
    const char16_t* Caption;
    int Left, Top;
};

// Items and Values are matched by position, so both need the same length and order. An
// initializer_list does not own its elements; the arrays live on here because the table itself is
// static, and a copied row must not outlive it.
struct RadioRow {
    TDBRadioGroup* TFrmVexlora::*Member;
    const char16_t* Name;
    const char16_t* Field;
    int Left, Top, Width, Height, TabOrder, Columns;
    const char16_t* Caption;
    std::initializer_list<const char16_t*> Items;
    std::initializer_list<const char16_t*> Values;
};

// "name" edits show calculated names or copied positions; the others take the clerk's input.
constexpr TColor kName = clInactiveBorder;
// The colour is the only difference the loop makes between the two kinds; it sets no read-only
// flag. HabilitarNivel later repaints the two level edits according to the company's parameters.
constexpr TColor kInput = clWindow;

// Tab positions run from 0 to 28 across this table and kRadios together. The gaps here, 1 and 22
// to 24, belong to the radio groups, and 28 stands out of sequence on the cost centre type, so a
// new control must take a number that neither table uses.
const EditRow kEdits[] = {
    {&TFrmVexlora::DBEdtFEC_PROC, u"DBEdtFEC_PROC", u"FEC_PROC", 23, 15, 70, 0, kInput},
    {&TFrmVexlora::DBEdtCOD_EMPL, u"DBEdtCOD_EMPL", u"COD_EMPL", 23, 55, 88, 2, kInput},
    {&TFrmVexlora::DBEdtDtfNmbEmple, u"DBEdtDtfNmbEmple", u"DtfNmbEmple", 136, 55, 152, 3, kName},
    {&TFrmVexlora::DBEdtDtfApeEmple, u"DBEdtDtfApeEmple", u"DtfApeEmple", 291, 55, 151, 4, kName},
    {&TFrmVexlora::DBEdtDtfCodInte, u"DBEdtDtfCodInte", u"DtfCodInte", 448, 55, 40, 5, kName},
    {&TFrmVexlora::DBEdtTIP_CONC, u"DBEdtTIP_CONC", u"TIP_CONC", 23, 139, 65, 6, kInput},
    {&TFrmVexlora::DBEdtCOD_CONC, u"DBEdtCOD_CONC", u"COD_CONC", 107, 139, 66, 7, kInput},
    {&TFrmVexlora::DBEdtDtfNmbConce, u"DBEdtDtfNmbConce", u"DtfNmbConce", 175, 139, 314, 8, kName},
    {&TFrmVexlora::DBEdtCOD_CUEN, u"DBEdtCOD_CUEN", u"COD_CUEN", 23, 177, 100, 9, kInput},
    {&TFrmVexlora::DBEdtDtfNmbCuenta, u"DBEdtDtfNmbCuenta", u"DtfNmbCuenta", 125, 177, 364, 10, kName},
    {&TFrmVexlora::DBEdtCOD_CCOS, u"DBEdtCOD_CCOS", u"COD_CCOS", 23, 214, 64, 11, kInput},
    {&TFrmVexlora::DBEdtDtfNmbCCos, u"DBEdtDtfNmbCCos", u"DtfNmbCCos", 90, 214, 399, 12, kName},
    {&TFrmVexlora::DBEdtTipCcos, u"DBEdtTipCcos", u"DtfNmbTipCcos", 23, 254, 466, 28, kName},
    {&TFrmVexlora::DBEdtCOD_UNES, u"DBEdtCOD_UNES", u"COD_UNES", 23, 293, 64, 13, kInput},
    {&TFrmVexlora::DBEdtDtfNmbUnida, u"DBEdtDtfNmbUnida", u"DtfNmbUnida", 90, 293, 399, 14, kName},
    {&TFrmVexlora::DBEdtCOD_NIVE, u"DBEdtCOD_NIVE", u"COD_NIVE", 23, 332, 64, 15, kInput},
    {&TFrmVexlora::DBEdtDtfNmbNivel, u"DBEdtDtfNmbNivel", u"DtfNmbNivel", 90, 332, 399, 16, kName},
    {&TFrmVexlora::DBEdtNIT_TERC, u"DBEdtNIT_TERC", u"NIT_TERC", 23, 370, 97, 17, kInput},
    {&TFrmVexlora::DBEdtDtfNmbTerce, u"DBEdtDtfNmbTerce", u"DtfNmbTerce", 148, 370, 168, 18, kName},
    {&TFrmVexlora::DBEdtDtfApeTerce, u"DBEdtDtfApeTerce", u"DtfApeTerce", 321, 370, 168, 19, kName},
    {&TFrmVexlora::DBEdtOBS_ERVA, u"DBEdtOBS_ERVA", u"OBS_ERVA", 24, 407, 465, 20, kInput},
    {&TFrmVexlora::DBEdtVAL_TRAN, u"DBEdtVAL_TRAN", u"VAL_TRAN", 543, 55, 121, 21, kInput},
    {&TFrmVexlora::DBECOD_CARG, u"DBECOD_CARG", u"COD_CARG", 24, 97, 70, 25, kName},
    {&TFrmVexlora::DBENOM_CARG, u"DBENOM_CARG", u"NOM_CARG", 96, 97, 305, 26, kName},
    {&TFrmVexlora::DBENIV_CARG, u"DBENIV_CARG", u"NIV_CARG", 408, 97, 49, 27, kName},
};

// Each label stands at its edit's left edge, 15 pixels above it (16 above the positions).
const LabelRow kLabels[] = {
    {&TFrmVexlora::Label1, u"Label1", u"Fecha Proceso", 23, 0},
    {&TFrmVexlora::Label2, u"Label2", u"Identificación", 23, 40},
    {&TFrmVexlora::Label3, u"Label3", u"Nombres Empleado", 136, 40},
    {&TFrmVexlora::Label4, u"Label4", u"Apellidos Empleado", 291, 40},
    {&TFrmVexlora::Label5, u"Label5", u"Código Interno", 448, 40},
    {&TFrmVexlora::Label7, u"Label7", u"Tipo", 23, 124},
    {&TFrmVexlora::Label6, u"Label6", u"Código", 107, 124},
    {&TFrmVexlora::Label9, u"Label9", u"Cuenta Contable", 23, 162},
    {&TFrmVexlora::Label11, u"Label11", u"Centro de Costo", 23, 199},
    {&TFrmVexlora::Label18, u"Label18", u"Tipo Centro de Costo", 23, 239},
    {&TFrmVexlora::Label13, u"Label13", u"Unidad de Negocio", 23, 278},
    {&TFrmVexlora::Label17, u"Label17", u"Nivel", 23, 317},
    {&TFrmVexlora::Label19, u"Label19", u"Tercero", 23, 355},
    {&TFrmVexlora::Label20, u"Label20", u"Nombre Tercero", 148, 355},
    {&TFrmVexlora::Label21, u"Label21", u"Apellido Tercero", 321, 355},
    {&TFrmVexlora::Label8, u"Label8", u"Observaciones", 24, 392},
    {&TFrmVexlora::Label22, u"Label22", u"Valor", 543, 40},
    {&TFrmVexlora::Label10, u"Label10", u"Cargo", 24, 81},
    {&TFrmVexlora::Label12, u"Label12", u"Descripcion Cargo", 96, 81},
    {&TFrmVexlora::Label15, u"Label15", u"Nivel Cargo", 408, 81},
};

// The same letter means different things in different fields: P is Provisiones in TIP_APLI, Prima
// in TIP_NOMI and Partida in TIP_REGI. The numbers are left, top, width, height, tab order and
// columns. The three groups at 543 are stacked: 121 + 57 = 178 before 180, and 180 + 151 = 331
// before 334.
const RadioRow kRadios[] = {
    {&TFrmVexlora::DBRGTIP_APLI,
     u"DBRGTIP_APLI",
     u"TIP_APLI",
     127,
     3,
     546,
     33,
     1,
     4,
     u"  Tipo Proceso  ",
     {u"Nómina", u"Aportes Parafiscales", u"Provisiones", u"Seguridad Social"},
     {u"N", u"A", u"P", u"S"}},
    {&TFrmVexlora::DBRGNAT_TRAN,
     u"DBRGNAT_TRAN",
     u"NAT_TRAN",
     543,
     121,
     121,
     57,
     22,
     1,
     u"  Naturaleza  ",
     {u"Debito", u"Credito"},
     {u"D", u"C"}},
    {&TFrmVexlora::DBRGTIP_NOMI,
     u"DBRGTIP_NOMI",
     u"TIP_NOMI",
     543,
     180,
     121,
     151,
     23,
     1,
     u"  Tipo de Nómina  ",
     {u"Nómina", u"Adicional", u"Extranómina", u"Definitiva", u"Cesantías", u"Vacaciones", u"Prima",
      u"Prima Extralegal"},
     {u"N", u"A", u"E", u"D", u"C", u"V", u"P", u"X"}},
    {&TFrmVexlora::DBRGTIP_REGI,
     u"DBRGTIP_REGI",
     u"TIP_REGI",
     543,
     334,
     121,
     63,
     24,
     1,
     u"  Tipo de Registro  ",
     {u"Partida", u"Contrapartida"},
     {u"P", u"C"}},
};

}  // namespace

// Creates the controls from the three tables and stores each in its form field. ScBFrm and dtsFrm
// must exist already, as they serve as parent and data source. The dataset itself is attached to
// dtsFrm later, in FormCreate, so the controls are bound here by field name only.
void TFrmVexlora::loadDetailLayout()
{
    for (const auto& r : kEdits) {
        auto* edit = MakeControl<TDBEdit>(this, ScBFrm, r.Name, {r.Left, r.Top, r.Width, kEditHeight});
        edit->SetDataSource(dtsFrm);
        edit->SetDataField(r.Field);
        edit->SetTabOrder(r.TabOrder);
        edit->SetColor(r.Color);
        this->*r.Member = edit;
    }
    for (const auto& r : kLabels) {
        // Width is passed as 0 since the rows state none. With a height of 13, a label at 40 ends
        // at 53, two pixels above its edit at 55.
        auto* label = MakeControl<TLabel>(this, ScBFrm, r.Name, {r.Left, r.Top, 0, 13});
        label->SetCaption(r.Caption);
        this->*r.Member = label;
    }
    for (const auto& r : kRadios) {
        auto* group = MakeControl<TDBRadioGroup>(this, ScBFrm, r.Name,
                                                 {r.Left, r.Top, r.Width, r.Height});
        group->SetCaption(r.Caption);
        group->SetColumns(r.Columns);
        // Choices and stored values are added before the group is bound to its field, so the
        // binding does not meet a half-filled group. For NAT_TRAN, the first item Debito pairs
        // with D and the second, Credito, with C.
        for (const char16_t* item : r.Items) group->Items().Add(item);
        for (const char16_t* value : r.Values) group->Values().Add(value);
        group->SetDataSource(dtsFrm);
        group->SetDataField(r.Field);
        group->SetTabOrder(r.TabOrder);
        this->*r.Member = group;
    }
}
