/*
 * Ties each control to a Qt widget: setters store the value in the control and then push it to the
 * widget if there is one. Mouse presses come the other way, through an event filter that turns
 * them into MouseDown and DblClick. Parents keep plain pointers to their children, so both
 * destructors have to cut the link between them. Tab order is rebuilt from the parent's list
 * whenever a control is inserted or its order changes, and containers that take no focus are
 * replaced in the chain by their focusable descendants.
 */
#include "vcl/controls.h"

#include "vcl/application.h"
#include "vcl/qt_text.h"

#include <QFont>
#include <QMouseEvent>
#include <QPalette>
#include <QWidget>

#include <algorithm>

namespace {

// Marks a widget as the widget of a control, so a press that Qt hands on to the parent is
// not taken for a press on the parent's control.
constexpr const char* kControlProperty = "vclControl";

bool belongsToOtherControl(QWidget* watched, QPoint pos)
{
    // Climbs from the deepest widget under the point up to the watched one. Meeting another
    // control's widget on the way means the press was meant for that control, while an unmarked
    // inner widget, such as a label, still counts as part of this one.
    for (QWidget* w = watched->childAt(pos); w && w != watched; w = w->parentWidget())
        if (w->property(kControlProperty).toBool()) return true;
    return false;
}

TMouseButton mouseButton(Qt::MouseButton button)
{
    if (button == Qt::RightButton) return TMouseButton::mbRight;
    if (button == Qt::MiddleButton) return TMouseButton::mbMiddle;
    // Any button other than right and middle is reported as left.
    return TMouseButton::mbLeft;
}

TShiftState shiftState(const QMouseEvent& e)
{
    TShiftState s = 0;
    if (e.modifiers() & Qt::ShiftModifier) s |= ssShift;
    if (e.modifiers() & Qt::AltModifier) s |= ssAlt;
    if (e.modifiers() & Qt::ControlModifier) s |= ssCtrl;
    // For a press, buttons() already includes the button that caused it, so a plain left press
    // yields ssLeft.
    if (e.buttons() & Qt::LeftButton) s |= ssLeft;
    if (e.buttons() & Qt::RightButton) s |= ssRight;
    if (e.buttons() & Qt::MiddleButton) s |= ssMiddle;
    if (e.type() == QEvent::MouseButtonDblClick) s |= ssDouble;
    return s;
}

}  // namespace

// Lives as a child of the watched widget, so it goes with it.
class TControlMouseWatcher : public QObject {
public:
    TControlMouseWatcher(TControl& control, QWidget* watched) : QObject(watched), control_(control)
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto type = event->type();
        // Qt sends a double click in place of the second press, so both types must lead to
        // MouseDown.
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick) return false;
        auto* widget = static_cast<QWidget*>(watched);
        auto* mouse = static_cast<QMouseEvent*>(event);
        QPoint pos = mouse->position().toPoint();
        if (!widget->isEnabled() || belongsToOtherControl(widget, pos)) return false;
        // Positions are the control's own, also when the press came on an inner viewport.
        QPoint at = control_.Widget() ? widget->mapTo(control_.Widget(), pos) : pos;
        TMouseButton button = mouseButton(mouse->button());
        TShiftState shift = shiftState(*mouse);
        bool dbl = type == QEvent::MouseButtonDblClick;
        vcl::RunGuarded([&] {
            control_.MouseDown(button, shift, at.x(), at.y());
            // A double click reports MouseDown first and DblClick after it, and only the left
            // button gives DblClick.
            if (dbl && button == TMouseButton::mbLeft) control_.DblClick();
        });
        // The event is only observed; the widget still handles the press itself.
        return false;
    }

private:
    TControl& control_;
};

void vcl::RunGuarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (...) {
        // Runs inside the catch block because the current exception can only be looked up while it
        // is being handled. Signal and event code calls handlers through here since Qt does not
        // support exceptions travelling through its event dispatch.
        if (Application) Application->HandleCurrentException();
    }
}

TControl::TControl(TComponent* owner, QWidget* widget) : TComponent(owner), widget_(widget)
{
    // A control may have no widget, which is why the setters below test widget_ before using it.
    if (!widget) return;
    widget->setProperty(kControlProperty, true);
    watchMouse(widget);
}

void TControl::watchMouse(QWidget* widget)
{
    new TControlMouseWatcher(*this, widget);  // owned by the widget
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::DblClick()
{
    if (OnDblClick) OnDblClick(this);
}

TControl::~TControl()
{
    // Leaves the parent's list first, so that the parent never holds a pointer to a destroyed
    // control.
    if (parent_) parent_->removeControl(this);
    delete widget_.data();
}

void TControl::SetParent(TWinControl* parent)
{
    // Setting the same parent again must not add the control to the list twice.
    if (parent == parent_) return;
    if (parent_) parent_->removeControl(this);
    parent_ = parent;
    if (parent_) parent_->insertControl(this);
    if (widget_) {
        // Children go on the parent's client widget, which may differ from its outer one, as in a
        // form or a scroll box. Qt hides a widget when it is given a new parent and can move it,
        // so the stored bounds and visibility are applied again afterwards.
        widget_->setParent(parent_ ? parent_->ClientWidget() : nullptr);
        widget_->setGeometry(left_, top_, width_, height_);
        widget_->setVisible(visible_);
    }
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    left_ = left;
    top_ = top;
    // Negative sizes are stored as zero, so Width and Height never report less than 0.
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    if (!widget_) return;
    // A top-level window is only resized and stays where it is on the screen; left and top are
    // stored but not applied.
    if (widget_->isWindow())
        widget_->resize(width_, height_);
    else
        widget_->setGeometry(left_, top_, width_, height_);
}

void TControl::SetCaption(UnicodeString caption)
{
    if (caption == caption_) return;
    caption_ = std::move(caption);
    applyCaption();
}

void TControl::SetVisible(bool visible)
{
    visible_ = visible;
    // A form's window is shown by Show or ShowModal, never by the flag alone.
    if (widget_ && (!widget_->isWindow() || !visible)) widget_->setVisible(visible);
}

void TControl::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    applyEnabled();
}

