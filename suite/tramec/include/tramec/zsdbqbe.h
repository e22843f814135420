// TZSDBQbe: the query-by-example button of one client dataset. Zquery opens the dataset on
// its base command text with a condition appended; the base is the text the dataset had
// when it was bound, so conditions never pile up. The button's own click asks the user for
// criteria, one entry per field, and runs the condition they make.
#pragma once

#include "db/dataset.h"
#include "tramec/qbe_condition.h"
#include "vcl/buttons.h"

class TClientDataSet;

class TZSDBQbe : public TSpeedButton {
public:
    explicit TZSDBQbe(TComponent* owner);

    // Compare texts upper-cased on both sides.
    bool SQLUpperCase = false;
    // How the user types dates ("dd/MM/yyyy"); empty: the process's short date format.
    UnicodeString FormatoFecha;
    // Used by the lookup dialog; the criteria are the same.
    bool ModoLupa = false;
    // Form settings kept for the layouts.
    bool PermiteFiltro = true;
    bool Refrescar = true;
    // Tag (TComponent's): 0 when the base text has no WHERE, so criteria begin with
    // " WHERE "; any other value, and they begin with " AND ".

    // Binds the dataset and takes its command text as the base.
    void SetDataset(TDataSet* dataSet);
    TDataSet* Dataset() const { return dataSet_; }
    // Takes the base afresh (unless the dataset still holds the text Zquery gave it);
    // with abrir, opens the dataset on it at once. When that opening fails, the base is the
    // one it was before.
    void Inicializar(bool abrir);
    // Opens the dataset on the base with the condition appended; open on return. Refused
    // while the dataset holds unsaved changes. The rows come before the old ones go: when
    // they cannot be had, the dataset, its text and the base stay as they were.
    void Zquery(const UnicodeString& condition);
    const UnicodeString& TextoBase() const { return base_; }

    // The condition of the criteria under this button's settings (qbe_condition.h).
    UnicodeString Condicion(const std::vector<TQbeCriterion>& criteria) const;

    // Opens the criteria dialog; Aceptar runs Zquery with its condition, Cancelar nothing.
    // Changes the server refused are offered for discarding first; kept, nothing opens.
    void Click() override;

private:
    struct Basis {
        UnicodeString base, lastText;
        bool queried;
    };
    Basis basis() const { return {base_, lastText_, queried_}; }
    void restore(Basis saved);
    TClientDataSet& clientDataSet() const;
    void takeBase();

    // A freed dataset takes its base with it.
    TComponentRef<TDataSet> dataSet_{[this] {
        queried_ = false;
        lastText_.clear();
        base_.clear();
    }};
    UnicodeString base_;
    UnicodeString lastText_;  // the command text Zquery gave the dataset
    bool queried_ = false;
};
