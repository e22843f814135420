// Information help: the labels of the detail view lead to the related programs of the suite,
// whose paths the application server gives for the programs' module keys.
#include "basilon/globals.h"
#include "dtm_vexlora.h"
#include "frm_vexlora.h"
#include "rtl/string_list.h"
#include "rtl/variant.h"

namespace {

// The seven module keys in label order, each in double quotes, joined by commas.
UnicodeString moduleKeyText(const char16_t* conceptKey)
{
    UnicodeString text;
    for (const char16_t* key :
         {u"ZBiEmple", conceptKey, u"ZNmctaco", u"ZGnCcost", u"ZNmUnest", u"ZGnNivel", u"ZGnTerce"})
        text += (text.empty() ? u"\"" : u",\"") + UnicodeString(key) + u"\"";
    return text;
}

Variant moduleKeyArgument(const char16_t* conceptKey)
{
    Variant keys = VarArrayCreate(0, 0);
    keys[0] = Variant::OleStr(moduleKeyText(conceptKey));
    return keys;
}

// The comma text of the answer's first element, one element per path.
Variant pathArray(const Variant& answer)
{
    TStringList paths;
    paths.SetCommaText(VarCast(answer[0], varUString).AsString());
    Variant array = VarArrayCreate(0, paths.Count() - 1);
    for (int i = 0; i < paths.Count(); ++i) array[i] = paths[i];
    return array;
}

}  // namespace

const char16_t* TFrmVexlora::conceptModuleKey() const
{
    const TField& type = *DtmVexlora->QryVexloraTIP_APLI;
    if (type.AsString() == u"N") return u"ZNmConce";
    if (type.AsString() == u"A" || type.AsString() == u"P") return u"ZNmBepro";
    if (type.AsString() == u"S") return u"ZNmEntid";
    return nullptr;
}

// Asks the server for the paths of the programs and hands them to the labels. The server
// may give back the user's type and code; they become the suite's values.
void TFrmVexlora::asignarRutas(Variant moduleKeys)
{
    Variant userType = Variant::OleStr(gStTipoUsuario);
    Variant userCode = Variant::OleStr(gStCodiUsua);
    Variant answer;
    const UnicodeString signIn = gStCodiUsua + u" " + gStPassUsua + u" " + gStCodiEmpr + gStTipoUsuario;
    std::vector<TDispArg> args = {TDispArg::ByRef(moduleKeys),
                                  TDispArg::ByValue(Variant::OleStr(signIn)), TDispArg::ByRef(userType),
                                  TDispArg::ByRef(userCode), TDispArg::ByRef(answer)};
    DCOMCnction->Invoke(u"BuscarPathProgramaArreglo", args);
    gStTipoUsuario = userType.AsString();
    gStCodiUsua = userCode.AsString();
    ZInfoAyuda1->AsignarEventosMouseDown({Label2, Label6, Label9, Label11, Label13, Label17, Label19},
                                         pathArray(answer));
}

void TFrmVexlora::crearLlavesFijas()
{
    ZInfoAyuda1->CrearLlavesInformacion(u"COD_EMPR;COD_CUEN", u"COD_EMPR;COD_CUEN", Label9);
    ZInfoAyuda1->CrearLlavesInformacion(u"COD_CCOS;COD_TIPO", u"COD_CCOS;TIP_CCOS", Label11);
    ZInfoAyuda1->CrearLlavesInformacion(u"COD_UNES", u"COD_UNES", Label13);
    ZInfoAyuda1->CrearLlavesInformacion(u"COD_EMPR;COD_NIVE", u"COD_EMPR;COD_NIVE", Label17);
    ZInfoAyuda1->CrearLlavesInformacion(u"COD_EMPR;COD_TERC", u"COD_EMPR;NIT_TERC", Label19);
}

void TFrmVexlora::CablearAyudaEmpresa()
{
    asignarRutas(moduleKeyArgument(u"ZNmConce"));
    ZInfoAyuda1->CrearLlavesInformacion(u"COD_EMPL", u"COD_EMPL", Label2);
    ZInfoAyuda1->CrearLlavesInformacion(u"COD_CONC", u"COD_CONC", Label6);
    crearLlavesFijas();
}

void TFrmVexlora::CargaLupa()
{
    const char16_t* conceptKey = conceptModuleKey();
    asignarRutas(conceptKey ? moduleKeyArgument(conceptKey) : Variant());
    ZInfoAyuda1->CrearLlavesInformacion(u"COD_EMPL", u"COD_EMPL", Label2);
    const UnicodeString type = DtmVexlora->QryVexloraTIP_APLI->AsString();
    if (type == u"N")
        ZInfoAyuda1->CrearLlavesInformacion(u"COD_CONC", u"COD_CONC", Label6);
    else if (type == u"A" || type == u"P")
        ZInfoAyuda1->CrearLlavesInformacion(u"cod_prov", u"COD_CONC", Label6);
    else if (type == u"S")
        ZInfoAyuda1->CrearLlavesInformacion(u"cod_enti;tip_enti", u"COD_CONC;TIP_CONC", Label6);
    crearLlavesFijas();
}
