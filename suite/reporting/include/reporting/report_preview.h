// The preview of a prepared report as the dialog seam shows it. In the host it opens the
// preview window; tests answer it in code and look at the report's pages.
#pragma once

#include "reporting/band_report.h"
#include "vcl/dialogs.h"

namespace reporting {

class ReportPreview : public TReportPreview {
public:
    explicit ReportPreview(TBandReport& report) : report_(report) {}

    UnicodeString Caption() const override;
    int PageCount() const override;
    void Execute() override;

    TBandReport& Report() const { return report_; }

private:
    TBandReport& report_;
};

}  // namespace reporting
