// TApplicationEvents: a form's hook on the application's events.
#pragma once

#include "vcl/component.h"

class TApplicationEvents : public TComponent {
public:
    explicit TApplicationEvents(TComponent* owner) : TComponent(owner) {}
};
