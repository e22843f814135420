// TRptVexlora: the classic listing form of the movement records. Its report runs over the
// movement data module's main dataset, one detail band per record; the inherited column
// header never prints.
#pragma once

#include "rpt_reporte_maestro.h"

class TRptVexlora : public TRptReporteMaestro {
public:
    explicit TRptVexlora(TComponent* owner);

    void ColumnHeaderBand1BeforePrint(reporting::ReportBand& sender, bool& PrintBand);
    // The six value labels of the record about to print.
    void DetailBand1BeforePrint(reporting::ReportBand& sender, bool& PrintBand);

    reporting::ReportObject* QRLblTipProc;
    reporting::ReportObject* QRLblNaturaleza;
    reporting::ReportObject* QRLblTipNomi;
    reporting::ReportObject* QRLblTipRegi;
    reporting::ReportObject* QRLblNomEmpl;
    reporting::ReportObject* QRLblNomTerc;

    reporting::TReportDataSet* VexloraLink;

private:
    void loadLayout();
};

extern TRptVexlora* RptVexlora;
