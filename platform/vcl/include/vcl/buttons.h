// Speed buttons: flat tool buttons with a glyph and a hint.
#pragma once

#include "vcl/controls.h"

class TSpeedButton : public TControl {
public:
    explicit TSpeedButton(TComponent* owner);
    bool Flat() const { return flat_; }
    void SetFlat(bool flat);

protected:
    void applyCaption() override;

private:
    bool flat_ = false;
};
