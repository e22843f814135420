// One run of preparation: walks the master band's rows, breaks pages, evaluates the
// objects' texts and writes the compact page records.
#pragma once

#include "reporting/band_report.h"
#include "rtl/datetime.h"

#include <QFontMetricsF>

#include <map>
#include <optional>
#include <vector>

namespace reporting {

// Meant for a single Run: the counters start from the values below and Run does not reset them.
// The report and the output are held by reference and must outlive the object.
class Preparation {
public:
    Preparation(TBandReport& report, PreparedReport& out);
    void Run();

private:
    double mm(double millimetres) const { return millimetres * 96.0 / 25.4; }
    void newPage();
    void finishPage(bool last);
    void emitBand(ReportBand& band, double top);
    bool runBeforePrint(ReportBand& band);
    void walkRows(TDataSet* rows, ReportBand& master);
    void emitDetail(ReportBand& master);
    double contentBottom() const;

    void emitText(const ReportObject& object, double left, double top, double height);
    void emitPicture(const ReportObject& object, double left, double top, double height);
    UnicodeString evaluate(const ReportObject& object);
    UnicodeString expression(const ReportObject& object, std::u16string_view text, bool alone);
    TField* linkedField(std::u16string_view link, std::u16string_view field,
                        const ReportObject& object) const;
    uint16_t fontOf(const ReportObject& object);
    uint32_t pictureOf(const ByteBlock& bytes);
    // Marked noreturn because callers use the pointer they have just tested without a further
    // check.
    [[noreturn]] void fail(const ReportObject& object, const UnicodeString& what) const;

    TBandReport& report_;
    PreparedReport& out_;
    // Must stay declared before the band pointers, which the constructor looks up through it.
    ReportPage& page_;
    ReportBand* header_;
    ReportBand* columnHeader_;
    ReportBand* footer_;
    ReportBand* summary_;
    // Null until the first newPage; the emit methods use it unchecked.
    PreparedPage* current_ = nullptr;
    int pageNumber_ = 0;
    int firstPage_ = 0;
    // Top of the next band, measured from the paper's upper edge in 1/96 inch.
    double y_ = 0;
    int detailCount_ = 0;
    // Whether a detail band is already on the current page; headers do not count.
    bool bandOnPage_ = false;
    TDateTime now_;
    // Keyed by the index in out_.Fonts.
    std::map<uint16_t, QFontMetricsF> metrics_;
    std::map<std::string, uint32_t, std::less<>> pictures_;  // content → index
};

}  // namespace reporting
