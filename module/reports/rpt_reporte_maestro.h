// TRptReporteMaestro: the suite's base report form for classic listings: a company page
// header, a column header for the audit columns, a detail band, a record-count summary and a
// page footer, with two client datasets, a printer setup dialog and three export filters.
#pragma once

#include "reporting/band_report.h"
#include "reporting/report_exports.h"
#include "tramec/sclient_dataset.h"
#include "vcl/forms.h"

class TRptReporteMaestro : public TForm {
public:
    explicit TRptReporteMaestro(TComponent* owner);

    // Both do nothing: the form's creation, and the report's before-print (so it prints).
    void FormCreate(TComponent* sender);
    void QCKReporteBeforePrint(reporting::TBandReport& sender, bool& PrintReport);

    reporting::TBandReport* QCKReporte;
    reporting::ReportBand* PageHeaderBand1;
    reporting::ReportBand* ColumnHeaderBand1;
    reporting::ReportBand* DetailBand1;
    reporting::ReportBand* SmmBndResumen;
    reporting::ReportBand* PageFooterBand1;
    SClientDataSet* QryEmpresa;
    SClientDataSet* QryTemp;
    reporting::TPrinterSetupDialog* PrinterSetupDialog1;
    reporting::TTextExportFilter* QRTextFilter1;
    reporting::THtmlExportFilter* QRHTMLFilter1;
    reporting::TCsvExportFilter* QRCSVFilter1;

    // Form settings that the layout states and nothing here reads.
    int HorzScrollRange = 0, VertScrollRange = 0;
    bool OldCreateOrder = false, Scaled = true;
    int PixelsPerInch = 96;

    // The data link of QryEmpresa, under the name the bands use.
    reporting::TReportDataSet* EmpresaLink;

private:
    void loadLayout();
    void layoutPageHeader();
    void layoutColumnHeader();
    void layoutDetail();
    void layoutSummaryAndFooter();
    void layoutComponents();
};
