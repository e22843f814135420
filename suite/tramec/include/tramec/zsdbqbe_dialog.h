// The criteria dialog of the query-by-example: one label and edit box per field of the
// dataset, under the field's display label. Aceptar builds the condition and closes only
// when every value converts.
#pragma once

#include "db/dataset.h"
#include "vcl/buttons.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/stdctrls.h"

#include <vector>

class TZSDBQbe;

class TZSDBQbeDialog : public TForm {
public:
    TZSDBQbeDialog(TComponent* owner, const TZSDBQbe& qbe, const std::vector<const TField*>& fields);

    int EntryCount() const { return static_cast<int>(entries_.size()); }
    const TField& FieldOf(int index) const { return *entries_.at(static_cast<size_t>(index)).field; }
    TLabel* LabelOf(int index) const { return entries_.at(static_cast<size_t>(index)).label; }
    TEdit* Entry(int index) const { return entries_.at(static_cast<size_t>(index)).edit; }
    // The entry of the field of that name (letter case ignored); null when there is none.
    TEdit* EntryFor(std::u16string_view fieldName) const;

    // The condition Aceptar built.
    const UnicodeString& Condicion() const { return condition_; }

    TScrollBox* ScbCampos;
    TBitBtn* BtnAceptar;
    TBitBtn* BtnCancelar;

private:
    struct Row {
        const TField* field;
        TLabel* label;
        TEdit* edit;
    };
    void aceptar();

    const TZSDBQbe& qbe_;
    std::vector<Row> entries_;
    UnicodeString condition_;
};
