// TZsCmbCodigo: a combo box whose shown items have a parallel list of codes.
#pragma once

#include "rtl/string_list.h"
#include "vcl/extctrls.h"

class TZsCmbCodigo : public TPanel {
public:
    explicit TZsCmbCodigo(TComponent* owner) : TPanel(owner) {}
    TStringList Items;
    TStringList Codigos;
    int ItemIndex = -1;
    TNotifyEvent OnChange;
};
