#include "vcl/extctrls.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include "vcl/qt_text.h"

TPanel::TPanel(TComponent* owner) : TWinControl(owner, new QFrame(nullptr))
{
    captionLabel_ = new QLabel(Widget());
    captionLabel_->setAlignment(Qt::AlignCenter);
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

TScrollBox::TScrollBox(TComponent* owner) : TWinControl(owner, new QFrame(nullptr))
{
    static_cast<QFrame*>(Widget())->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
}

TGridPanel::TGridPanel(TComponent* owner) : TWinControl(owner, new QFrame(nullptr)) {}

TImage::TImage(TComponent* owner) : TControl(owner, new QLabel(nullptr)) {}
