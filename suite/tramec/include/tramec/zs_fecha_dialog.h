// The calendar of the date button: a modal form with a month calendar and Aceptar/Cancelar.
#pragma once

#include "rtl/datetime.h"
#include "vcl/buttons.h"
#include "vcl/forms.h"

class QCalendarWidget;

class TZsFechaDialog : public TForm {
public:
    explicit TZsFechaDialog(TComponent* owner);

    TDateTime Fecha() const;  // the chosen day at midnight
    void SetFecha(TDateTime date);

    QCalendarWidget* Calendar() const { return calendar_; }
    TBitBtn* BtnAceptar;
    TBitBtn* BtnCancelar;

private:
    QCalendarWidget* calendar_;  // a child of the client area
};
