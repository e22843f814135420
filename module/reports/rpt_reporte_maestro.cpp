/*
 * Builds the base report's layout at construction; its two event handlers change nothing.
 */
#include "rpt_reporte_maestro.h"

TRptReporteMaestro::TRptReporteMaestro(TComponent* owner) : TForm(owner)
{
    loadLayout();
}

void TRptReporteMaestro::FormCreate(TComponent*)
{}

void TRptReporteMaestro::QCKReporteBeforePrint(reporting::TBandReport&, bool&)
{}
