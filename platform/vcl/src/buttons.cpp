#include "vcl/buttons.h"

#include <QToolButton>

#include "vcl/qt_text.h"

TSpeedButton::TSpeedButton(TComponent* owner) : TControl(owner, new QToolButton(nullptr))
{
    QObject::connect(static_cast<QToolButton*>(Widget()), &QToolButton::clicked,
                     [this] { Click(); });
}

void TSpeedButton::SetFlat(bool flat)
{
    flat_ = flat;
    static_cast<QToolButton*>(Widget())->setAutoRaise(flat);
}

void TSpeedButton::applyCaption()
{
    static_cast<QToolButton*>(Widget())->setText(toQString(Caption()));
}
