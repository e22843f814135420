// TControl and TWinControl: components with a place on screen, each backed by a Qt widget.
// Geometry is absolute, in pixels, relative to the parent control, as the layouts give it.
#pragma once

#include <functional>
#include <memory>

#include <QPointer>
#include <QWidget>

#include "vcl/component.h"
#include "vcl/graphics.h"
#include "vcl/handles.h"

class QWidget;
class TWinControl;

using TNotifyEvent = std::function<void(TComponent* sender)>;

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

    TNotifyEvent OnClick;
    // Runs OnClick as a user's click would.
    virtual void Click();

    QWidget* Widget() const { return widget_.data(); }

protected:
    // The widget is created by the derived class and owned by this control.
    TControl(TComponent* owner, QWidget* widget);
    virtual void applyCaption();
    virtual void applyColor();
    virtual void applyFont();
    virtual void applyEnabled();

private:
    friend class TWinControl;
    QPointer<QWidget> widget_;
    TWinControl* parent_ = nullptr;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    UnicodeString caption_;
    UnicodeString hint_;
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

private:
    friend class TControl;
    void insertControl(TControl* control);
    void removeControl(TControl* control);
    void applyTabOrder();

    std::vector<TControl*> controls_;
    int tabOrder_ = -1;
    HWND handle_ = 0;
};
