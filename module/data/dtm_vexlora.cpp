#include "dtm_vexlora.h"

#include "frm_vexlora.h"
#include "rtl/exceptions.h"
#include "vcl/application.h"

TDtmVexlora* DtmVexlora = nullptr;

namespace {

UnicodeString userCode()
{
    if (!FrmVexlora) throw EDatabaseError(u"La ventana de movimientos no existe todavía");
    return FrmVexlora->CodiUsua();
}

int16_t currentCompany()
{
    return static_cast<int16_t>(Application->Tag);
}

}  // namespace

TDtmVexlora::TDtmVexlora(TComponent* owner) : TDataModule(owner)
{
    loadLayout();
}

void TDtmVexlora::stampUser()
{
    QryVexloraACT_USUA->SetAsString(userCode());
    QryVexloraACT_HORA->SetAsDateTime(Now());
}

void TDtmVexlora::QryVexloraNewRecord(TDataSet&)
{
    stampUser();
    QryVexloraACT_ESTA->SetAsString(u"A");
    QryVexloraCOD_EMPR->SetAsInteger(currentCompany());
    QryVexloraTIP_APLI->SetAsString(u"N");
    QryVexloraTIP_NOMI->SetAsString(u"N");
    QryVexloraNAT_TRAN->SetAsString(u"D");
    QryVexloraTIP_REGI->SetAsString(u"P");
}

void TDtmVexlora::QryVexloraAfterEdit(TDataSet&)
{
    stampUser();
    QryVexloraACT_ESTA->SetAsString(u"M");
}

void TDtmVexlora::QryVexloraTIP_APLIValidate(TField&)
{
    QryVexloraCOD_CONC->Clear();
    QryVexloraTIP_CONC->Clear();
}

void TDtmVexlora::QryVexloraCOD_EMPLValidate(TField& sender)
{
    QryNmContr->Close();
    QryNmContr->Params[0].SetValue(Variant(currentCompany()));
    QryNmContr->Params[1].SetValue(Variant(sender.AsFloat()));
    QryNmContr->Open();
    if (QryNmContr->IsEmpty()) {
        QryVexloraCOD_CARG->SetAsString(u"");
        QryVexloraNOM_CARG->SetAsString(u"");
        QryVexloraNIV_CARG->SetAsString(u"");
    } else {
        QryVexloraCOD_CARG->SetAsString(QryNmContrcod_carg->AsString());
        QryVexloraNOM_CARG->SetAsString(QryNmContrnom_carg->AsString());
        QryVexloraNIV_CARG->SetAsString(QryNmContrcod_nive->AsString());
    }
    QryNmContr->Close();
}
