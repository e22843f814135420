// A report's template: one page with its bands, and the objects on each band, given as data
// the way a report designer stores them. Positions and sizes are in 1/96 inch, relative to
// the band; font heights are character heights in pixels at 96 per inch.
#pragma once

#include "rtl/ustring.h"

#include <functional>
#include <memory>
#include <vector>

namespace reporting {

struct ReportFont {
    UnicodeString Name = u"Arial";
    int Height = 13;
    bool Bold = false;
    bool Italic = false;
};

enum class ObjectKind { Text, Picture, Line, Shape };
enum class HAlign { Left, Right, Center };
enum class VAlign { Top, Center, Bottom };
// MaxHeight: the object reaches down to the bottom of its band as printed.
enum class StretchMode { None, MaxHeight };
// Objects move down only when one above them grows; no object of these templates grows
// beyond its band, so the mode is carried as the template states it.
enum class ShiftMode { Always, WhenOverlapped };

struct ReportObject {
    UnicodeString Name;
    ObjectKind Kind = ObjectKind::Text;
    double Left = 0, Top = 0, Width = 0, Height = 0;
    ReportFont Font;
    // The text, with expressions in square brackets: `Link."FIELD"` a field of a data link,
    // PAGE#, DATE, TIME, REPORTTITLE, DETAILCOUNT, or a variable's name.
    UnicodeString Text;
    // Off: the text prints as it stands, square brackets and all (a label's caption).
    bool AllowExpressions = true;
    // A field printed by its display text (a data text), or a picture's blob field.
    UnicodeString DataSetName;
    UnicodeString DataField;
    // A numeric display format in the pack's notation, "%2.2n": a number value of the text's
    // only expression prints through it.
    UnicodeString DisplayFormat;
    HAlign Align = HAlign::Left;
    VAlign VerticalAlign = VAlign::Top;
    bool WordWrap = true;
    // The object takes its text's width, keeping its left edge, its right edge when
    // right-aligned, its centre when centred.
    bool AutoSize = false;
    bool Opaque = false;  // on a white background
    bool Visible = true;
    StretchMode Stretch = StretchMode::None;
    ShiftMode Shift = ShiftMode::Always;
    double LineWidth = 1;
    bool HighQuality = false;
    bool Centered = false;
    bool Transparent = false;
};

enum class BandKind { PageHeader, ColumnHeader, MasterData, Summary, PageFooter };

class TBandReport;
struct ReportBand;

// A script procedure of the template, bound by its name.
using ScriptProcedure = std::function<void(TBandReport& report, ReportBand& sender)>;

struct ReportBand {
    UnicodeString Name;
    BandKind Kind = BandKind::MasterData;
    double Height = 0;
    bool Stretched = false;
    UnicodeString DataSetName;    // master data: the data link whose rows it walks
    UnicodeString OnBeforePrint;  // a script procedure's name
    // The form's own handler; setting printBand false refuses the band.
    std::function<void(ReportBand& sender, bool& printBand)> BeforePrint;
    std::vector<std::unique_ptr<ReportObject>> Objects;

    ReportObject& Add(UnicodeString name, ObjectKind kind, double left, double top, double width,
                      double height);
};

struct ReportPage {
    UnicodeString Name = u"Page1";
    int PaperSize = 1;                               // the system's paper-size code: 1 Letter, 9 A4
    double PaperWidth = 215.9, PaperHeight = 279.4;  // millimetres
    bool Portrait = true;
    double LeftMargin = 10, RightMargin = 10, TopMargin = 10, BottomMargin = 10;
    std::vector<std::unique_ptr<ReportBand>> Bands;

    ReportBand& AddBand(UnicodeString name, BandKind kind, double height);
    ReportBand* FindBand(BandKind kind) const;
};

}  // namespace reporting
