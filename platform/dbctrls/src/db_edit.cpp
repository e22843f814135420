/*
 * Binds a single-line edit to one dataset field through link_, whose four callbacks show the
 * field, refresh the read-only state and write the text back. A typed character passes KeyPress
 * and then Change, which puts the dataset into edit state and marks the link modified; DoExit
 * writes the text. showingField_ tells the control's own SetText from the user's typing, and
 * keepText_ protects typed text while edit state is being entered.
 */
#include "dbctrls/db_edit.h"

#include "rtl/scoped_rollback.h"
#include "vcl/qt_text.h"

#include <QLineEdit>

#include <utility>

namespace {

bool isNumeric(const TField& f)
{
    return f.DataType() == ftSmallint || f.DataType() == ftInteger || f.DataType() == ftFloat;
}

// Keys that change the text: characters, Backspace, and the control characters of cutting
// and pasting.
bool changesText(char16_t key)
{
    return key >= 32 || key == 8 || key == 22 || key == 24;
}

}  // namespace

TDBEdit::TDBEdit(TComponent* owner) : TCustomEdit(owner)
{
    link_.OnDataChange = [this] { dataChange(); };
    link_.OnEditingChange = [this] { updateReadOnly(); };
    link_.OnActiveChange = [this] { updateReadOnly(); };
    link_.OnUpdateData = [this] { updateData(); };
    updateReadOnly();
}

TDBEdit::~TDBEdit()
{
    // The callbacks capture this, so they are cleared before link_ is destroyed and can no longer
    // reach a half-destroyed control.
    link_.OnDataChange = nullptr;
    link_.OnEditingChange = nullptr;
    link_.OnActiveChange = nullptr;
    link_.OnUpdateData = nullptr;
}

// A data source that is freed first lets go of its links itself.
void TDBEdit::SetDataSource(TDataSource* source)
{
    link_.SetDataSource(source);
    dataChange();
}

void TDBEdit::SetReadOnly(bool readOnly)
{
    link_.SetReadOnly(readOnly);
    TCustomEdit::SetReadOnly(readOnly);
}

bool TDBEdit::EditCanModify()
{
    return !ReadOnly() && link_.CanModify();
}

bool TDBEdit::showsEditText() const
{
    return link_.Editing() || (Focused() && link_.CanModify());
}

void TDBEdit::dataChange()
{
    if (keepText_) return;
    ScopedRollback showing(showingField_, true);
    TField* f = link_.Field();
    if (!f) {
        SetText(UnicodeString());
        return;
    }
    // Only a control without a limit of its own takes the field's: a string field of size 20 gives
    // 20, a number 32767.
    if (MaxLength() == 0) {
        bool text = f->DataType() == ftString || f->DataType() == ftFixedChar;
        int limit = text && f->Size() > 0 ? f->Size() : 32767;
        // Setting the limit writes the text anew, which would drop the user's selection.
        if (lineEdit()->maxLength() != limit) lineEdit()->setMaxLength(limit);
    }
    lineEdit()->setAlignment(isNumeric(*f) ? Qt::AlignRight : Qt::AlignLeft);
    SetText(showsEditText() ? f->Text() : f->DisplayText());
}

void TDBEdit::updateData()
{
    link_.Field()->SetText(Text());
}

void TDBEdit::Change()
{
    if (!showingField_ && link_.Active()) {
        if (!link_.Editing()) editKeepingText();
        link_.Modified();
    }
    TCustomEdit::Change();
}

void TDBEdit::editKeepingText()
{
    ScopedRollback keep(keepText_, true);
    try {
        link_.Edit();
    } catch (...) {
        // Edit() failed. keepText_ must be off before Reset, or dataChange would return early and
        // leave the refused text on show.
        keepText_ = false;
        link_.Reset();
        throw;
    }
}

void TDBEdit::KeyPress(char16_t& key)
{
    TCustomEdit::KeyPress(key);
    if (key == 27) {
        link_.Reset();
        SelectAll();
        key = 0;
        return;
    }
    if (changesText(key) && !link_.Edit()) key = 0;
}

void TDBEdit::DoEnter()
{
    if (!link_.IsModified()) dataChange();
    TCustomEdit::DoEnter();
}

void TDBEdit::DoExit()
{
    try {
        link_.UpdateRecord();
    } catch (...) {
        // The text could not be written: the focus comes back with the text selected, and the
        // rethrow skips the rest of the exit.
        SelectAll();
        SetFocus();
        throw;
    }
    if (!link_.IsModified()) dataChange();
    TCustomEdit::DoExit();
}
