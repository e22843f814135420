// Helpers of the classic forms' layouts: the report pack's labels, data texts and system
// data, which print on white and take the width of what they print.
#pragma once

#include "reporting/report_template.h"

namespace classic {

struct Place {
    double Left, Top, Width, Height;
};

inline reporting::ReportObject& Item(reporting::ReportBand& band, const char16_t* name, Place p,
                                     reporting::ReportFont font,
                                     reporting::HAlign align = reporting::HAlign::Left)
{
    reporting::ReportObject& o = band.Add(name, reporting::ObjectKind::Text, p.Left, p.Top, p.Width,
                                          p.Height);
    o.Font = std::move(font);
    o.Align = align;
    o.AutoSize = true;
    o.Opaque = true;
    o.WordWrap = false;
    return o;
}

// A caption printed as it stands: never read as an expression.
inline reporting::ReportObject& Label(reporting::ReportBand& band, const char16_t* name,
                                      const char16_t* caption, Place p, reporting::ReportFont font,
                                      reporting::HAlign align = reporting::HAlign::Left)
{
    reporting::ReportObject& o = Item(band, name, p, std::move(font), align);
    o.Text = caption;
    o.AllowExpressions = false;
    return o;
}

// A field's display text; with no dataset it prints nothing.
inline reporting::ReportObject& DataText(reporting::ReportBand& band, const char16_t* name,
                                         const char16_t* dataSet, const char16_t* field, Place p,
                                         reporting::ReportFont font,
                                         reporting::HAlign align = reporting::HAlign::Left)
{
    reporting::ReportObject& o = Item(band, name, p, std::move(font), align);
    o.DataSetName = dataSet;
    o.DataField = field;
    return o;
}

inline reporting::ReportObject& SystemData(reporting::ReportBand& band, const char16_t* name,
                                           const char16_t* expression, Place p,
                                           reporting::ReportFont font)
{
    reporting::ReportObject& o = Item(band, name, p, std::move(font));
    o.Text = expression;
    return o;
}

inline reporting::ReportObject& HorizontalLine(reporting::ReportBand& band, const char16_t* name,
                                               Place p, double pen)
{
    reporting::ReportObject& o = band.Add(name, reporting::ObjectKind::Shape, p.Left, p.Top, p.Width,
                                          p.Height);
    o.LineWidth = pen;
    return o;
}

}  // namespace classic
