// TZSDBQbe: the query-by-example button bound to one dataset.
#pragma once

#include "db/dataset.h"
#include "vcl/buttons.h"

class TZSDBQbe : public TSpeedButton {
public:
    explicit TZSDBQbe(TComponent* owner) : TSpeedButton(owner) {}
    bool SQLUpperCase = false;

    void SetDataset(TDataSet* dataSet) { dataSet_ = dataSet; }
    TDataSet* Dataset() const { return dataSet_; }

private:
    TDataSet* dataSet_ = nullptr;
};
