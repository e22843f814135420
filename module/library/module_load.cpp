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
enum LoadStep { kNothing, kDtmGnLibre, kDtmVexlora, kFrmVexlora, kRptVexlora, kCaptura };
int stepsDone = kNothing;

template <class T>
void createObject(T*& variable)
{
    Application->CreateForm(variable);
    ++stepsDone;
}

void CrearFormas()
{
    stepsDone = kNothing;
    createObject(DtmGnLibre);
    createObject(DtmVexlora);
    createObject(FrmVexlora);
    createObject(RptVexlora);
    createObject(Captura);
    FrmPrincipal = FrmVexlora;
}

// Each object leaves the loaded state before it goes, so a failing close handler or destructor
// leaves the state naming exactly the objects that may still be alive.
template <class T>
void freeObject(LoadStep step, T* object)
{
    if (stepsDone < step) return;
    stepsDone = step - 1;
    delete object;
}

}  // namespace

void SplitVersionAndDate(const UnicodeString& text, UnicodeString& version, UnicodeString& date)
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
    SplitVersionAndDate(args.VersionAndDate, gStVersionCliente, gStFechaCliente);
    CrearFormas();
    return FrmPrincipal->Handle();
}

void DescargarModulo()
{
    freeObject(kCaptura, Captura);
    freeObject(kRptVexlora, RptVexlora);
    if (stepsDone >= kFrmVexlora) FrmVexlora->Close();
    freeObject(kFrmVexlora, FrmVexlora);
    freeObject(kDtmVexlora, DtmVexlora);
    freeObject(kDtmGnLibre, DtmGnLibre);
}

TfrmFormaMaestro& LoadedWindow()
{
    if (stepsDone != kCaptura)
        throw Exception(u"El módulo CVexlora no está cargado: no hay ventana que redimensionar");
    return *FrmPrincipal;
}
