// TZsCmbCodigo: a combo box whose shown Items have a parallel list Codigos of the same
// length; line i of Codigos is the code of entry i.
#pragma once

#include "rtl/string_list.h"
#include "vcl/stdctrls.h"

class TZsCmbCodigo : public TComboBox {
public:
    explicit TZsCmbCodigo(TComponent* owner);

    TStringList Codigos;
    // The code of the chosen entry; empty without one or past the end of Codigos.
    UnicodeString SelectedCodigo() const;
};
