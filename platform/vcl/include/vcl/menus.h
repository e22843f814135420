// Menus: a main menu bar, its items, and pop-up menus.
#pragma once

#include "vcl/controls.h"

#include <QPointer>

#include <memory>

class QAction;
class QMenu;
#include <QMenuBar>

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* owner);
    ~TMenuItem() override;

    const UnicodeString& Caption() const { return caption_; }
    void SetCaption(UnicodeString caption);
    // Adds this item under `parent` (a menu item or a menu).
    void SetParentItem(TMenuItem* parent);
    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int index) const { return items_.at(static_cast<size_t>(index)); }

    TNotifyEvent OnClick;
    void Click();

    QMenu* menu();  // the sub-menu, made when the first child arrives
    QAction* action() const { return action_.get(); }

private:
    UnicodeString caption_;
    TMenuItem* parentItem_ = nullptr;
    std::vector<TMenuItem*> items_;
    std::unique_ptr<QAction> action_;
    std::unique_ptr<QMenu> menu_;
};

class TMainMenu : public TComponent {
public:
    explicit TMainMenu(TComponent* owner);
    ~TMainMenu() override;
    void Add(TMenuItem* item);
    // The bar a form shows above its client area.
    QMenuBar* Bar() const { return bar_.data(); }

private:
    QPointer<QMenuBar> bar_;  // the form's window takes it over
};

class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* owner) : TComponent(owner) {}
};
