#include "rpt_vexlora.h"

TRptVexlora* RptVexlora = nullptr;

TRptVexlora::TRptVexlora(TComponent* owner) : TRptReporteMaestro(owner)
{
    SetName(u"RptVexlora");
}
