// TApplicationEvents: a form's hook on the application's events.
#pragma once

#include "rtl/component.h"

class TApplicationEvents : public TComponent {
public:
    explicit TApplicationEvents(TComponent* owner) : TComponent(owner) {}
};
