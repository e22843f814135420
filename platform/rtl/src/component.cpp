/*
 * Ties components into ownership trees and tells them when one of them dies. An owner deletes its
 * children, and a child's destructor takes it out of its owner's list. Two further links cross the
 * tree: reference objects listed in refs_, which are emptied on destruction, and the mutual
 * freeNotifies_ lists, which lead to a Notification call.
 */
#include "rtl/component.h"

#include "rtl/sysutils.h"

#include <algorithm>

TComponent::TComponent(TComponent* owner)
{
    if (owner) owner->insertComponent(this);
}

TComponent::~TComponent()
{
    DestroyComponents();
    // References to us clear themselves; one that a callback drops or points elsewhere has
    // left the list by then.
    while (!refs_.empty()) {
        TComponentRefBase* ref = refs_.back();
        refs_.pop_back();
        ref->component_ = nullptr;
        ref->targetFreed();
    }
    // Whoever holds a reference to us must drop it before we are gone.
    auto notifies = std::move(freeNotifies_);
    for (TComponent* other : notifies) {
        other->RemoveFreeNotification(this);
        other->Notification(this, TOperation::opRemove);
    }
    if (owner_) {
        owner_->ChildFreed(this);
        owner_->removeComponent(this);
    }
}

TComponent* TComponent::FindComponent(std::u16string_view name) const
{
    if (name.empty()) return nullptr;
    for (TComponent* c : components_)
        if (SameText(c->Name(), name)) return c;
    return nullptr;
}

void TComponent::DestroyComponents()
{
    while (!components_.empty()) {
        TComponent* last = components_.back();
        delete last;  // its destructor takes it out of components_
    }
}

void TComponent::FreeNotification(TComponent* other)
{
    if (!other || other == this) return;
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), other) == freeNotifies_.end())
        freeNotifies_.push_back(other);
    // The link is stored on both sides, so whichever of the two dies first can reach the other;
    // the searches keep repeated calls from adding a second entry.
    if (std::find(other->freeNotifies_.begin(), other->freeNotifies_.end(), this) ==
        other->freeNotifies_.end())
        other->freeNotifies_.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* other)
{
    if (!other) return;
    std::erase(freeNotifies_, other);
    std::erase(other->freeNotifies_, this);
}

void TComponent::Notification(TComponent*, TOperation)
{}

void TComponentRefBase::attach(TComponent* target)
{
    if (target == component_) return;
    // Leaves the old target's list first, so its destructor no longer touches this reference.
    if (component_) std::erase(component_->refs_, this);
    component_ = target;
    if (component_) component_->refs_.push_back(this);
}

void TComponent::insertComponent(TComponent* child)
{
    components_.push_back(child);
    child->owner_ = this;
}

void TComponent::removeComponent(TComponent* child)
{
    std::erase(components_, child);
    child->owner_ = nullptr;
}
