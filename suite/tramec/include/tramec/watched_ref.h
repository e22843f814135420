// A component's reference to a component it does not own (a dataset, a data source): the
// holder is told when the target is freed, and forgets it then.
#pragma once

#include "rtl/component.h"

template <class T>
void SetWatched(TComponent& holder, T*& ref, T* target)
{
    if (ref) holder.RemoveFreeNotification(ref);
    ref = target;
    if (ref) holder.FreeNotification(ref);
}

// For the holder's Notification: drops the reference when `freed` is its target.
template <class T>
void ForgetFreed(T*& ref, const TComponent* freed, TOperation operation)
{
    if (operation == TOperation::opRemove && ref && static_cast<const TComponent*>(ref) == freed)
        ref = nullptr;
}
