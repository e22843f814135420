// The notes dialog: the record's notes (user, moment, text) above an edit box for a new one.
#pragma once

#include "vcl/buttons.h"
#include "vcl/forms.h"
#include "vcl/stdctrls.h"

class QTableWidget;
class TZNotas;

class TZNotasDialog : public TForm {
public:
    TZNotasDialog(TComponent* owner, TZNotas& notas);

    // Reads the notes from the server again.
    void Cargar();
    // Rows shown, and the texts of one: user, moment, text.
    int NotaCount() const;
    UnicodeString Celda(int row, int column) const;

    TEdit* EdtNota;
    TBitBtn* BtnAgregar;
    TBitBtn* BtnCerrar;

private:
    void agregar();

    TZNotas& notas_;
    QTableWidget* table_;  // a child of the client area
};
