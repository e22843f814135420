/*
 * A modal calendar for choosing one day: the caller sets a date with SetFecha, shows the dialog
 * and reads Fecha after mrOk. The calendar widget itself holds the selection, so both methods
 * convert to and from QDate.
 */
#include "tramec/zs_fecha_dialog.h"

#include "vcl/layout.h"

#include <QCalendarWidget>

TZsFechaDialog::TZsFechaDialog(TComponent* owner) : TForm(owner)
{
    SetName(u"ZsFechaDialog");
    SetCaption(u"Fecha");
    SetClientWidth(260);
    SetClientHeight(236);
    calendar_ = new QCalendarWidget(ClientWidget());
    calendar_->setGeometry(6, 6, 248, 184);
    calendar_->setGridVisible(true);
    calendar_->setFirstDayOfWeek(Qt::Monday);
    BtnAceptar = MakeControl<TBitBtn>(this, this, u"BtnAceptar", {92, 198, 78, 28});
    BtnAceptar->SetCaption(u"Aceptar");
    BtnAceptar->SetModalResult(mrOk);
    BtnAceptar->SetDefault(true);
    BtnCancelar = MakeControl<TBitBtn>(this, this, u"BtnCancelar", {176, 198, 78, 28});
    BtnCancelar->SetCaption(u"Cancelar");
    BtnCancelar->SetModalResult(mrCancel);
    BtnCancelar->SetCancel(true);
    // A double-click on a day accepts it, as Enter does.
    QObject::connect(calendar_, &QCalendarWidget::activated,
                     [this](QDate) { vcl::RunGuarded([this] { BtnAceptar->Click(); }); });
}

TDateTime TZsFechaDialog::Fecha() const
{
    const QDate d = calendar_->selectedDate();
    // Built from year, month and day alone, so the result falls at midnight: 5 March 14:30 passed
    // to SetFecha comes back as 5 March 00:00.
    return EncodeDate(d.year(), d.month(), d.day());
}

void TZsFechaDialog::SetFecha(TDateTime date)
{
    const TDateParts p = DecodeDateTime(date);
    calendar_->setSelectedDate(QDate(p.Year, p.Month, p.Day));
}
