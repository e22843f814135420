/*
 * Shows and adds notes tied to one field value of the current record. A note is keyed by company,
 * form, field and value; reading and adding both check that the value is not empty, then use a
 * short-lived client dataset on the same server as the record's dataset. Reading opens a query
 * with parameters, while adding opens an empty one to get the columns, appends one row and applies
 * it.
 */
#include "tramec/znotas.h"

#include "db/client_dataset.h"
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"
#include "tramec/glyphs.h"
#include "tramec/sclient_dataset.h"
#include "tramec/znotas_dialog.h"
#include "vcl/application.h"
#include "vcl/dialogs.h"

namespace {

constexpr char16_t kProvider[] = u"DtsPNotas";

// The provider keeps its queries: with the record's company, form, field and value it
// answers the notes; without parameters, the columns a new note fills (the server adds the
// user and the moment).
constexpr char16_t kReadQuery[] =
    u"SELECT COD_USUA, ACT_HORA, TEXTO FROM SV_NOTAS\r\n"
    u"WHERE COD_EMPR = :COD_EMPR AND FORMA = :FORMA AND CAMPO = :CAMPO AND VALOR = :VALOR\r\n"
    u"ORDER BY NUM_NOTA\r\n";
// The condition is never true, so the query brings the columns and no rows.
constexpr char16_t kWriteQuery[] =
    u"SELECT COD_EMPR, FORMA, CAMPO, VALOR, TEXTO FROM SV_NOTAS WHERE 1=0";

void textParam(TParams& params, const char16_t* name, const UnicodeString& value)
{
    params.CreateParam(ftString, name, ptInput).SetAsString(value);
}

}  // namespace

TZNotas::TZNotas(TComponent* owner) : TSpeedButton(owner)
{
    tramec::GiveGlyph(*this, tramec::TGlyph::Notas);
}

void TZNotas::SetDataSet(TDataSet* dataSet)
{
    dataSet_ = dataSet;
}

UnicodeString TZNotas::Valor() const
{
    // Empty means no usable record, whatever the cause: no open dataset, no rows, no field named
    // or a blank value. checkRecord and Click rely on this.
    if (!dataSet_ || !dataSet_->Active() || dataSet_->IsEmpty() || Campo.empty()) return {};
    return Trim(dataSet_->FieldByName(Campo).AsString());
}

// A note belongs to the record's company: an employee code means someone else in another.
int TZNotas::companyCode() const
{
    TField* company = dataSet_ ? dataSet_->FindField(u"COD_EMPR") : nullptr;
    // A dataset without the column, or with it null, falls back to the application's Tag as the
    // company.
    if (company && !company->IsNull()) return company->AsInteger();
    return Application->Tag;
}

void TZNotas::checkRecord() const
{
    if (Valor().empty()) throw EDatabaseError(u"No hay un registro con " + Campo + u" para sus notas");
}

IAppServer& TZNotas::servidor() const
{
    IAppServer* server = RemoteServerOf(dataSet_);
    if (!server)
        throw EDatabaseError(u"Las notas de " + Name() + u" no tienen conexión con el servidor");
    return *server;
}

std::vector<TZNota> TZNotas::LeerNotas() const
{
    checkRecord();
    TClientDataSet notes(nullptr);
    notes.ProviderName = kProvider;
    notes.SetRemoteServer(&servidor());
    notes.SetCommandText(kReadQuery);
    notes.Params.CreateParam(ftSmallint, u"COD_EMPR", ptInput)
        .SetAsSmallInt(static_cast<int16_t>(companyCode()));
    textParam(notes.Params, u"FORMA", Forma);
    textParam(notes.Params, u"CAMPO", Campo);
    // Reading and adding use the same trimmed value, so a padded field still finds its notes.
    textParam(notes.Params, u"VALOR", Valor());
    notes.Open();
    std::vector<TZNota> out;
    for (notes.First(); !notes.Eof(); notes.Next())
        out.push_back({Trim(notes.FieldByName(u"COD_USUA").AsString()),
                       notes.FieldByName(u"ACT_HORA").AsDateTime(),
                       notes.FieldByName(u"TEXTO").AsString()});
    return out;
}

void TZNotas::AgregarNota(const UnicodeString& texto)
{
    checkRecord();
    TClientDataSet note(nullptr);
    note.ProviderName = kProvider;
    note.SetRemoteServer(&servidor());
    note.SetCommandText(kWriteQuery);
    note.Open();
    note.Append();
    note.FieldByName(u"COD_EMPR").SetAsInteger(companyCode());
    note.FieldByName(u"FORMA").SetAsString(Forma);
    note.FieldByName(u"CAMPO").SetAsString(Campo);
    note.FieldByName(u"VALOR").SetAsString(Valor());
    note.FieldByName(u"TEXTO").SetAsString(texto);
    note.Post();
    // Post only records the row in the dataset's local log; this call sends it to the server.
    note.ApplyUpdates(0);
}

void TZNotas::Click()
{
    if (Valor().empty()) {
        ShowMessage(u"No hay un registro para ver sus notas.");
        return;
    }
    TZNotasDialog dialog(nullptr, *this);
    dialog.Cargar();
    dialog.ShowModal();
    // The inherited click runs last, after the dialog has closed, and not at all when there was no
    // record.
    TSpeedButton::Click();
}
