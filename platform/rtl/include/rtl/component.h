// TComponent: the ownership model of the class library. An owner frees the components it
// owns when it is freed; a component leaves its owner's list when it is freed first.
#pragma once

#include <cstdint>
#include <vector>

#include "rtl/ustring.h"

enum class TOperation { opInsert, opRemove };

class TComponent {
public:
    explicit TComponent(TComponent* owner);
    virtual ~TComponent();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    const UnicodeString& Name() const { return name_; }
    void SetName(UnicodeString name) { name_ = std::move(name); }
    TComponent* Owner() const { return owner_; }

    int32_t Tag = 0;

    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const { return components_.at(static_cast<size_t>(index)); }
    // Letter case ignored, as the class library resolves names. Null when there is none.
    TComponent* FindComponent(std::u16string_view name) const;

    // Frees the owned components, last created first.
    void DestroyComponents();

    // Asks to be told (Notification with opRemove) when `other` is freed: for references to
    // components of another owner, such as a data source's dataset on a data module.
    void FreeNotification(TComponent* other);
    void RemoveFreeNotification(TComponent* other);

    // Runs once construction is complete (TApplication::CreateForm calls it): forms and data
    // modules fire their creation handler here.
    virtual void AfterConstruction() {}

protected:
    virtual void Notification(TComponent* component, TOperation operation);
    // An owned component is being freed; it still has its name.
    virtual void ChildFreed(TComponent* /*child*/) {}

private:
    void insertComponent(TComponent* child);
    void removeComponent(TComponent* child);

    UnicodeString name_;
    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
    std::vector<TComponent*> freeNotifies_;
};

// Finds an owned component by name and checks its class; null when absent or of another class.
template <class T>
T* FindComponentAs(const TComponent& owner, std::u16string_view name)
{
    return dynamic_cast<T*>(owner.FindComponent(name));
}
