#include "dtm_vexlora.h"

TDtmVexlora* DtmVexlora = nullptr;

TDtmVexlora::TDtmVexlora(TComponent* owner) : TDataModule(owner)
{
    SetName(u"DtmVexlora");
}
