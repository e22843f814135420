// TZSDBQbe: the query-by-example button bound to one dataset.
#pragma once

#include "vcl/buttons.h"

class TZSDBQbe : public TSpeedButton {
public:
    explicit TZSDBQbe(TComponent* owner) : TSpeedButton(owner) {}
    bool SQLUpperCase = false;
};
