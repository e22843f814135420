/*
 * Runs a modal lookup: it opens a query, lets the user pick a row and copies the chosen columns
 * into the caller's list and, while the target data set is being edited, into its fields.
 * AbrirLupa records the button and calls EjecutarCaptura, which loads the shared dialog, shows it
 * and hands back what was collected. Meanwhile the dialog's events fill the column list, search
 * the rows and copy the accepted one. The button, its titles and the double-click flag travel in
 * globals, so Captura must exist first and one run must end before the next begins.
 */
#include "captura.h"

#include "rtl/datetime.h"
#include "rtl/exceptions.h"
#include "rtl/scoped_rollback.h"
#include "rtl/sysutils.h"
#include "rtl/variant.h"
#include "vcl/dialogs.h"

TCaptura* Captura = nullptr;
TZPField* gCampoLupa = nullptr;
const TStringList* gSlTitulos = nullptr;
bool gBoDobleClic = false;
UnicodeString gStBusquedaAnt;

namespace {

// Names compare upper-cased in the ASCII letters only, without surrounding blanks.
UnicodeString normalizedName(const UnicodeString& name)
{
    return Trim(UpperCase(name));
}

// The answer decides how a further condition is joined to the statement: with AND when a WHERE is
// present, else with a WHERE of its own.
bool hasWhereClause(const TStringList& sql)
{
    for (const UnicodeString& line : sql)
        if (Pos(u"WHERE", UpperCase(line)) > 0) return true;
    return false;
}

bool TieneTitulos()
{
    return gSlTitulos && gSlTitulos->Count() > 0;
}

// For example, list DESTINO and number 2 give "[Error en DESTINO][Linea (2) vacia ]".
UnicodeString LineaVacia(const char16_t* lista, int number)
{
    return UnicodeString(u"[Error en ") + lista + u"][Linea (" + IntToStr(number) + u") vacia ]";
}

}  // namespace

TCaptura::TCaptura(TComponent* owner) : TForm(owner)
{
    // The component pointers have no initial value, so nothing may touch them before this call
    // creates the components.
    loadLayout();
}

// ---- Running a lookup ----

bool AbrirLupa(TZPField& Field)
{
    // FormShow reads this flag: a button with Tag 0 gets its query run at once, any other goes
    // through the click of ZSDBQbe1.
    Captura->FBoAbrir = Field.Tag == 0;
    // Must be set before the run, since asignarLookUpValue dereferences it without a test.
    gCampoLupa = &Field;
    return EjecutarCaptura(Field.Conexion(), Field.DataSet(), Field.SQL, Field.Variables, Field.Destino,
                           Field.Valores, Field.Titulos, Field.Titulo);
}

bool EjecutarCaptura(IAppServer* Conexion, TDataSet* DataSet, const TStringList& SQL,
                     const TStringList& Variables, const TStringList& Destino, TStringList& Valores,
                     const TStringList& Titulos, const UnicodeString& Titulo)
{
    TCaptura& c = *Captura;
    gBoDobleClic = false;
    c.prepareRun(Conexion, DataSet, SQL, Variables, Destino, Titulo);
    gSlTitulos = &Titulos;
    c.ZSDBQbe1->Tag = hasWhereClause(SQL) ? 1 : 0;
    // This changes the program-wide setting, not a copy, so the fallback format stays in force
    // after the run.
    if (Trim(FormatSettings.ShortDateFormat).empty()) FormatSettings.ShortDateFormat = u"dd/MM/yyyy";
    c.ZSDBQbe1->FormatoFecha = FormatSettings.ShortDateFormat;
    c.ZSDBQbe1->ModoLupa = true;
    c.ZSDBQbe1->Inicializar(false);
    // The condition 1=0 holds for no row; the Tag set above picks the wording that fits the
    // statement.
    c.ZSDBQbe1->Zquery(c.ZSDBQbe1->Tag == 0 ? u" WHERE 1=0" : u" AND 1=0");

    c.DBGrid1->SetEnabled(true);
    // A double click closes the dialog without mrOk, so its flag counts as acceptance too. It is
    // reset above, or an earlier run's double click would accept this one.
    const bool aceptado = c.ShowModal() == mrOk || gBoDobleClic;
    // When nothing was collected, as after a plain cancel, the caller's list keeps its earlier
    // contents.
    if (c.FValores.Count() > 0) Valores.Assign(c.FValores);
    c.CdsTmp->Close();
    return aceptado;
}

