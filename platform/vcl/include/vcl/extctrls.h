// Containers and pictures: panels, the scroll box, the grid panel and the image.
#pragma once

#include "vcl/controls.h"

class QLabel;

enum class TBevelCut { bvNone, bvLowered, bvRaised };

class TPanel : public TWinControl {
public:
    explicit TPanel(TComponent* owner);
    TBevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelCut bevel);

protected:
    void applyCaption() override;

private:
    QLabel* captionLabel_;
    TBevelCut bevelOuter_ = TBevelCut::bvRaised;
};

// Holds a detail view larger than itself; children are placed inside its scrolled area.
class TScrollBox : public TWinControl {
public:
    explicit TScrollBox(TComponent* owner);
};

class TGridPanel : public TWinControl {
public:
    explicit TGridPanel(TComponent* owner);
};

class TImage : public TControl {
public:
    explicit TImage(TComponent* owner);
    bool Stretch = false;
};
