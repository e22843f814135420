// TZNotas: the notes button bound to a record.
#pragma once

#include "vcl/buttons.h"

class TZNotas : public TSpeedButton {
public:
    explicit TZNotas(TComponent* owner) : TSpeedButton(owner) {}
    UnicodeString CodigoUsuario;
    UnicodeString TituloForma;
    UnicodeString Forma;
    UnicodeString Campo;
};
