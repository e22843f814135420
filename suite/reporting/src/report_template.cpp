/*
 * Builds the template tree: pages own bands and bands own objects, each behind its own pointer.
 * The references handed back by the adding methods therefore stay valid while later siblings are
 * added.
 */
#include "reporting/report_template.h"

namespace reporting {

ReportObject& ReportBand::Add(UnicodeString name, ObjectKind kind, double left, double top,
                              double width, double height)
{
    auto object = std::make_unique<ReportObject>();
    object->Name = std::move(name);
    object->Kind = kind;
    object->Left = left, object->Top = top, object->Width = width, object->Height = height;
    Objects.push_back(std::move(object));
    return *Objects.back();
}

ReportBand& ReportPage::AddBand(UnicodeString name, BandKind kind, double height)
{
    auto band = std::make_unique<ReportBand>();
    band->Name = std::move(name);
    band->Kind = kind;
    band->Height = height;
    Bands.push_back(std::move(band));
    return *Bands.back();
}

// Gives the first band of the kind in order of adding, or null when there is none.
ReportBand* ReportPage::FindBand(BandKind kind) const
{
    for (const auto& band : Bands)
        if (band->Kind == kind) return band.get();
    return nullptr;
}

}  // namespace reporting
