/*
 * A button that edits the date field DatField of its data source through a modal calendar.
 */
#include "tramec/zs_fecha.h"

#include "tramec/glyphs.h"
#include "tramec/zs_fecha_dialog.h"

TZsFecha::TZsFecha(TComponent* owner) : TSpeedButton(owner)
{
    tramec::GiveGlyph(*this, tramec::TGlyph::Fecha);
}

void TZsFecha::SetDataSource(TDataSource* source)
{
    source_ = source;
}

void TZsFecha::Click()
{
    TDataSet* ds = source_ ? source_->DataSet() : nullptr;
    if (!ds || !ds->Active()) return TSpeedButton::Click();
    TField& field = ds->FieldByName(DatField);
    TZsFechaDialog dialog(nullptr);
    dialog.SetFecha(field.IsNull() ? Date() : field.AsDateTime());
    if (dialog.ShowModal() == mrOk) {
        // A field can be set only in edit or insert state; entering it after mrOk leaves the
        // dataset untouched on cancel.
        if (ds->State() != dsEdit && ds->State() != dsInsert) ds->Edit();
        field.SetAsDateTime(dialog.Fecha());
    }
    TSpeedButton::Click();
}
