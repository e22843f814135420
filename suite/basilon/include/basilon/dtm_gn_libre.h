// TDtmGnLibre: the suite's shared data module.
#pragma once

#include "vcl/forms.h"

class TDtmGnLibre : public TDataModule {
public:
    explicit TDtmGnLibre(TComponent* owner);
};

// The one instance, created and freed by the module that uses it.
extern TDtmGnLibre* DtmGnLibre;
