#include "rpt_reporte_maestro.h"

TRptReporteMaestro::TRptReporteMaestro(TComponent* owner) : TForm(owner)
{
    SetName(u"RptReporteMaestro");
}
