#include "basilon/dtm_gn_libre.h"

TDtmGnLibre* DtmGnLibre = nullptr;

TDtmGnLibre::TDtmGnLibre(TComponent* owner) : TDataModule(owner)
{
    SetName(u"DtmGnLibre");
}
