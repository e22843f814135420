// Containers and pictures: panels, the scroll box, the grid panel and the image.
#pragma once

#include "rtl/variant.h"
#include "vcl/controls.h"

#include <QImage>

class QLabel;
class QScrollArea;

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

// Holds a detail view larger than itself: children are placed on its client area, which
// grows to hold them all and scrolls when it is larger than the box.
class TScrollBox : public TWinControl {
public:
    explicit TScrollBox(TComponent* owner);
    QWidget* ClientWidget() const override;
    QScrollArea* ScrollArea() const;

protected:
    void applyColor() override;

private:
    QWidget* client_;  // inside the scroll area's viewport
};

class TGridPanel : public TWinControl {
public:
    explicit TGridPanel(TComponent* owner);
};

// A picture: drawn at its own size from the top left, centred, or stretched to the bounds.
class TImage : public TControl {
public:
    explicit TImage(TComponent* owner);

    // Reads a BMP, PNG or JPEG file's bytes; false, and the picture unchanged, otherwise.
    bool LoadPicture(const ByteBlock& bytes);
    void ClearPicture();
    const QImage& Picture() const { return picture_; }
    bool Stretch() const { return stretch_; }
    void SetStretch(bool stretch);
    bool Center() const { return center_; }
    void SetCenter(bool center);

    void SetBounds(int left, int top, int width, int height) override;

private:
    QLabel* label() const;
    void showPicture();

    QImage picture_;
    bool stretch_ = false;
    bool center_ = false;
};