void TCaptura::prepareRun(IAppServer* conexion, TDataSet* dataSet, const TStringList& sql,
                          const TStringList& variables, const TStringList& destino,
                          const UnicodeString& titulo)
{
    FVariables.Clear();
    FValores.Clear();
    FDestino.Clear();
    // Working copies, because aceptarLinea writes the normalized names back into both lists and
    // the caller's are const.
    FVariables.AddStrings(variables);
    FDestino.AddStrings(destino);
    FDataSet = dataSet;
    SetCaption(titulo);
    CdsTmp->SetRemoteServer(conexion);
    CdsTmp->SetCommandText(u"");
    CdsTmp->SetCommandText(sql.Text());
    ZSDBQbe1->SetDataset(CdsTmp);
}

void TCaptura::FormShow(TComponent*)
{
    ZSDBQbe1->SetFlat(false);
    const TDateTime hoy = Date();
    // For a day in 2024 the label reads "Versión 24.0 2024".
    LblVersion->SetCaption(u"Versión " + FormatDateTime(u"YY", hoy) + u".0 " +
                           FormatDateTime(u"yyyy", hoy));
    if (FBoAbrir)
        ZSDBQbe1->Zquery(u"");
    else
        ZSDBQbe1->Click();
    // Comes after the query step because it reads the columns of CdsTmp.
    llenarCampos();
    edtBusqueda->SetText(u"");
    edtValor->SetText(u"");
    // Where the clerk types, whatever had the focus when the dialog last closed: Enter then
    // reaches Aceptar, the default button, and not a button that took the focus meanwhile.
    edtBusqueda->SetFocus();
}

// One entry per column; a column past the last title shows its name.
void TCaptura::llenarCampos()
{
    // Codigos and Items must stay parallel: the entry at an index shows the title, and the code at
    // the same index is the field name the search uses.
    CmbCampos->Codigos.Clear();
    CmbCampos->Items().Clear();
    for (int i = 0; i < CdsTmp->FieldCount(); ++i) {
        const UnicodeString& nombre = CdsTmp->Fields(i)->FieldName();
        CmbCampos->Codigos.Add(nombre);
        const bool conTitulo = TieneTitulos() && i < gSlTitulos->Count();
        CmbCampos->Items().Add(conTitulo ? (*gSlTitulos)[i] : nombre);
    }
    if (CdsTmp->FieldCount() > 0) CmbCampos->SetItemIndex(0);
}

void TCaptura::CdsTmpAfterOpen(TDataSet&)
{
    // Titles are applied only when their count equals the column count. With 2 titles for 3
    // columns the message appears and the labels stay as they are; with no titles there is no
    // message.
    if (TieneTitulos() && gSlTitulos->Count() != CdsTmp->FieldCount()) {
        ShowMessage(u"[Error en TITULOS][Falta definicion de titulos]");
    } else if (TieneTitulos()) {
        for (int i = 0; i < CdsTmp->FieldCount(); ++i)
            CdsTmp->Fields(i)->SetDisplayLabel((*gSlTitulos)[i]);
    }
    // The grid lays out its columns again only when its size changes.
    const int ancho = DBGrid1->Width();
    DBGrid1->SetWidth(ancho + 1);
    DBGrid1->SetWidth(ancho);
}

void TCaptura::Datos1DataChange(TComponent*, TField*)
{
    BitBtnAceptar->SetEnabled(CdsTmp->RecordCount() > 0);
}

// ---- Accepting the chosen row ----

void TCaptura::BitBtnAceptarClick(TComponent*)
{
    // Stops at the first failing line without undoing the earlier ones: if the second of three
    // fails, the first value stays collected and the third is not tried.
    for (int i = 0; i < FVariables.Count(); ++i)
        if (!aceptarLinea(i)) return;
}

