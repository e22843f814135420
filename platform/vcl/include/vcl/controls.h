// TControl and TWinControl: components with a place on screen, each backed by a Qt widget.
// Geometry is absolute, in pixels, relative to the parent control, as the layouts give it.
#pragma once

#include "rtl/component.h"
#include "vcl/graphics.h"
#include "vcl/handles.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QWidget;
class TWinControl;

using TNotifyEvent = std::function<void(TComponent* sender)>;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// The mouse pointer over a control, numbered as the class library numbers its cursors.
using TCursor = int;
constexpr TCursor crDefault = 0, crHandPoint = -21;

// The shift state as the class library spells it: keys and buttons held, and ssDouble for the
// press that makes a double-click.
using TShiftState = uint16_t;
constexpr TShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32,
                      ssDouble = 64;

using TMouseEvent =
    std::function<void(TComponent* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TKeyPressEvent = std::function<void(TComponent* sender, char16_t& key)>;

// The keys a form offers its controls before the focused control sees them.
constexpr int VK_RETURN = 13;
constexpr int VK_ESCAPE = 27;

namespace vcl {
// Runs an event raised from inside Qt's event handling. What escapes it goes to the
// application's exception handler, as an exception escaping a window procedure does on the
// platform, so it never unwinds through Qt.
void RunGuarded(const std::function<void()>& handler);
}  // namespace vcl

class TControl : public TComponent {
public:
    ~TControl() override;

    TWinControl* Parent() const { return parent_; }
    void SetParent(TWinControl* parent);

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
    void SetTop(int v) { SetBounds(left_, v, width_, height_); }
    void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
    void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
    virtual void SetBounds(int left, int top, int width, int height);

    const UnicodeString& Caption() const { return caption_; }
    void SetCaption(UnicodeString caption);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    const TFont& Font() const { return font_; }
    void SetFont(const TFont& font);
    const UnicodeString& Hint() const { return hint_; }
    void SetHint(UnicodeString hint);
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    // Runs OnClick as a user's click would.
    virtual void Click();
    virtual void DblClick();

    // Enter or Esc pressed somewhere in the form, offered to every control of the form before
    // the focused one sees it; true when this control took it (a default or cancel button).
    virtual bool DialogKey(int /*key*/) { return false; }

    QWidget* Widget() const { return widget_.data(); }

protected:
    // The widget is created by the derived class and owned by this control.
    TControl(TComponent* owner, QWidget* widget);
    virtual void applyCaption();
    virtual void applyColor();
    virtual void applyFont();
    virtual void applyEnabled();
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    // Mouse presses and double-clicks on `widget` (the control's own widget, or the viewport
    // of a scrolled one) reach MouseDown and DblClick.
    void watchMouse(QWidget* widget);

private:
    friend class TWinControl;
    friend class TControlMouseWatcher;
    QPointer<QWidget> widget_;
    TWinControl* parent_ = nullptr;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    UnicodeString caption_;
    UnicodeString hint_;
    TCursor cursor_ = crDefault;
    bool visible_ = true;
    bool enabled_ = true;
    TColor color_ = clBtnFace;
    TFont font_;
};

class TWinControl : public TControl {
public:
    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TControl* Controls(int index) const { return controls_.at(static_cast<size_t>(index)); }

    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int order);

    // The window handle, created on first use.
    HWND Handle();
    bool HandleAllocated() const { return handle_ != 0; }

    // The area that holds the children; a form's excludes its menu bar.
    virtual QWidget* ClientWidget() const { return Widget(); }
    virtual int ClientWidth() const { return Width(); }
    virtual int ClientHeight() const { return Height(); }
    virtual void SetClientWidth(int v) { SetWidth(v); }
    virtual void SetClientHeight(int v) { SetHeight(v); }

protected:
    TWinControl(TComponent* owner, QWidget* widget);
    ~TWinControl() override;
    // The widgets that stand for this control in its parent's tab order, in order: its own
    // widget when that takes the focus, else those of its children in their tab order (the
    // buttons of a panel, the items of a radio group).
    virtual void appendTabWidgets(std::vector<QWidget*>& widgets) const;
    // Those widgets were replaced: the parent places the new ones.
    void tabWidgetsChanged();

private:
    friend class TControl;
    void insertControl(TControl* control);
    void removeControl(TControl* control);
    void applyTabOrder();

    std::vector<TControl*> controls_;
    int tabOrder_ = -1;
    HWND handle_ = 0;
};
