// TFrmVexlora: the maintenance window of the movement records, on the suite's master form.
#pragma once

#include "basilon/frm_forma_maestro.h"
#include "tramec/znotas.h"

class TFrmVexlora : public TfrmFormaMaestro {
public:
    explicit TFrmVexlora(TComponent* owner);

    void FormCreate(TComponent* sender) override;

    // The signed-in user's code, read afresh at every call.
    UnicodeString CodiUsua() const;

    TZNotas* ZNotas1;

private:
    void loadLayout();
};

extern TFrmVexlora* FrmVexlora;
