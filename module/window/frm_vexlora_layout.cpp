// The maintenance window's layout: what it adds to the master form and what it adjusts.
#include "frm_vexlora.h"
#include "vcl/layout.h"

void TFrmVexlora::loadLayout()
{
    SetName(u"FrmVexlora");
    SetCaption(u"GESTIÓN Y ADMÓN. DE REC. HUMANOS - Nómina - Movimiento Contable Detallado");
    SetLeft(220);
    SetTop(136);
    SetClientWidth(826);
    SetClientHeight(612);

    GridPanel1->SetWidth(826);
    PnlPruvia->SetLeft(640);
    ImgPruvia->SetHeight(61);
    PnlMenu->SetWidth(639);
    PnlFrmPrncpal->SetBounds(0, 65, 826, 547);
    Panel2->SetBounds(1, 1, 824, 545);
    PnlGrdFrm->SetBounds(2, 2, 820, 487);
    DBGFrm->SetBounds(6, 6, 808, 475);
    ScBFrm->SetBounds(6, 6, 808, 475);
    pnlAuditor->SetTop(489);
    pnlAuditor->SetWidth(820);
    PnlStatus->SetTop(527);
    PnlStatus->SetWidth(820);
    DBQbe1->SQLUpperCase = true;
    NotasPruvia->TituloForma = u"Movimiento Contable Detallado";
    NotasPruvia->Forma = u"FrmVexlora";
    DCOMCnction->ServerGUID = u"{6B1E2F3A-4C5D-4E6F-8A9B-0C1D2E3F4A5B}";
    DCOMCnction->ServerName = u"ZVexlora.ZVexloraDmr";

    ZNotas1 = MakeControl<TZNotas>(this, ScBFrm, u"ZNotas1", {112, 55, 22, 23});
    ZNotas1->SetFlat(true);
    ZNotas1->SetHint(u"Notas Pruvia");
    ZNotas1->TituloForma = u"Movimiento Contable Detallado";
    ZNotas1->Forma = u"FrmVexlora";
    ZNotas1->Campo = u"COD_EMPL";
}
