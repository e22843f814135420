/*
 * Wraps Qt buttons as two controls, one that stays out of the focus chain and one that takes part
 * in it, both with a glyph cut from a strip of equal-width images. Loading or replacing the
 * picture, or changing the image count, runs showGlyph, which pushes a fresh icon and size to the
 * Qt widget. Qt's clicked signal enters Click through vcl::RunGuarded, so an exception from a
 * handler does not pass into Qt. The focusable button can also be pressed by Enter or Esc through
 * DialogKey, which ends in the same Click.
 */
#include "vcl/buttons.h"

#include "vcl/qt_text.h"

#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

// ---- TButtonGlyph ----

bool TButtonGlyph::LoadFromBytes(const ByteBlock& bytes)
{
    // Decoding goes into a local image, so bytes that fail to decode leave the glyph already held
    // untouched.
    QImage image;
    if (!image.loadFromData(bytes.data(), static_cast<int>(bytes.size()))) return false;
    if (!image.hasAlphaChannel()) {
        // The bottom left pixel names the background colour. It is read before the conversion, but
        // pixel() returns it with full alpha, which is also what the converted opaque pixels
        // carry, so the comparison below matches.
        QRgb clear = image.pixel(0, image.height() - 1);
        image = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (line[x] == clear) line[x] = qRgba(0, 0, 0, 0);
        }
    }
    image_ = std::move(image);
    return true;
}

void TButtonGlyph::SetNumGlyphs(int count)
{
    // Keeps the count usable as a divisor in Size: 0 becomes 1 and 9 becomes 4.
    numGlyphs_ = std::clamp(count, 1, 4);
}

QSize TButtonGlyph::Size() const
{
    if (image_.isNull()) return {};
    // The size of one part, not of the strip: 32 by 16 with two parts gives 16 by 16. The division
    // drops a remainder, so a strip 33 wide also gives parts of 16.
    return {image_.width() / numGlyphs_, image_.height()};
}

QImage TButtonGlyph::part(int index) const
{
    QSize size = Size();
    return image_.copy(index * size.width(), 0, size.width(), size.height());
}

QIcon TButtonGlyph::Icon() const
{
    if (image_.isNull()) return {};
    QIcon icon(QPixmap::fromImage(part(0)));
    // Without a disabled part Qt greys the up part itself.
    if (numGlyphs_ >= 2) icon.addPixmap(QPixmap::fromImage(part(1)), QIcon::Disabled);
    return icon;
}

void TButtonGlyph::ShowOn(QAbstractButton& button) const
{
    button.setIcon(Icon());
    button.setIconSize(Size());
}

// ---- TSpeedButton ----

TSpeedButton::TSpeedButton(TComponent* owner) : TControl(owner, new QToolButton(nullptr))
{
    auto* b = static_cast<QToolButton*>(Widget());
    // Clicking must not take the focus away from the field the user is working in.
    b->setFocusPolicy(Qt::NoFocus);
    QObject::connect(b, &QToolButton::clicked, [this] { vcl::RunGuarded([this] { Click(); }); });
}

void TSpeedButton::SetFlat(bool flat)
{
    flat_ = flat;
    static_cast<QToolButton*>(Widget())->setAutoRaise(flat);
}

bool TSpeedButton::LoadGlyph(const ByteBlock& bytes)
{
    if (!glyph_.LoadFromBytes(bytes)) return false;
    showGlyph();
    return true;
}

void TSpeedButton::SetGlyphImage(QImage image)
{
    glyph_.SetImage(std::move(image));
    showGlyph();
}

void TSpeedButton::SetLayout(TButtonLayout layout)
{
    layout_ = layout;
    applyCaption();
}

void TSpeedButton::SetNumGlyphs(int count)
{
    glyph_.SetNumGlyphs(count);
    showGlyph();
}

void TSpeedButton::showGlyph()
{
    glyph_.ShowOn(*static_cast<QToolButton*>(Widget()));
    // The button style depends on whether there is a picture, so it is worked out again after
    // every glyph change.
    applyCaption();
}

void TSpeedButton::applyCaption()
{
    auto* b = static_cast<QToolButton*>(Widget());
    b->setText(toQString(Caption()));
    // Both present gives text under or beside the icon, a picture alone gives the icon only, and
    // everything else, an empty caption included, falls to text only.
    bool text = !Caption().empty(), picture = !glyph_.Empty();
    const auto withText = layout_ == TButtonLayout::blGlyphTop ? Qt::ToolButtonTextUnderIcon
                                                               : Qt::ToolButtonTextBesideIcon;
    b->setToolButtonStyle(text && picture ? withText
                          : picture       ? Qt::ToolButtonIconOnly
                                          : Qt::ToolButtonTextOnly);
}

// ---- TBitBtn ----

TBitBtn::TBitBtn(TComponent* owner) : TWinControl(owner, new QPushButton(nullptr))
{
    auto* b = static_cast<QPushButton*>(Widget());
    // A button with the focus takes Enter itself, as on the platform.
    b->setAutoDefault(true);
    QObject::connect(b, &QPushButton::clicked, [this] { vcl::RunGuarded([this] { Click(); }); });
}

QAbstractButton* TBitBtn::button() const
{
    return static_cast<QAbstractButton*>(Widget());
}

void TBitBtn::SetDefault(bool isDefault)
{
    default_ = isDefault;
    static_cast<QPushButton*>(Widget())->setDefault(isDefault);
}

bool TBitBtn::LoadGlyph(const ByteBlock& bytes)
{
    if (!glyph_.LoadFromBytes(bytes)) return false;
    showGlyph();
    return true;
}

void TBitBtn::SetGlyphImage(QImage image)
{
    glyph_.SetImage(std::move(image));
    showGlyph();
}

void TBitBtn::SetNumGlyphs(int count)
{
    glyph_.SetNumGlyphs(count);
    showGlyph();
}

void TBitBtn::showGlyph()
{
    glyph_.ShowOn(*button());
}

void TBitBtn::applyCaption()
{
    button()->setText(toQString(Caption()));
}

void TBitBtn::Click()
{
    // The result is set before the click handler runs, so OnClick can still read or replace it. In
    // a modal run this asks the loop to quit, which takes effect once the handler has returned.
    if (modalResult_ != mrNone)
        if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(modalResult_);
    TWinControl::Click();
}

bool TBitBtn::canFocus() const
{
    QWidget* w = Widget();
    // isVisibleTo asks about the button and its parents below the window, so a button on a hidden
    // panel does not answer keys, while a window not yet shown does not count against it.
    return w && w->isEnabled() && w->isVisibleTo(w->window());
}

bool TBitBtn::DialogKey(int key)
{
    // Enter belongs to the default button and Esc to the cancel button. Returning false lets the
    // form's search go on to the next control.
    bool mine = (key == VK_RETURN && default_) || (key == VK_ESCAPE && cancel_);
    if (!mine || !canFocus()) return false;
    Click();
    return true;
}
