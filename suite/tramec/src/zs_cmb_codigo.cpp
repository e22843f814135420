/*
 * Combo box giving the Codigos entry at the selected index, or empty without one.
 */
#include "tramec/zs_cmb_codigo.h"

TZsCmbCodigo::TZsCmbCodigo(TComponent* owner) : TComboBox(owner)
{}

UnicodeString TZsCmbCodigo::SelectedCodigo() const
{
    const int index = ItemIndex();
    if (index < 0 || index >= Codigos.Count()) return {};
    return Codigos[index];
}
