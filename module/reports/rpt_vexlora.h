// TRptVexlora: the classic listing form of the movement records.
#pragma once

#include "rpt_reporte_maestro.h"

class TRptVexlora : public TRptReporteMaestro {
public:
    explicit TRptVexlora(TComponent* owner);
};

extern TRptVexlora* RptVexlora;
