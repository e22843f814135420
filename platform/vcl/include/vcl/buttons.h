// Buttons with pictures: flat speed buttons, which take no focus, and bitmap buttons, which
// can carry a modal result and be a form's default (Enter) or cancel (Esc) button.
#pragma once

#include "rtl/variant.h"
#include "vcl/controls.h"
#include "vcl/forms.h"

#include <QIcon>
#include <QImage>

class QAbstractButton;

// A button's picture: an image of NumGlyphs equal parts side by side (up, disabled, and the
// two pressed looks, which are not drawn here). An image without transparency takes the
// colour of its bottom-left pixel as see-through, as button pictures do.
class TButtonGlyph {
public:
    // False, and the glyph unchanged, when the bytes are no image.
    bool LoadFromBytes(const ByteBlock& bytes);
    // A picture drawn in code, with its parts side by side and its own transparency.
    void SetImage(QImage image) { image_ = std::move(image); }
    void Clear() { image_ = QImage(); }
    bool Empty() const { return image_.isNull(); }
    int NumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(int count);
    // One part's size.
    QSize Size() const;
    QIcon Icon() const;
    void ShowOn(QAbstractButton& button) const;

private:
    QImage part(int index) const;

    QImage image_;
    int numGlyphs_ = 1;
};

// Where a button with a caption puts its picture.
enum class TButtonLayout { blGlyphLeft, blGlyphTop };

class TSpeedButton : public TControl {
public:
    explicit TSpeedButton(TComponent* owner);
    // A flat button draws no frame until the mouse is over it; its picture shows at rest.
    bool Flat() const { return flat_; }
    void SetFlat(bool flat);
    TButtonLayout Layout() const { return layout_; }
    void SetLayout(TButtonLayout layout);

    bool LoadGlyph(const ByteBlock& bytes);
    void SetGlyphImage(QImage image);
    const TButtonGlyph& Glyph() const { return glyph_; }
    void SetNumGlyphs(int count);

protected:
    void applyCaption() override;

private:
    void showGlyph();

    bool flat_ = false;
    TButtonLayout layout_ = TButtonLayout::blGlyphLeft;
    TButtonGlyph glyph_;
};

class TBitBtn : public TWinControl {
public:
    explicit TBitBtn(TComponent* owner);

    // A click first sets the form's ModalResult to this (when it is not mrNone), then runs
    // OnClick: the form closes with it once the handler has ended.
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult result) { modalResult_ = result; }
    // Enter anywhere in the form clicks the default button, Esc the cancel button, while the
    // button is enabled and shown. A button that has the focus takes Enter itself.
    bool Default() const { return default_; }
    void SetDefault(bool isDefault);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool cancel) { cancel_ = cancel; }

    bool LoadGlyph(const ByteBlock& bytes);
    void SetGlyphImage(QImage image);
    const TButtonGlyph& Glyph() const { return glyph_; }
    void SetNumGlyphs(int count);

    void Click() override;
    bool DialogKey(int key) override;

protected:
    void applyCaption() override;

private:
    QAbstractButton* button() const;
    bool canFocus() const;
    void showGlyph();

    TModalResult modalResult_ = mrNone;
    bool default_ = false;
    bool cancel_ = false;
    TButtonGlyph glyph_;
};
