// TCaptura: the modal lookup dialog.
#pragma once

#include "vcl/forms.h"

class TCaptura : public TForm {
public:
    explicit TCaptura(TComponent* owner);
};

extern TCaptura* Captura;
