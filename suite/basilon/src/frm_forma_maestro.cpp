#include "basilon/frm_forma_maestro.h"

#include "basilon/globals.h"
#include "rtl/sysutils.h"
#include "vcl/application.h"

TfrmFormaMaestro::TfrmFormaMaestro(TComponent* owner) : TForm(owner)
{
    loadLayout();
}

void TfrmFormaMaestro::FormCreate(TComponent*)
{
    // The host's company is the current one until the user picks another.
    Application->Tag = StrToInt(gStParEmp);
}

void TfrmFormaMaestro::cmbEmpresaChange(TComponent*) {}

void TfrmFormaMaestro::CambiarTamano(int width, int height)
{
    SetBounds(Left(), Top(), width, height);
}

void TfrmFormaMaestro::CambiarAltura(int height)
{
    SetBounds(Left(), Top(), Width(), height);
}
