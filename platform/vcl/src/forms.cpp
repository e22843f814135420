/*
 * Runs the life of forms: creation handlers, showing, closing, modal state, the menu bar and the
 * Enter and Esc keys. A form's window holds an optional menu bar and a client widget on which the
 * controls sit, so the form's height is the client height plus the menu height. The form itself
 * only keeps the modal flag and result; the dialog service runs the loop and learns through
 * ModalResultChanged when a result is set. TModalRun brackets such a run so that the flag and
 * callback are always reset.
 */
#include "vcl/forms.h"

#include "rtl/exceptions.h"
#include "vcl/application.h"
#include "vcl/menus.h"

#include <QKeyEvent>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

int vcl::DialogKeyOf(const QKeyEvent& e)
{
    // The keypad modifier is ignored so that the keypad's Enter works like the main one. Any other
    // modifier, as in Shift+Enter, gives 0, meaning the key is no dialog key.
    if ((e.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return 0;
    if (e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter) return VK_RETURN;
    if (e.key() == Qt::Key_Escape) return VK_ESCAPE;
    return 0;
}

namespace {

// Enter and Esc that no control of the form used reach the form's dialog keys.
class DialogKeyFilter : public QObject {
public:
    DialogKeyFilter(TCustomForm& form, QWidget* window) : QObject(window), form_(form)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) return false;
        int key = vcl::DialogKeyOf(*static_cast<QKeyEvent*>(event));
        if (!key) return false;
        // Stays false if a handler throws before DialogKey returns, in which case the key goes on
        // to Qt as unused.
        bool taken = false;
        vcl::RunGuarded([&] { taken = form_.DialogKey(key); });
        if (taken) event->accept();
        return taken;
    }

private:
    TCustomForm& form_;
};

bool offerDialogKey(const TWinControl& parent, int key)
{
    // Searches depth first in the order of the parent's list, asking each control before its
    // children. The first one to take the key ends the search, so one key press reaches one taker
    // at most.
    for (int i = 0; i < parent.ControlCount(); ++i) {
        TControl* c = parent.Controls(i);
        if (c->DialogKey(key)) return true;
        if (auto* w = dynamic_cast<TWinControl*>(c); w && offerDialogKey(*w, key)) return true;
    }
    return false;
}

}  // namespace

TCustomForm* GetParentForm(const TControl* control)
{
    // Starts at the control's parent, so a form passed in is never its own answer. With nested
    // forms the nearest one is returned, and a null control gives null.
    for (TWinControl* p = control ? control->Parent() : nullptr; p; p = p->Parent())
        if (auto* form = dynamic_cast<TCustomForm*>(p)) return form;
    return nullptr;
}

bool TCustomForm::DialogKey(int key)
{
    return offerDialogKey(*this, key);
}

