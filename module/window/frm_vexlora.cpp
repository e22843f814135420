/*
 * Ties the maintenance window to the movement data module. FormCreate points the data source and
 * DBQbe1 at the main dataset and sets the shared globals before it calls the base version, so the
 * base code finds them ready; DtmVexlora must therefore exist before the form is created.
 */
#include "frm_vexlora.h"

#include "basilon/globals.h"
#include "dtm_vexlora.h"

TFrmVexlora* FrmVexlora = nullptr;

TFrmVexlora::TFrmVexlora(TComponent* owner) : TfrmFormaMaestro(owner)
{
    loadLayout();
}

void TFrmVexlora::FormCreate(TComponent* sender)
{
    dtsFrm->SetDataSet(DtmVexlora->QryVexlora);
    DBQbe1->SetDataset(DtmVexlora->QryVexlora);
    gStNombProg = u"ZVexlora";
    gByParametro = 3;
    TfrmFormaMaestro::FormCreate(sender);
    ZNotas1->CodigoUsuario = CodiUsua();
}

void TFrmVexlora::BtnReporteClick(TComponent*)
{
    DtmVexlora->frxRVexlora->ShowReport(true);
}

UnicodeString TFrmVexlora::CodiUsua() const
{
    return gStCodiUsua;
}
