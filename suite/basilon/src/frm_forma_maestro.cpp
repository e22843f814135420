#include "basilon/frm_forma_maestro.h"

#include "basilon/globals.h"
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"
#include "tramec/pending_changes.h"
#include "vcl/application.h"

namespace {

UnicodeString stateName(TDataSetState state)
{
    switch (state) {
    case dsInactive: return u"Cerrado";
    case dsBrowse: return u"Consulta";
    case dsEdit: return u"Edición";
    case dsInsert: return u"Inserción";
    case dsCalcFields: return u"Cálculo";
    }
    return u"";
}

UnicodeString fieldText(const TDataSet& ds, std::u16string_view name)
{
    TField* f = ds.FindField(name);
    return f ? f->DisplayText() : UnicodeString();
}

// Runs a handler that was there before ours, so ours adds to it instead of replacing it.
void chain(TDataSet::TDataSetNotifyEvent& event, TDataSet::TDataSetNotifyEvent ours)
{
    event = [previous = std::move(event), ours = std::move(ours)](TDataSet& ds) {
        if (previous) previous(ds);
        ours(ds);
    };
}

}  // namespace

TfrmFormaMaestro::TfrmFormaMaestro(TComponent* owner) : TForm(owner)
{
    loadLayout();
}

void TfrmFormaMaestro::FormCreate(TComponent*)
{
    signIn();
    fillCompanies();
    selectCompany(gStParEmp);
    watchDataSet();
    openRecords();
    CompanyChosen(cmbEmpresa);
}

// The window reloads what it keeps per company after the switch, and the names of the rows
// in view come from that: they are read again once the change has run, also when it stopped
// after the switch. A change refused before the switch leaves the rows where they were.
void TfrmFormaMaestro::CompanyChosen(TComponent* sender)
{
    const int32_t before = Application->Tag;
    try {
        cmbEmpresaChange(sender);
    } catch (...) {
        try {
            if (Application->Tag != before) rereadRecords();
        } catch (...) {
            // The change's own error is the one to show.
        }
        throw;
    }
    rereadRecords();
}

void TfrmFormaMaestro::rereadRecords()
{
    TClientDataSet* ds = records();
    if (ds && ds->Active() && ds->State() == dsBrowse) ds->First();
}

// The records of one company never stand beside another's: the record being written is
// settled first, and a change that cannot go ahead (the record could not be kept, or the clerk
// keeps changes the server refused) leaves the company, its globals, the box and the records
// as they were; the error says why.
void TfrmFormaMaestro::cmbEmpresaChange(TComponent*)
{
    const UnicodeString code = cmbEmpresa->SelectedCodigo();
    if (code.empty()) return;
    const int32_t previous = Application->Tag;
    const UnicodeString previousCode = gStCodiEmpr;
    try {
        const int32_t company = StrToInt(code);
        if (company != recordsCompany_) settleRecord();
        Application->Tag = company;
        gStCodiEmpr = code;
        if (company != recordsCompany_) openRecords();
    } catch (...) {
        Application->Tag = previous;
        gStCodiEmpr = previousCode;
        cmbEmpresa->SetItemIndex(cmbEmpresa->Codigos.IndexOf(IntToStr(previous)));
        throw;
    }
}

// As on closing: the clerk says whether to keep the record being written, and changes the
// server refused are offered for discarding.
void TfrmFormaMaestro::settleRecord()
{
    TClientDataSet* ds = records();
    if (!ds || !ds->Active()) return;
    if (ds->State() == dsEdit || ds->State() == dsInsert) {
        if (MessageDlg(u"El registro actual tiene cambios sin guardar. ¿Desea guardarlos?",
                       TMsgDlgType::mtConfirmation, mbYes | mbNo, 0) == mrYes)
            ds->Post();
        else
            ds->Cancel();
    }
    if (!OfferToDiscardChanges(*ds)) Abort();
}

void TfrmFormaMaestro::CambiarTamano(int width, int height)
{
    SetBounds(Left(), Top(), width, height);
}

void TfrmFormaMaestro::CambiarAltura(int height)
{
    SetBounds(Left(), Top(), Width(), height);
}

// The password goes to the server once and is wiped; the session token stands for it from
// then on, renewed at each sign-in after a lost connection.
void TfrmFormaMaestro::signIn()
{
    DCOMCnction->OnSignIn = [](const TSignInResult& session) {
        gStCodiUsua = session.UserCode;
        gStTipoUsuario = session.UserType;
        gStPassUsua = session.Token;
    };
    DCOMCnction->Open(gStParSrv, gStProtocolo, gStParUsu, gStParPas);
    WipeText(gStParPas);
}

