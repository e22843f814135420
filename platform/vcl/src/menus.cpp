/*
 * Ties a tree of menu items to Qt actions and menus. An item's action exists from construction,
 * while its submenu is made on the first call of menu(), which attaching a child makes. Parent and
 * child point at each other, so attaching, moving and destroying an item must keep both ends in
 * step.
 */
#include "vcl/menus.h"

#include "vcl/controls.h"
#include "vcl/qt_text.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), action_(std::make_unique<QAction>())
{
    // What escapes a menu command goes to the application's handler, as a button's does.
    QObject::connect(action_.get(), &QAction::triggered,
                     [this] { vcl::RunGuarded([this] { Click(); }); });
}

TMenuItem::~TMenuItem()
{
    if (parentItem_) std::erase(parentItem_->items_, this);
    // Children are not deleted here; clearing their pointer keeps them from reaching into a
    // destroyed parent's items_ later.
    for (TMenuItem* child : items_) child->parentItem_ = nullptr;
}

void TMenuItem::SetCaption(UnicodeString caption)
{
    caption_ = std::move(caption);
    action_->setText(toQString(caption_));
    if (menu_) menu_->setTitle(action_->text());
}

void TMenuItem::SetParentItem(TMenuItem* parent)
{
    if (parentItem_) {
        std::erase(parentItem_->items_, this);
        if (parentItem_->menu_) parentItem_->menu_->removeAction(action_.get());
    }
    parentItem_ = parent;
    if (!parent) return;
    parent->items_.push_back(this);
    parent->menu()->addAction(action_.get());
}

QMenu* TMenuItem::menu()
{
    if (!menu_) {
        menu_ = std::make_unique<QMenu>(action_->text());
        action_->setMenu(menu_.get());
    }
    return menu_.get();
}

void TMenuItem::Click()
{
    if (OnClick) OnClick(this);
}

TMainMenu::TMainMenu(TComponent* owner) : TComponent(owner), bar_(new QMenuBar(nullptr))
{}

TMainMenu::~TMainMenu()
{
    delete bar_.data();
}

void TMainMenu::Add(TMenuItem* item)
{
    bar_->addAction(item->action());
}
