#include "module_load.h"

#include "basilon/dtm_gn_libre.h"
#include "basilon/frm_forma_maestro.h"
#include "basilon/globals.h"
#include "captura.h"
#include "dtm_vexlora.h"
#include "frm_vexlora.h"
#include "rpt_vexlora.h"
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"
#include "separar_parametros.h"
#include "server_identity.h"
#include "vcl/application.h"

TfrmFormaMaestro* FrmPrincipal = nullptr;

namespace {

void requireApplication()
{
    if (!Application) throw Exception(u"El anfitrión no ha creado el objeto de aplicación");
}

void storeHostValues(const TLoadArguments& a)
{
    if (a.TaskHandle) gHandleTareas = *a.TaskHandle;
    gStParSrv = a.Server;
    gStParUsu = a.User;
    gStParPas = a.Password;
    gStParEmp = a.Company;
    gStParHpv = a.Parameters;
    gStAliasCnx = a.Alias;
    if (!Trim(gStParHpv).empty()) SepararParametros(gStParHpv);
    gStProtocolo = a.Protocol;
}

void storeServerIdentities()
{
    gStServerGUID = kServerGuid;
    gStServerName = kServerName;
    gStServerGUIDNet = kServerGuidNet;
    gStServerNameNet = kServerNameNet;
    gStPublicKeyToken = kPublicKeyToken;
}

void CrearFormas()
{
    Application->CreateForm(DtmGnLibre);
    Application->CreateForm(DtmVexlora);
    Application->CreateForm(FrmVexlora);
    Application->CreateForm(RptVexlora);
    Application->CreateForm(Captura);
    FrmPrincipal = FrmVexlora;
}

// A variable still refers to its object while the application owns it; after the unload it
// does not, whatever the variable holds.
bool ownedByApplication(const TComponent* component)
{
    if (!component || !Application) return false;
    for (int i = 0; i < Application->ComponentCount(); ++i)
        if (Application->Components(i) == component) return true;
    return false;
}

template <class T>
void freeIfOwned(T* object)
{
    if (ownedByApplication(object)) delete object;
}

}  // namespace

void SepararVersionFecha(const UnicodeString& text, UnicodeString& version, UnicodeString& date)
{
    auto semicolon = text.find(u';');
    version = text.substr(0, semicolon);
    date = semicolon == UnicodeString::npos ? UnicodeString() : text.substr(semicolon + 1);
}

HWND CargarModulo(const TLoadArguments& args)
{
    requireApplication();
    storeHostValues(args);
    storeServerIdentities();
    SepararVersionFecha(args.VersionAndDate, gStVersionCliente, gStFechaCliente);
    CrearFormas();
    return FrmPrincipal->Handle();
}

void DescargarModulo()
{
    freeIfOwned(Captura);
    freeIfOwned(RptVexlora);
    if (ownedByApplication(FrmVexlora)) {
        FrmVexlora->Close();
        delete FrmVexlora;
    }
    freeIfOwned(DtmVexlora);
    freeIfOwned(DtmGnLibre);
}

TfrmFormaMaestro& VentanaCargada()
{
    if (!ownedByApplication(FrmPrincipal))
        throw Exception(u"El módulo CVexlora no está cargado: no hay ventana que redimensionar");
    return *FrmPrincipal;
}
