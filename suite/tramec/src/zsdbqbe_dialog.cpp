/*
 * Builds a label and an edit box for each field passed in and turns the typed values into a query
 * condition. Accepting pairs every field with its text and has the TZSDBQbe build the condition,
 * which is stored for the caller to read after mrOk.
 */
#include "tramec/zsdbqbe_dialog.h"

#include "rtl/exceptions.h"
#include "rtl/sysutils.h"
#include "tramec/zsdbqbe.h"
#include "vcl/dialogs.h"
#include "vcl/layout.h"

#include <algorithm>

namespace {

constexpr int kRowHeight = 28;
constexpr int kMostRowsShown = 14;

}  // namespace

TZSDBQbeDialog::TZSDBQbeDialog(TComponent* owner, const TZSDBQbe& qbe,
                               const std::vector<const TField*>& fields)
    : TForm(owner), qbe_(qbe)
{
    SetName(u"ZSDBQbeDialog");
    SetCaption(u"Criterios de consulta");
    const int rows = static_cast<int>(fields.size());
    // The box grows up to 14 rows and scrolls beyond that: 3 fields give 3 * 28 + 12 = 96, while
    // 20 fields give 14 * 28 + 12 = 404.
    const int boxHeight = std::min(rows, kMostRowsShown) * kRowHeight + 12;
    SetClientWidth(440);
    SetClientHeight(boxHeight + 56);
    ScbCampos = MakeControl<TScrollBox>(this, this, u"ScbCampos", {8, 8, 424, boxHeight});
    for (int i = 0; i < rows; ++i) {
        const int top = 6 + i * kRowHeight;
        const UnicodeString suffix = IntToStr(i + 1);
        auto* label = MakeControl<TLabel>(this, ScbCampos, u"LblCampo" + suffix, {6, top + 4, 160, 16});
        label->SetCaption(fields[static_cast<size_t>(i)]->DisplayLabel());
        auto* edit = MakeControl<TEdit>(this, ScbCampos, u"EdtCampo" + suffix, {172, top, 220, 22});
        edit->SetTabOrder(i);
        // Only the pointer to the field is kept, so the dataset's fields must outlive the dialog.
        entries_.push_back({fields[static_cast<size_t>(i)], label, edit});
    }
    BtnAceptar = MakeControl<TBitBtn>(this, this, u"BtnAceptar", {270, boxHeight + 18, 78, 28});
    BtnAceptar->SetCaption(u"Aceptar");
    BtnAceptar->SetDefault(true);
    // No modal result is set on this button, because aceptar must be able to keep the dialog open.
    BtnAceptar->OnClick = [this](TComponent*) { aceptar(); };
    BtnCancelar = MakeControl<TBitBtn>(this, this, u"BtnCancelar", {354, boxHeight + 18, 78, 28});
    BtnCancelar->SetCaption(u"Cancelar");
    BtnCancelar->SetModalResult(mrCancel);
    BtnCancelar->SetCancel(true);
}

TEdit* TZSDBQbeDialog::EntryFor(std::u16string_view fieldName) const
{
    // Letter case is ignored; a field without a box gives null.
    for (const auto& e : entries_)
        if (SameText(e.field->FieldName(), fieldName)) return e.edit;
    return nullptr;
}

// Closes only with a condition that every value made; a value that does not convert is
// shown and the dialog stays open for the user to mend it.
void TZSDBQbeDialog::aceptar()
{
    std::vector<TQbeCriterion> criteria;
    // Boxes left blank are passed on too, so Condicion gets one criterion per field, in display
    // order.
    for (const auto& e : entries_) criteria.push_back({e.field, e.edit->Text()});
    try {
        condition_ = qbe_.Condicion(criteria);
    } catch (const EConvertError& error) {
        // Only conversion errors are caught; any other exception leaves aceptar with the dialog
        // still open.
        MessageDlg(error.Message(), TMsgDlgType::mtError, mbOK, 0);
        return;
    }
    SetModalResult(mrOk);
}
