// TRptReporteMaestro: the suite's base report form for classic listings.
#pragma once

#include "vcl/forms.h"

class TRptReporteMaestro : public TForm {
public:
    explicit TRptReporteMaestro(TComponent* owner);
};
