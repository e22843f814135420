// TZsFecha: the date button beside a date field. Its click shows a calendar on the field's
// date (today when it has none); accepting it writes the chosen day into the field, putting
// the dataset into edit state first when it is browsed.
#pragma once

#include "db/data_source.h"
#include "vcl/buttons.h"

#include <memory>

class TZsFecha : public TSpeedButton {
public:
    explicit TZsFecha(TComponent* owner);

    UnicodeString DatField;  // the date field's name
    TDataSource* DataSource() const { return source_; }
    void SetDataSource(TDataSource* source);

    void Click() override;

private:
    TComponentRef<TDataSource> source_;
};
