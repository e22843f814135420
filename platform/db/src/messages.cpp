/*
 * Builds the Spanish texts that the database layer shows in its errors. The functions just return
 * a string; the caller picks the exception, as TField does when it wraps invalidValue in
 * EConvertError and outOfRange in EDatabaseError. Datasets are named through dataSetName and
 * fields by their quoted display label, so a change to either helper shows in many messages.
 */
#include "messages.h"

#include "db/dataset.h"
#include "db/field.h"
#include "rtl/sysutils.h"

namespace dbmsg {

UnicodeString quoted(std::u16string_view text)
{
    return u"'" + UnicodeString(text) + u"'";
}

UnicodeString dataSetName(const TDataSet* dataSet)
{
    // A null pointer and an unnamed dataset get the same placeholder, so the messages built on
    // this accept either.
    if (!dataSet || dataSet->Name().empty()) return u"(sin nombre)";
    return dataSet->Name();
}

UnicodeString dataSetClosed(const TDataSet* dataSet)
{
    // For an operation that needs an open dataset; dataSetOpen is the opposite case.
    return u"No se puede realizar esta operación con el conjunto de datos " + dataSetName(dataSet) +
           u" cerrado";
}

UnicodeString dataSetOpen(const TDataSet* dataSet)
{
    return u"No se puede realizar esta operación con el conjunto de datos " + dataSetName(dataSet) +
           u" abierto";
}

UnicodeString notEditing(const TDataSet* dataSet)
{
    return u"El conjunto de datos " + dataSetName(dataSet) + u" no está en modo de edición o inserción";
}

UnicodeString emptyOnDelete(const TDataSet* dataSet)
{
    return u"No se puede eliminar: el conjunto de datos " + dataSetName(dataSet) + u" está vacío";
}

UnicodeString fieldIndexOutOfRange(int index, const TDataSet* dataSet)
{
    // The index is shown as the caller passed it, with no shift to counting from one.
    return u"Índice de campo fuera de los límites (" + IntToStr(index) + u") en " +
           dataSetName(dataSet);
}

UnicodeString noLocateFields()
{
    return u"Locate necesita al menos un campo de búsqueda";
}

UnicodeString locateValueCount(std::u16string_view keyFields)
{
    return u"El número de valores de búsqueda no coincide con el de campos (" +
           UnicodeString(keyFields) + u")";
}

UnicodeString noRemoteServer(const TDataSet* dataSet)
{
    return u"El conjunto de datos " + dataSetName(dataSet) + u" no tiene servidor remoto";
}

UnicodeString noProviderName(const TDataSet* dataSet)
{
    return u"El conjunto de datos " + dataSetName(dataSet) + u" no tiene nombre de proveedor";
}

UnicodeString fieldNotFound(std::u16string_view field, const TDataSet* dataSet)
{
    return u"Campo " + quoted(field) + u" no encontrado en " + dataSetName(dataSet);
}

UnicodeString required(const TField& field)
{
    return u"El campo " + quoted(field.DisplayLabel()) + u" es obligatorio";
}

UnicodeString readOnly(const TField& field)
{
    return u"El campo " + quoted(field.DisplayLabel()) + u" no se puede modificar";
}

UnicodeString calcStateWrite(const TField& field)
{
    // Unlike readOnly, this refusal holds just while calculated fields are being computed.
    return u"El campo " + quoted(field.DisplayLabel()) +
           u" no se puede modificar mientras se calculan los campos calculados";
}

UnicodeString invalidValue(const TField& field, std::u16string_view text, std::u16string_view what)
{
    // The what argument must read on after "valor": "de fecha" gives "'abc' no es un valor de
    // fecha válido para el campo 'Alta'".
    return quoted(text) + u" no es un valor " + UnicodeString(what) + u" válido para el campo " +
           quoted(field.DisplayLabel());
}

UnicodeString outOfRange(const TField& field, std::u16string_view value, std::u16string_view range)
{
    // The range argument continues "fuera del rango", so it is either a phrase such as "de las
    // fechas" or limits such as "-32768 a 32767".
    return u"El valor " + UnicodeString(value) + u" está fuera del rango " + UnicodeString(range) +
           u" del campo " + quoted(field.DisplayLabel());
}

UnicodeString noConversion(const TField& field, std::u16string_view what)
{
    return u"El campo " + quoted(field.DisplayLabel()) + u" no admite un valor de tipo " +
           UnicodeString(what);
}

UnicodeString changesNotSavedOnRefresh()
{
    return u"Los cambios del registro no se han guardado: guárdelos o cancélelos antes de "
           u"refrescar";
}

UnicodeString changesNotApplied()
{
    return u"El servidor no aplicó los cambios del registro";
}

void appendKeyValue(UnicodeString& key, std::u16string_view label, std::u16string_view value)
{
    // An empty key marks the first pair, so the comma goes in from the second on: "Id: 7" grows to
    // "Id: 7, Line: 2".
    if (!key.empty()) key += u", ";
    key += UnicodeString(label) + u": " + UnicodeString(value);
}

UnicodeString rowChanged(std::u16string_view key)
{
    // Expects the finished key, as appendKeyValue builds it, and puts it in brackets.
    return u"El registro (" + UnicodeString(key) +
           u") fue modificado o borrado por otro usuario. Guarde de nuevo los cambios del "
           u"registro o cancélelos para ver el registro actual";
}

}  // namespace dbmsg