TCustomForm::TCustomForm(TComponent* owner)
    : TWinControl(owner, new QWidget(nullptr)), client_(new QWidget(Widget()))
{
    auto* layout = new QVBoxLayout(Widget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(client_);
    // The window belongs to the form object, so closing it must not delete it.
    Widget()->setAttribute(Qt::WA_DeleteOnClose, false);
    Widget()->hide();
    new DialogKeyFilter(*this, Widget());  // owned by the window
}

QWidget* TCustomForm::ClientWidget() const
{
    return client_;
}

int TCustomForm::menuHeight() const
{
    // A form without a menu, or whose menu has no bar, loses no height to it.
    if (!menu_ || !menu_->Bar()) return 0;
    return menu_->Bar()->sizeHint().height();
}

int TCustomForm::ClientHeight() const
{
    return std::max(0, Height() - menuHeight());
}

void TCustomForm::SetClientHeight(int v)
{
    // The inverse of ClientHeight: with a menu bar 20 high, asking for 300 sets a height of 320,
    // from which ClientHeight gives 300 again.
    SetHeight(v + menuHeight());
}

void TCustomForm::SetBounds(int left, int top, int width, int height)
{
    TWinControl::SetBounds(left, top, width, height);
    // Embedded in a host's frame, the form's place belongs to the host.
    if (!Widget()->isWindow()) Widget()->move(0, 0);
    // The clamped size: a host's negative one must neither overflow here nor reach Qt.
    client_->setFixedSize(Width(), ClientHeight());
}

void TCustomForm::SetMenu(TMainMenu* menu)
{
    // Read before the menu is swapped, because menuHeight changes with it. Restoring it at the end
    // lets the form grow instead of the client shrinking: 300 without a menu becomes 322 with a
    // bar 22 high.
    int client = ClientHeight();
    menu_ = menu;
    auto* layout = static_cast<QVBoxLayout*>(Widget()->layout());
    if (menu_ && menu_->Bar()) layout->setMenuBar(menu_->Bar());
    SetClientHeight(client);
}

TCustomForm::~TCustomForm()
{
    // Controls go while the form's window still exists.
    DestroyComponents();
}

namespace {

// The class library's rule for creation handlers: an error is shown, and the object stays.
void runCreationHandler(const TNotifyEvent& handler, TComponent* sender)
{
    if (!handler) return;
    try {
        handler(sender);
    } catch (const std::exception& e) {
        if (Application) Application->HandleException(e);
    }
}

}  // namespace

void TCustomForm::AfterConstruction()
{
    DoCreate();
}

void TCustomForm::DoCreate()
{
    runCreationHandler(OnCreate, this);
}

void TCustomForm::SetModalResult(TModalResult result)
{
    modalResult_ = result;
    // The result is always stored, but only a real one during a modal run ends the loop; setting
    // mrNone lets the run go on.
    if (modal_ && result != mrNone && ModalResultChanged) ModalResultChanged();
}

TModalResult TCustomForm::ShowModal()
{
    if (!Application) throw Exception(u"No hay objeto de aplicación para mostrar la forma");
    return Application->Dialogs().ShowModal(*this);
}

void TCustomForm::beginModal()
{
    modal_ = true;
    // A result from an earlier run would otherwise make the next one end at once.
    modalResult_ = mrNone;
}

void TCustomForm::endModal()
{
    modal_ = false;
}

TModalRun::TModalRun(TCustomForm& form, std::function<void()> resultSet) : form_(form)
{
    form_.beginModal();
    form_.ModalResultChanged = std::move(resultSet);
}

TModalRun::~TModalRun()
{
    // The callback may refer to the caller's local loop, so it must be gone before that loop is.
    form_.ModalResultChanged = nullptr;
    form_.endModal();
}

void TCustomForm::runShowHandlers()
{
    if (OnShow) OnShow(this);
}

void TCustomForm::Show()
{
    SetVisible(true);
    // SetVisible(true) only records the flag for a top-level window, so the window has to be shown
    // explicitly here.
    if (Widget()) Widget()->show();
    runShowHandlers();
}

void TCustomForm::Hide()
{
    SetVisible(false);
}

bool TCustomForm::CloseQuery()
{
    bool canClose = true;
    // The handler receives canClose by reference and can refuse by setting it to false; with no
    // handler the form may close.
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::Close()
{
    if (modal_) {
        // During a modal run closing means cancelling: the result ends the loop, and the dialog
        // service then hides the window.
        SetModalResult(mrCancel);
        return;
    }
    if (!CloseQuery()) return;
    // Hiding is what happens unless OnClose changes the action, which it gets by reference; caNone
    // keeps the window on the screen.
    TCloseAction action = TCloseAction::caHide;
    if (OnClose) OnClose(this, action);
    // Freeing stays with the owner; a close only takes the window off the screen.
    if (action != TCloseAction::caNone) Hide();
}

TDataModule::~TDataModule()
{
    // The components are destroyed here, while the module's own members still exist, rather than
    // later in the base class.
    DestroyComponents();
}

void TDataModule::AfterConstruction()
{
    runCreationHandler(OnCreate, this);
}
