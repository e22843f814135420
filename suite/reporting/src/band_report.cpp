#include "reporting/band_report.h"

#include "preparation.h"
#include "reporting/report_preview.h"
#include "vcl/application.h"

namespace reporting {

TReportDataSet::~TReportDataSet()
{
    SetDataSet(nullptr);
}

void TReportDataSet::SetDataSet(TDataSet* dataSet)
{
    if (dataSet_) RemoveFreeNotification(dataSet_);
    dataSet_ = dataSet;
    if (dataSet_) FreeNotification(dataSet_);
}

void TReportDataSet::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == TOperation::opRemove && component == dataSet_) dataSet_ = nullptr;
}

TBandReport::TBandReport(TComponent* owner)
    : TComponent(owner), prepared_(std::make_unique<PreparedReport>())
{
}

TBandReport::~TBandReport()
{
    for (TReportDataSet* link : dataSets_) RemoveFreeNotification(link);
}

void TBandReport::AddDataSet(TReportDataSet* link)
{
    dataSets_.push_back(link);
    FreeNotification(link);
}

TReportDataSet* TBandReport::FindDataSet(std::u16string_view userName) const
{
    for (TReportDataSet* link : dataSets_)
        if (link->UserName == userName) return link;
    return nullptr;
}

void TBandReport::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation != TOperation::opRemove) return;
    std::erase(dataSets_, static_cast<TReportDataSet*>(component));
}

void TBandReport::RegisterProcedure(UnicodeString name, ScriptProcedure procedure)
{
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
    prepared_ = std::make_unique<PreparedReport>();
}

void TBandReport::PrepareReport(bool clearLastReport)
{
    // A failed preparation leaves no half-made pages behind.
    auto pages = clearLastReport ? std::make_unique<PreparedReport>()
                                 : std::make_unique<PreparedReport>(*prepared_);
    Preparation(*this, *pages).Run();
    prepared_ = std::move(pages);
}

void TBandReport::ShowReport(bool clearLastReport)
{
    PrepareReport(clearLastReport);
    ReportPreview preview(*this);
    Application->Dialogs().ShowPreview(preview);
}

}  // namespace reporting