void TControl::SetColor(TColor color)
{
    color_ = color;
    applyColor();
}

void TControl::SetFont(const TFont& font)
{
    font_ = font;
    applyFont();
}

void TControl::SetHint(UnicodeString hint)
{
    hint_ = std::move(hint);
    if (widget_) widget_->setToolTip(toQString(hint_));
}

void TControl::SetCursor(TCursor cursor)
{
    cursor_ = cursor;
    if (!widget_) return;
    if (cursor_ == crHandPoint)
        widget_->setCursor(Qt::PointingHandCursor);
    else
        widget_->unsetCursor();
}

void TControl::Click()
{
    if (OnClick) OnClick(this);
}

void TControl::applyCaption()
{
    if (widget_ && widget_->isWindow()) widget_->setWindowTitle(toQString(caption_));
}

void TControl::applyColor()
{
    if (!widget_) return;
    QPalette palette = widget_->palette();
    QColor c(static_cast<QRgb>(ColorToRGB(color_)));
    // Window is the background of plain widgets and Base that of entry fields and lists, so
    // setting both colours either kind.
    palette.setColor(QPalette::Window, c);
    palette.setColor(QPalette::Base, c);
    widget_->setPalette(palette);
    // Without this a child widget would let its parent's background show through instead of
    // painting its own colour.
    widget_->setAutoFillBackground(true);
}

void TControl::applyFont()
{
    if (!widget_) return;
    QFont f(toQString(font_.Name));
    // A negative Height is the pixel size itself, and a positive one is scaled by 96/72: -11 gives
    // 11 pixels and 12 gives 16. Zero is raised to 1 because Qt accepts only sizes above 0.
    f.setPixelSize(font_.Height < 0 ? -font_.Height : std::max(1, font_.Height * 96 / 72));
    f.setBold(font_.Style & static_cast<uint8_t>(TFontStyle::fsBold));
    f.setItalic(font_.Style & static_cast<uint8_t>(TFontStyle::fsItalic));
    f.setUnderline(font_.Style & static_cast<uint8_t>(TFontStyle::fsUnderline));
    widget_->setFont(f);
}

void TControl::applyEnabled()
{
    if (widget_) widget_->setEnabled(enabled_);
}

TWinControl::TWinControl(TComponent* owner, QWidget* widget) : TControl(owner, widget)
{}

TWinControl::~TWinControl()
{
    // A handle exists only if Handle() was called, so there may be nothing to release.
    if (handle_) vcl::ReleaseHandle(handle_);
    // The children belong to their owner, not to us; Qt takes their widgets with ours.
    for (TControl* c : controls_) c->parent_ = nullptr;
}

void TWinControl::SetTabOrder(int order)
{
    tabOrder_ = order;
    if (Parent()) Parent()->applyTabOrder();
}

HWND TWinControl::Handle()
{
    // Registered on first use and kept, so later calls return the same handle.
    if (!handle_) handle_ = vcl::RegisterHandle(Widget());
    return handle_;
}

void TWinControl::insertControl(TControl* control)
{
    controls_.push_back(control);
    applyTabOrder();
}

void TWinControl::removeControl(TControl* control)
{
    std::erase(controls_, control);
}

namespace {

std::vector<TWinControl*> inTabOrder(const std::vector<TControl*>& controls)
{
    std::vector<TWinControl*> ordered;
    // Only windowed controls that have a widget and an order of 0 or more take part, so a negative
    // TabOrder keeps a control out of the chain.
    for (TControl* c : controls)
        if (auto* w = dynamic_cast<TWinControl*>(c); w && w->TabOrder() >= 0 && w->Widget())
            ordered.push_back(w);
    // The stable sort lets controls with equal orders keep the sequence in which they were
    // inserted.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](auto* a, auto* b) { return a->TabOrder() < b->TabOrder(); });
    return ordered;
}

}  // namespace

void TWinControl::appendTabWidgets(std::vector<QWidget*>& widgets) const
{
    // A widget that takes the focus stands for itself and ends the descent. Otherwise its children
    // are added in their own order, at any depth: an edit, a panel with two buttons and another
    // edit give a chain of four widgets.
    if (Widget()->focusPolicy() != Qt::NoFocus) {
        widgets.push_back(Widget());
        return;
    }
    for (TWinControl* child : inTabOrder(controls_)) child->appendTabWidgets(widgets);
}

void TWinControl::tabWidgetsChanged()
{
    if (Parent()) Parent()->applyTabOrder();
}

// Qt links only widgets that take the focus; one that does not (a panel, a group box) is
// replaced by the widgets that stand for it, so the chain never breaks at it.
void TWinControl::applyTabOrder()
{
    std::vector<QWidget*> chain;
    for (TWinControl* w : inTabOrder(controls_)) w->appendTabWidgets(chain);
    // setTabOrder links one pair at a time, so the pairs must run from front to back, each
    // starting where the last one ended. A chain of one or none needs no link.
    for (size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}
