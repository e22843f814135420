#include "messages.h"

#include "db/dataset.h"
#include "db/field.h"

namespace dbmsg {

UnicodeString quoted(std::u16string_view text)
{
    return u"'" + UnicodeString(text) + u"'";
}

UnicodeString dataSetName(const TDataSet* dataSet)
{
    if (!dataSet || dataSet->Name().empty()) return u"(sin nombre)";
    return dataSet->Name();
}

UnicodeString notEditing(const TDataSet* dataSet)
{
    return u"El conjunto de datos " + dataSetName(dataSet) +
           u" no está en modo de edición o inserción";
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
    return u"El campo " + quoted(field.DisplayLabel()) +
           u" no se puede modificar mientras se calculan los campos calculados";
}

UnicodeString invalidValue(const TField& field, std::u16string_view text, std::u16string_view what)
{
    return quoted(text) + u" no es un valor " + UnicodeString(what) + u" válido para el campo " +
           quoted(field.DisplayLabel());
}

UnicodeString outOfRange(const TField& field, std::u16string_view value, std::u16string_view range)
{
    return u"El valor " + UnicodeString(value) + u" está fuera del rango " + UnicodeString(range) +
           u" del campo " + quoted(field.DisplayLabel());
}

UnicodeString noConversion(const TField& field, std::u16string_view what)
{
    return u"El campo " + quoted(field.DisplayLabel()) + u" no admite un valor de tipo " +
           UnicodeString(what);
}

UnicodeString changesNotSaved(std::u16string_view before)
{
    return u"Los cambios del registro no se han guardado: guárdelos o cancélelos antes de " +
           UnicodeString(before);
}

UnicodeString changesNotApplied()
{
    return u"El servidor no aplicó los cambios del registro";
}

UnicodeString rowChanged(std::u16string_view key)
{
    return u"El registro (" + UnicodeString(key) +
           u") fue modificado o borrado por otro usuario. Guarde de nuevo los cambios del "
           u"registro o cancélelos para ver el registro actual";
}

}  // namespace dbmsg
