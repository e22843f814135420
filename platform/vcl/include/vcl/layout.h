// Helpers for the layout files that build forms the way a form resource does: each component
// is created with its owner and name, and controls get their parent and bounds.
#pragma once

#include "vcl/controls.h"

struct TBounds {
    int Left = 0, Top = 0, Width = 0, Height = 0;
};

template <class T>
T* MakeComponent(TComponent* owner, std::u16string_view name)
{
    auto* c = new T(owner);  // the owner frees it
    c->SetName(UnicodeString(name));
    return c;
}

template <class T>
T* MakeControl(TComponent* owner, TWinControl* parent, std::u16string_view name, TBounds b)
{
    T* c = MakeComponent<T>(owner, name);
    c->SetBounds(b.Left, b.Top, b.Width, b.Height);
    c->SetParent(parent);
    return c;
}
