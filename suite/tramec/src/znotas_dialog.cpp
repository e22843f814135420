/*
 * Shows the notes of a TZNotas in a read-only table of user, date and text, and lets the user add
 * one. The constructor builds the controls but loads nothing, so the table stays empty until
 * Cargar is called. Adding a note stores it through the TZNotas and then reloads the whole table,
 * so the rows shown come from a fresh LeerNotas.
 */
#include "tramec/znotas_dialog.h"

#include "rtl/sysutils.h"
#include "tramec/znotas.h"
#include "vcl/dialogs.h"
#include "vcl/layout.h"
#include "vcl/qt_text.h"

#include <QHeaderView>
#include <QTableWidget>

TZNotasDialog::TZNotasDialog(TComponent* owner, TZNotas& notas) : TForm(owner), notas_(notas)
{
    SetName(u"ZNotasDialog");
    SetCaption(notas.TituloForma.empty() ? UnicodeString(u"Notas") : u"Notas - " + notas.TituloForma);
    SetClientWidth(520);
    SetClientHeight(330);
    table_ = new QTableWidget(0, 3, ClientWidget());
    table_->setGeometry(8, 8, 504, 240);
    table_->setHorizontalHeaderLabels({"Usuario", "Fecha", "Nota"});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->setVisible(false);
    table_->setColumnWidth(0, 80);
    table_->setColumnWidth(1, 120);

    EdtNota = MakeControl<TEdit>(this, this, u"EdtNota", {8, 258, 504, 22});
    EdtNota->SetMaxLength(1000);
    BtnAgregar = MakeControl<TBitBtn>(this, this, u"BtnAgregar", {350, 292, 78, 28});
    BtnAgregar->SetCaption(u"Agregar");
    // Enter presses this button. It is given no modal result, so the dialog stays open for further
    // notes.
    BtnAgregar->SetDefault(true);
    BtnAgregar->OnClick = [this](TComponent*) { agregar(); };
    BtnCerrar = MakeControl<TBitBtn>(this, this, u"BtnCerrar", {434, 292, 78, 28});
    BtnCerrar->SetCaption(u"Cerrar");
    BtnCerrar->SetModalResult(mrCancel);
    BtnCerrar->SetCancel(true);
}

void TZNotasDialog::Cargar()
{
    const std::vector<TZNota> notes = notas_.LeerNotas();
    // A reload reuses the table: surplus rows are dropped here, and setItem deletes the item it
    // replaces.
    table_->setRowCount(static_cast<int>(notes.size()));
    for (int row = 0; row < static_cast<int>(notes.size()); ++row) {
        const TZNota& n = notes[static_cast<size_t>(row)];
        const UnicodeString texts[] = {n.Usuario, DateTimeToStr(n.Momento), n.Texto};
        for (int column = 0; column < 3; ++column)
            table_->setItem(row, column, new QTableWidgetItem(toQString(texts[column])));
    }
}

int TZNotasDialog::NotaCount() const
{
    return table_->rowCount();
}

UnicodeString TZNotasDialog::Celda(int row, int column) const
{
    const QTableWidgetItem* item = table_->item(row, column);
    // Qt returns null for a cell without an item and for an index out of range; both read as an
    // empty string.
    return item ? fromQString(item->text()) : UnicodeString();
}

void TZNotasDialog::agregar()
{
    const UnicodeString text = Trim(EdtNota->Text());
    if (text.empty()) {
        ShowMessage(u"Escriba el texto de la nota.");
        return;
    }
    notas_.AgregarNota(text);
    // Reached only when AgregarNota returns, so text that failed to be stored stays in the box.
    EdtNota->SetText(u"");
    Cargar();
}
