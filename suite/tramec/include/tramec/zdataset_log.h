// TZDatasetLog: the master form's log of dataset operations.
#pragma once

#include "rtl/component.h"

class TZDatasetLog : public TComponent {
public:
    explicit TZDatasetLog(TComponent* owner) : TComponent(owner) {}
};
