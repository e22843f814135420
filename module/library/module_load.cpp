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

// The module's loaded state: how many of its five objects the current load has created, in
// creation order; 0 while it is not loaded. The variables cannot tell, since they keep their
// values after the unload and a freed object's address may be reused.
enum Creado { kNinguno, kDtmGnLibre, kDtmVexlora, kFrmVexlora, kRptVexlora, kCaptura };
int creados = kNinguno;

template <class T>
void crear(T*& variable)
{
    Application->CreateForm(variable);
    ++creados;
}

void CrearFormas()
{
    creados = kNinguno;
    crear(DtmGnLibre);
    crear(DtmVexlora);
    crear(FrmVexlora);
    crear(RptVexlora);
    crear(Captura);
    FrmPrincipal = FrmVexlora;
}

// Each object leaves the loaded state before it goes, so a failing close handler or destructor
// leaves the state naming exactly the objects that may still be alive.
template <class T>
void liberar(Creado paso, T* object)
{
    if (creados < paso) return;
    creados = paso - 1;
    delete object;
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
    liberar(kCaptura, Captura);
    liberar(kRptVexlora, RptVexlora);
    if (creados >= kFrmVexlora) FrmVexlora->Close();
    liberar(kFrmVexlora, FrmVexlora);
    liberar(kDtmVexlora, DtmVexlora);
    liberar(kDtmGnLibre, DtmGnLibre);
}

TfrmFormaMaestro& VentanaCargada()
{
    if (creados != kCaptura)
        throw Exception(u"El módulo CVexlora no está cargado: no hay ventana que redimensionar");
    return *FrmPrincipal;
}
