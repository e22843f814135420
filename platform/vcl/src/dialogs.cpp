/*
 * Shows message boxes, input prompts and modal forms through Qt, and maps their outcome to the
 * library's modal results. The free functions at the end forward to whichever service
 * Application->Dialogs() returns. A modal form runs in its own event loop: setting a result on the
 * form calls back to quit that loop, and guard objects undo the modal state and hide the window
 * even when a handler throws.
 */
#include "vcl/dialogs.h"

#include "vcl/application.h"
#include "vcl/qt_text.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

namespace {

QMessageBox::Icon iconFor(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning: return QMessageBox::Warning;
    case TMsgDlgType::mtError: return QMessageBox::Critical;
    case TMsgDlgType::mtInformation: return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation: return QMessageBox::Question;
    case TMsgDlgType::mtCustom: break;
    }
    return QMessageBox::NoIcon;
}

// The form's window for one modal run: its own close box ends the run the way Close does, and
// it leaves the screen and is no longer watched on every way out of the run.
class ModalWindow : public QObject {
public:
    explicit ModalWindow(TCustomForm& form) : form_(form) { form_.Widget()->installEventFilter(this); }
    ~ModalWindow() override
    {
        form_.Widget()->removeEventFilter(this);
        form_.Widget()->hide();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close && watched == form_.Widget()) {
            // Ignoring the event keeps Qt from closing the window by itself. Close() sets mrCancel
            // instead, which ends the loop.
            event->ignore();
            form_.Close();
            return true;
        }
        return false;
    }

private:
    TCustomForm& form_;
};

}  // namespace

std::unique_ptr<QMessageBox> vcl::MakeMessageBox(const UnicodeString& text, TMsgDlgType type,
                                                 TMsgDlgButtons buttons)
{
    // The title comes from the application when there is one; without it the box has an empty
    // title.
    const QString title = Application ? toQString(Application->Title()) : QString();
    auto box = std::make_unique<QMessageBox>(iconFor(type), title, toQString(text));
    // buttons is a set of bits, so mbYes | mbNo adds exactly those two.
    if (buttons & mbYes) box->addButton(QMessageBox::Yes);
    if (buttons & mbNo) box->addButton(QMessageBox::No);
    if (buttons & mbOK) box->addButton(QMessageBox::Ok);
    if (buttons & mbCancel) box->addButton(QMessageBox::Cancel);
    return box;
}

void TQtDialogService::ShowMessage(const UnicodeString& text)
{
    vcl::MakeMessageBox(text, TMsgDlgType::mtCustom, mbOK)->exec();
}

TModalResult TQtDialogService::MessageDlg(const UnicodeString& text, TMsgDlgType type,
                                          TMsgDlgButtons buttons, int)
{
    switch (vcl::MakeMessageBox(text, type, buttons)->exec()) {
    case QMessageBox::Yes: return mrYes;
    case QMessageBox::No: return mrNo;
    case QMessageBox::Ok: return mrOk;
    // Every answer other than Yes, No or Ok counts as a cancel.
    default: return mrCancel;
    }
}

TModalResult TQtDialogService::ShowModal(TCustomForm& form)
{
    QWidget* window = form.Widget();
    QEventLoop loop;
    // Declared after the loop and before the run, so destruction goes in reverse: the run drops
    // its callback to the loop, then the window is hidden, and the loop goes last.
    ModalWindow modalWindow(form);
    // Clears any result left from an earlier showing, so it has to come before the show handlers
    // run.
    TModalRun run(form, [&loop] { loop.quit(); });
    // Modality and window flags must be set before show(). Qt applies modality when a window is
    // shown, and changing the flags hides it.
    window->setWindowModality(Qt::ApplicationModal);
    if (form.BorderStyle == TFormBorderStyle::bsDialog)
        window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    if (form.Position == TPosition::poScreenCenter && window->screen())
        window->move(window->screen()->availableGeometry().center() - window->rect().center());
    window->show();
    form.runShowHandlers();
    // OnShow may already have set a result. Its quit() came before exec() and would have no effect
    // on it, so the loop must not be started then.
    if (form.ModalResult() == mrNone) loop.exec();
    return form.ModalResult();
}

bool TQtDialogService::InputQuery(const UnicodeString& caption, const UnicodeString& prompt,
                                  UnicodeString& value, bool secret)
{
    bool ok = false;
    QString text = QInputDialog::getText(nullptr, toQString(caption), toQString(prompt),
                                         secret ? QLineEdit::Password : QLineEdit::Normal,
                                         toQString(value), &ok);
    // Cancelling leaves the caller's value as it was.
    if (ok) value = fromQString(text);
    return ok;
}

void ShowMessage(const UnicodeString& text)
{
    Application->Dialogs().ShowMessage(text);
}

TModalResult MessageDlg(const UnicodeString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                        int helpContext)
{
    return Application->Dialogs().MessageDlg(text, type, buttons, helpContext);
}
