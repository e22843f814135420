/*
 * Keeps a report's data links and script procedures and turns its template into prepared pages.
 * ShowReport calls PrepareReport, which has Preparation fill a separate page set, then opens the
 * preview on this same report. Names tie the parts together: links, procedures and objects are
 * looked up by the text the template uses.
 */
#include "reporting/band_report.h"

#include "preparation.h"
#include "reporting/report_preview.h"
#include "vcl/application.h"

namespace reporting {

TBandReport::TBandReport(TComponent* owner)
    : TComponent(owner), prepared_(std::make_unique<PreparedReport>())
{}

TBandReport::~TBandReport() = default;

void TBandReport::AddDataSet(TReportDataSet* link)
{
    // Drops links that have since been freed, so the list does not grow with dead references.
    std::erase_if(dataSets_, [](const auto& ref) { return !ref->get(); });
    dataSets_.push_back(std::make_unique<TComponentRef<TReportDataSet>>());
    *dataSets_.back() = link;
}

TReportDataSet* TBandReport::FindDataSet(std::u16string_view userName) const
{
    // With two live links of the same name, the one added first wins.
    for (const auto& ref : dataSets_)
        if (TReportDataSet* link = *ref; link && link->UserName == userName) return link;
    return nullptr;
}

std::vector<TReportDataSet*> TBandReport::DataSets() const
{
    std::vector<TReportDataSet*> live;
    for (const auto& ref : dataSets_)
        if (ref->get()) live.push_back(ref->get());
    return live;
}

void TBandReport::RegisterProcedure(UnicodeString name, ScriptProcedure procedure)
{
    // Registering a name again replaces its earlier procedure.
    procedures_[std::move(name)] = std::move(procedure);
}

const ScriptProcedure* TBandReport::FindProcedure(std::u16string_view name) const
{
    auto it = procedures_.find(name);
    return it == procedures_.end() ? nullptr : &it->second;
}

ReportObject* TBandReport::FindObject(std::u16string_view name) const
{
    for (const auto& band : Page.Bands)
        for (const auto& object : band->Objects)
            if (object->Name == name) return object.get();
    return nullptr;
}

ReportObject& TBandReport::Object(std::u16string_view name) const
{
    ReportObject* object = FindObject(name);
    if (!object) throw EReportError(u"El reporte no tiene el objeto «" + UnicodeString(name) + u"».");
    return *object;
}

void TBandReport::ClearPreparedPages()
{
    // Replaces the whole object, so references taken earlier from PreparedPages() no longer hold.
    prepared_ = std::make_unique<PreparedReport>();
}

void TBandReport::PrepareReport(bool clearLastReport)
{
    // A failed preparation leaves no half-made pages behind.
    auto pages = clearLastReport ? std::make_unique<PreparedReport>()
                                 : std::make_unique<PreparedReport>(*prepared_);
    Preparation(*this, *pages).Run();
    // Reached only when Run() did not throw; until then the earlier pages stay in place.
    prepared_ = std::move(pages);
}

void TBandReport::ShowReport(bool clearLastReport)
{
    PrepareReport(clearLastReport);
    ReportPreview preview(*this);
    Application->Dialogs().ShowPreview(preview);
}

}  // namespace reporting