// False when the line ends the copying with a message.
bool TCaptura::aceptarLinea(int index)
{
    const int numero = index + 1;
    const UnicodeString variable = normalizedName(FVariables[index]);
    if (variable.empty()) {
        ShowMessage(LineaVacia(u"VARIABLES", numero));
        return false;
    }
    FVariables[index] = variable;
    if (FDataSet && !tieneColumna(variable)) {
        ShowMessage(u"[Error en VARIABLES][no existe variable <" + variable + u"> en Query ]");
        return false;
    }
    FValores.Add(CdsTmp->FieldByName(variable).AsString());
    if (!FDataSet) return true;

    // A destination list shorter than the sources counts as an empty line there.
    UnicodeString destino = index < FDestino.Count() ? normalizedName(FDestino[index])
                                                     : UnicodeString();
    if (index < FDestino.Count()) FDestino[index] = destino;
    if (destino.empty()) {
        ShowMessage(LineaVacia(u"DESTINO", numero));
        return false;
    }
    // Outside edit and insert no field is written, yet the line counts as done and its value stays
    // in the list.
    if (FDataSet->State() != dsEdit && FDataSet->State() != dsInsert) return true;
    // Set before the field is written, so a handler that reacts to the write finds the new
    // LookUpValue.
    asignarLookUpValue();
    escribirDestino(destino, variable);
    return true;
}

// `nombre` must already be normalized; only the column names are normalized here.
bool TCaptura::tieneColumna(const UnicodeString& nombre) const
{
    for (int i = 0; i < CdsTmp->FieldCount(); ++i)
        if (normalizedName(CdsTmp->Fields(i)->FieldName()) == nombre) return true;
    return false;
}

void TCaptura::asignarLookUpValue()
{
    TZPField& boton = *gCampoLupa;
    if (boton.LookUpField.empty()) {
        boton.LookUpValue.clear();
        return;
    }
    if (const TField* campo = CdsTmp->FindField(Trim(boton.LookUpField))) {
        boton.LookUpValue = campo->AsString();
        return;
    }
    // The old LookUpValue stays and the copying goes on, as the caller gets no result to test.
    MessageDlg(u" Error de parametrización de componente [" + boton.Name() + u"] campo LookUpField [" +
                   boton.LookUpField + u"] no encontrado en query de consulta ",
               TMsgDlgType::mtError, mbOK, 0);
}

void TCaptura::escribirDestino(const UnicodeString& destino, const UnicodeString& variable)
{
    TField& campo = FDataSet->FieldByName(destino);
    // A tag of 5 reads 1005 for handlers that run during the write.
    ScopedRollback elevado(campo.Tag, campo.Tag + 1000);  // the field's own tag back however it ends
    campo.SetAsString(CdsTmp->FieldByName(variable).AsString());
}

void TCaptura::DBGrid1DblClick(TComponent*)
{
    if (CdsTmp->RecordCount() <= 0) return;
    if (BitBtnAceptar->OnClick) BitBtnAceptar->OnClick(BitBtnAceptar);
    Close();
    // Still in time: ShowModal returns to EjecutarCaptura only after this handler has ended.
    gBoDobleClic = true;
}

// ---- Searching the rows ----

void TCaptura::CmbCamposClick(TComponent*)
{
    edtBusqueda->SetText(u"");
    edtValor->SetText(u"");
}

void TCaptura::edtBusquedaKeyPress(TComponent*, char16_t&)
{
    // Runs before the key alters the box, which gives edtBusquedaChange a text to fall back on.
    gStBusquedaAnt = edtBusqueda->Text();
}

void TCaptura::edtBusquedaChange(TComponent*)
{
    const UnicodeString texto = edtBusqueda->Text();
    if (texto.empty()) return;
    const UnicodeString columna = CmbCampos->SelectedCodigo();
    if (columna.empty()) return;
    // The current row's value sets the type: in an integer column "12" becomes 12, while "12x"
    // fails to convert and the box returns to the saved text.
    const TVarType tipo = VarType(CdsTmp->FieldByName(columna).AsVariant());
    // A column without a value in the current row gives no type to search by.
    if (tipo == varNull || tipo == varEmpty) return;
    Variant valor;
    try {
        valor = VarCast(Variant(texto), tipo);
    } catch (const EVariantError&) {
        edtBusqueda->SetText(gStBusquedaAnt);
        edtValor->SetText(u"");
        // Raises the silent exception, so the handler ends here and Locate never sees an unset
        // value.
        Abort();
    }
    // In a text column "gar" finds "García": the start of the value is enough and case is ignored.
    CdsTmp->Locate(columna, valor, {loCaseInsensitive, loPartialKey});
}

void TCaptura::SpeedButton1Click(TComponent*)
{
    // No key press comes before this change, so the fallback text is saved here; setting the box
    // then starts the search through its change handler.
    gStBusquedaAnt = edtBusqueda->Text();
    edtBusqueda->SetText(edtValor->Text());
}
