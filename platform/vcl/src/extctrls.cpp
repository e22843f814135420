/*
 * Provides a captioned panel, a scrolling container, a plain grid container and a picture control
 * on top of Qt frames, scroll areas and labels. The scroll box places its children on an inner
 * client widget, and an event filter keeps that client large enough for them, which is what makes
 * scroll bars appear. The picture control keeps the decoded original and derives the displayed
 * pixmap from it whenever the picture, the stretch setting or the stretched bounds change.
 */
#include "vcl/extctrls.h"

#include "vcl/qt_text.h"

#include <QChildEvent>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

TPanel::TPanel(TComponent* owner) : TWinControl(owner, new QFrame(nullptr))
{
    captionLabel_ = new QLabel(Widget());
    captionLabel_->setAlignment(Qt::AlignCenter);
    // The label covers the whole panel, so without this it would receive the mouse presses meant
    // for the panel.
    captionLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(Widget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(captionLabel_);
    SetBevelOuter(TBevelCut::bvRaised);
}

void TPanel::SetBevelOuter(TBevelCut bevel)
{
    bevelOuter_ = bevel;
    auto* frame = static_cast<QFrame*>(Widget());
    if (!frame) return;
    switch (bevel) {
    case TBevelCut::bvNone: frame->setFrameStyle(QFrame::NoFrame); break;
    case TBevelCut::bvLowered: frame->setFrameStyle(QFrame::Panel | QFrame::Sunken); break;
    case TBevelCut::bvRaised: frame->setFrameStyle(QFrame::Panel | QFrame::Raised); break;
    }
}

void TPanel::applyCaption()
{
    captionLabel_->setText(toQString(Caption()));
}

namespace {

// Keeps the scrolled client at least as large as the children it holds, so the scroll area
// shows bars exactly when they reach past the box.
class FitToChildren : public QObject {
public:
    explicit FitToChildren(QWidget* client) : QObject(client), client_(client)
    {
        client->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ChildAdded:
            // Each child widget gets the filter too, because its moves, resizes, shows and hides
            // are reported to the child and not to the client.
            if (watched == client_) watchChild(static_cast<QChildEvent*>(event)->child());
            fit();
            break;
        case QEvent::ChildRemoved:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            // The client's own moves and resizes are skipped since fit() resizes the client and
            // would otherwise set itself off again. A removed child is the exception: that event
            // arrives at the client and can shrink the area needed.
            if (watched != client_ || event->type() == QEvent::ChildRemoved) fit();
            break;
        default: break;
        }
        return false;
    }

private:
    void watchChild(QObject* child)
    {
        if (child->isWidgetType()) child->installEventFilter(this);
    }
    void fit()
    {
        QRect all;
        for (QObject* o : client_->children())
            if (auto* w = qobject_cast<QWidget*>(o); w && !w->isHidden()) all |= w->geometry();
        // Qt's right() and bottom() name the last pixel inside, hence the + 1: a child at 10, 20
        // of size 100 by 30 needs 110 by 50. With no children the empty rectangle has -1 on both
        // sides, which gives 0 by 0.
        QSize needed(std::max(0, all.right() + 1), std::max(0, all.bottom() + 1));
        client_->setMinimumSize(needed);
        // Resizing at once has the scroll area set its bars now, not at the next layout pass.
        if (QWidget* viewport = client_->parentWidget())
            client_->resize(needed.expandedTo(viewport->size()));
    }

    QWidget* client_;
};

}  // namespace

TScrollBox::TScrollBox(TComponent* owner)
    : TWinControl(owner, new QScrollArea(nullptr)), client_(new QWidget)
{
    QScrollArea* area = ScrollArea();
    area->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // Lets the client grow with the viewport while its minimum size still forces the bars.
    area->setWidgetResizable(true);
    area->setWidget(client_);    // the area owns it
    new FitToChildren(client_);  // owned by the client
}

QScrollArea* TScrollBox::ScrollArea() const
{
    return static_cast<QScrollArea*>(Widget());
}

QWidget* TScrollBox::ClientWidget() const
{
    return client_;
}

void TScrollBox::applyColor()
{
    TWinControl::applyColor();
    // The client lies over the area's viewport, so it has to paint the colour itself for it to be
    // seen.
    client_->setAutoFillBackground(true);
}

TGridPanel::TGridPanel(TComponent* owner) : TWinControl(owner, new QFrame(nullptr))
{}

TImage::TImage(TComponent* owner) : TControl(owner, new QLabel(nullptr))
{
    label()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

QLabel* TImage::label() const
{
    return static_cast<QLabel*>(Widget());
}

bool TImage::LoadPicture(const ByteBlock& bytes)
{
    QImage image;
    // The current picture is replaced only after decoding has succeeded.
    if (!image.loadFromData(bytes.data(), static_cast<int>(bytes.size()))) return false;
    picture_ = std::move(image);
    showPicture();
    return true;
}

void TImage::ClearPicture()
{
    picture_ = QImage();
    showPicture();
}

void TImage::SetStretch(bool stretch)
{
    stretch_ = stretch;
    showPicture();
}

void TImage::SetCenter(bool center)
{
    center_ = center;
    // Alignment is a setting of the label, so the pixmap does not need to be built again.
    label()->setAlignment(center ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
}

void TImage::SetBounds(int left, int top, int width, int height)
{
    // The base call comes first because showPicture scales to Width() and Height(), which must
    // already hold the new bounds.
    TControl::SetBounds(left, top, width, height);
    if (stretch_) showPicture();
}

// A stretched picture is scaled once to the bounds rather than on every paint.
void TImage::showPicture()
{
    if (picture_.isNull()) {
        label()->clear();
        return;
    }
    // Scaling starts from the stored original each time, so repeated resizing does not add up
    // losses. With a width or height of 0 there is nothing to scale to, and the picture is used at
    // its own size.
    QImage shown = stretch_ && Width() > 0 && Height() > 0
                       ? picture_.scaled(Width(), Height(), Qt::IgnoreAspectRatio,
                                         Qt::SmoothTransformation)
                       : picture_;
    label()->setPixmap(QPixmap::fromImage(shown));
}
