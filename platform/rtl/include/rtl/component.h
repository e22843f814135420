// TComponent: the ownership model of the class library. An owner frees the components it
// owns when it is freed; a component leaves its owner's list when it is freed first.
#pragma once

#include "rtl/ustring.h"

#include <cstdint>
#include <functional>
#include <vector>

enum class TOperation { opInsert, opRemove };

class TComponent;

// What a component knows of the references to it (TComponentRef): it clears them when it is
// freed. Each reference is in the list of at most one component, the one it points to.
class TComponentRefBase {
public:
    TComponentRefBase(const TComponentRefBase&) = delete;
    TComponentRefBase& operator=(const TComponentRefBase&) = delete;

protected:
    TComponentRefBase() = default;
    ~TComponentRefBase() { attach(nullptr); }
    void attach(TComponent* target);

private:
    friend class TComponent;
    virtual void targetFreed() = 0;  // the reference has left the target's list already

    TComponent* component_ = nullptr;
};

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
    friend class TComponentRefBase;
    void insertComponent(TComponent* child);
    void removeComponent(TComponent* child);

    UnicodeString name_;
    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
    std::vector<TComponent*> freeNotifies_;
    std::vector<TComponentRefBase*> refs_;
};

// A reference to a component that another owns (a data source's dataset on a data module): it
// registers with its target when set and clears itself when the target is freed, as Qt's
// QPointer, then calls onFreed when one was given. The target is kept as the T it was set
// to, so nothing is cast while it is being destroyed.
template <class T>
class TComponentRef final : TComponentRefBase {
public:
    TComponentRef() = default;
    explicit TComponentRef(std::function<void()> onFreed) : onFreed_(std::move(onFreed)) {}

    TComponentRef& operator=(T* target)
    {
        attach(target);
        target_ = target;
        return *this;
    }
    T* get() const { return target_; }
    operator T*() const { return target_; }
    T* operator->() const { return target_; }

private:
    void targetFreed() override
    {
        target_ = nullptr;
        if (onFreed_) onFreed_();
    }

    T* target_ = nullptr;
    std::function<void()> onFreed_;
};

// Finds an owned component by name and checks its class; null when absent or of another class.
template <class T>
T* FindComponentAs(const TComponent& owner, std::u16string_view name)
{
    return dynamic_cast<T*>(owner.FindComponent(name));
}
