// TBandReport: the report component. It holds a template (one page of bands), the data
// links it reads, its variables and script procedures, prepares the pages once into a
// PreparedReport, and shows them through the application's dialog seam.
#pragma once

#include "db/dataset.h"
#include "reporting/prepared_report.h"
#include "reporting/report_template.h"
#include "rtl/component.h"
#include "rtl/exceptions.h"
#include "rtl/variant.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace reporting {

// Errors of preparing, printing or exporting, with the engine's Spanish message.
class EReportError : public Exception {
public:
    using Exception::Exception;
};

// A data link: the name under which a template reads a dataset.
class TReportDataSet : public TComponent {
public:
    explicit TReportDataSet(TComponent* owner) : TComponent(owner) {}

    UnicodeString UserName;
    // Closing the dataset when the report is done with it; off leaves it as it was.
    bool CloseDataSource = false;
    bool BCDToCurrency = false;

    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* dataSet) { dataSet_ = dataSet; }

private:
    TComponentRef<TDataSet> dataSet_;
};

struct ReportVariable {
    UnicodeString Category;  // the category's name, as the template spells it
    UnicodeString Name;
    UnicodeString Expression;
};

class TBandReport : public TComponent {
public:
    using GetValueEvent = std::function<void(const UnicodeString& varName, Variant& value)>;
    using ReportBeforePrint = std::function<void(TBandReport& sender, bool& printReport)>;

    explicit TBandReport(TComponent* owner);
    ~TBandReport() override;

    ReportPage Page;

    // Settings carried as the template states them.
    UnicodeString Version;
    UnicodeString ScriptLanguage;
    std::vector<UnicodeString> PreviewButtons;
    double PreviewZoom = 1.0;
    UnicodeString PrinterName;
    UnicodeString ReportTitle;
    std::vector<ReportVariable> Variables;
    // A dataset without rows still gives pages (page header and footer) unless switched off.
    bool PrintIfEmpty = true;
    bool FirstPageHeader = true;
    bool LastPageFooter = true;

    GetValueEvent OnGetValue;
    ReportBeforePrint BeforePrint;

    // The links the template reads, by their user names.
    void AddDataSet(TReportDataSet* link);
    TReportDataSet* FindDataSet(std::u16string_view userName) const;
    std::vector<TReportDataSet*> DataSets() const;

    void RegisterProcedure(UnicodeString name, ScriptProcedure procedure);
    ReportObject* FindObject(std::u16string_view name) const;
    ReportObject& Object(std::u16string_view name) const;

    // Prepares the pages from the data present now. With clearLastReport false the new
    // pages are added after those prepared before.
    void PrepareReport(bool clearLastReport = true);
    // Prepares anew and shows the preview.
    void ShowReport(bool clearLastReport = true);

    const PreparedReport& PreparedPages() const { return *prepared_; }
    PreparedReport& PreparedPages() { return *prepared_; }
    void ClearPreparedPages();

    // Internal to preparation.
    const ScriptProcedure* FindProcedure(std::u16string_view name) const;

private:
    // A freed link leaves a cleared reference, dropped at the next AddDataSet.
    std::vector<std::unique_ptr<TComponentRef<TReportDataSet>>> dataSets_;
    std::map<UnicodeString, ScriptProcedure, std::less<>> procedures_;
    std::unique_ptr<PreparedReport> prepared_;
};

// "%2.2n" and its kind: 'n' groups thousands, 'f' does not; the precision gives the
// decimals. Separators come from the system's number format.
UnicodeString FormatNumber(std::u16string_view format, double value);

}  // namespace reporting
