// TZNotas: the notes button of a record. Notes are kept on the application server under
// the record's company, the form's name and the record's value of the field Campo, each with the code of the user
// who wrote it and the moment; the server stamps both. The click shows the record's notes
// and lets the user add one.
#pragma once

#include "db/dataset.h"
#include "rtl/datetime.h"
#include "vcl/buttons.h"

#include <vector>

class IAppServer;

struct TZNota {
    UnicodeString Usuario;
    TDateTime Momento;
    UnicodeString Texto;
};

class TZNotas : public TSpeedButton {
public:
    explicit TZNotas(TComponent* owner);

    UnicodeString CodigoUsuario;
    UnicodeString TituloForma;
    UnicodeString Forma;
    UnicodeString Campo;

    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* dataSet);

    // The current record's value of Campo as text; empty without a current record.
    UnicodeString Valor() const;
    // The current record's company: its COD_EMPR, else the current company.
    int companyCode() const;
    // The notes of the current record, oldest first.
    std::vector<TZNota> LeerNotas() const;
    // Adds a note to the current record on the server.
    void AgregarNota(const UnicodeString& texto);

    void Click() override;

private:
    IAppServer& servidor() const;
    void checkRecord() const;

    TComponentRef<TDataSet> dataSet_;
};