// The companies the server lets this user work in.
void TfrmFormaMaestro::fillCompanies()
{
    CdsGnUempr->Close();
    CdsGnUempr->Open();
    cmbEmpresa->Items().Clear();
    cmbEmpresa->Codigos.Clear();
    for (CdsGnUempr->First(); !CdsGnUempr->Eof(); CdsGnUempr->Next()) {
        cmbEmpresa->Codigos.Add(CdsGnUempr->FieldByName(u"COD_EMPR").AsString());
        cmbEmpresa->Items().Add(CdsGnUempr->FieldByName(u"NOM_EMPR").AsString());
    }
    CdsGnUempr->Close();
}

void TfrmFormaMaestro::selectCompany(const UnicodeString& company)
{
    const int index = cmbEmpresa->Codigos.IndexOf(Trim(company));
    if (index < 0)
        throw Exception(u"El usuario " + gStCodiUsua + u" no tiene acceso a la empresa " +
                        Trim(company));
    cmbEmpresa->SetItemIndex(index);
    Application->Tag = StrToInt(cmbEmpresa->Codigos[index]);
    gStCodiEmpr = cmbEmpresa->Codigos[index];
}

TClientDataSet* TfrmFormaMaestro::records() const
{
    return dynamic_cast<TClientDataSet*>(dtsFrm->DataSet());
}

// The records of the current company; the clerk's criteria are added to that condition, so
// a search never reaches another company's records.
void TfrmFormaMaestro::openRecords()
{
    auto* ds = dynamic_cast<SClientDataSet*>(records());
    if (!ds) return;
    const UnicodeString before = ds->CommandText();
    ds->SetCommandText(Trim(ds->SQL.Text()) + CompanyCondition());
    DBQbe1->Tag = 1;
    try {
        DBQbe1->Inicializar(true);
    } catch (...) {
        ds->SetCommandText(before);  // the rows and the base stay the previous company's
        throw;
    }
    recordsCompany_ = Application->Tag;
}

UnicodeString TfrmFormaMaestro::CompanyCondition() const
{
    return u" WHERE COD_EMPR = " + IntToStr(Application->Tag);
}

// A posted or deleted record goes to the server at once; a delete is confirmed first.
void TfrmFormaMaestro::watchDataSet()
{
    auto* ds = dynamic_cast<SClientDataSet*>(records());
    if (!ds) return;
    ds->EditStrategy = SClientDataSet::esOnRowChange;
    chain(ds->BeforeDelete, [](TDataSet&) {
        if (MessageDlg(u"¿Desea borrar el registro actual?", TMsgDlgType::mtConfirmation, mbYes | mbNo,
                       0) != mrYes)
            Abort();
    });
}

// Closing while a record is being written asks whether to keep it.
void TfrmFormaMaestro::FormCloseQuery(TComponent*, bool&)
{
    TClientDataSet* ds = records();
    if (!ds || (ds->State() != dsEdit && ds->State() != dsInsert)) return;
    if (MessageDlg(u"El registro actual tiene cambios sin guardar. ¿Desea guardarlos?",
                   TMsgDlgType::mtConfirmation, mbYes | mbNo, 0) != mrYes) {
        ds->Cancel();
        return;
    }
    try {
        ds->Post();
    } catch (const std::exception& e) {
        // The window goes anyway: say why the record could not be kept.
        Application->HandleException(e);
        if (ds->State() == dsEdit || ds->State() == dsInsert) ds->Cancel();
    }
}

void TfrmFormaMaestro::ShowDetail(bool detail)
{
    ScBFrm->SetVisible(detail);
    DBGFrm->SetVisible(!detail);
    spbVista->SetCaption(detail ? u"Grilla" : u"Detalle");
}

void TfrmFormaMaestro::updatePanels()
{
    TDataSet* ds = dtsFrm->DataSet();
    if (!ds) return;
    LblAuditor->SetCaption(u"Usuario: " + fieldText(*ds, u"ACT_USUA") + u"    Fecha: " +
                           fieldText(*ds, u"ACT_HORA") + u"    Operación: " +
                           fieldText(*ds, u"ACT_ESTA"));
    LblStatus->SetCaption(u"Estado: " + stateName(ds->State()) + u"    Registros: " +
                          IntToStr(ds->Active() ? ds->RecordCount() : 0));
}
