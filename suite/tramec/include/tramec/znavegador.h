// TZNavegador: the record navigator.
#pragma once

#include "vcl/extctrls.h"

class TZNavegador : public TPanel {
public:
    explicit TZNavegador(TComponent* owner) : TPanel(owner) {}
};
