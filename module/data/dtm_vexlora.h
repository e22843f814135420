// TDtmVexlora: the movement data module, holder of every dataset of the module.
#pragma once

#include "vcl/forms.h"

class TDtmVexlora : public TDataModule {
public:
    explicit TDtmVexlora(TComponent* owner);
};

extern TDtmVexlora* DtmVexlora;
