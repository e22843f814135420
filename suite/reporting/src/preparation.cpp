/*
 * Fills a PreparedReport from a band template and its live datasets. Run sets the paper size,
 * opens a page, walks the master band's rows and closes with the summary and the last footer. A
 * band that would pass the bottom of the content area first finishes the page and opens another.
 * emitBand turns a band's objects into records at absolute paper positions in 1/96 inch. Texts are
 * evaluated as their band is emitted, so page numbers, counts and field values are those of that
 * moment, and y_, current_ and pageNumber_ must be up to date before it is called.
 */
#include "preparation.h"

#include "db/blob_field.h"
#include "fonts.h"
#include "rtl/sysutils.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

namespace reporting {

namespace {

// Puts the dataset back on the row it was on, and its controls back in touch, on every way
// out of the walk.
class RowWalk {
public:
    // The row number is read before the controls are disabled: if RecNo throws, no destructor runs
    // and there is nothing to enable again.
    explicit RowWalk(TDataSet& rows) : rows_(rows), recNo_(rows.RecNo()) { rows_.DisableControls(); }
    ~RowWalk()
    {
        try {
            // The bounds cover a dataset that had no current row or that shrank during the walk.
            // An exception leaving a destructor while another unwinds would end the program, hence
            // the catch.
            if (rows_.Active() && recNo_ > 0 && recNo_ <= rows_.RecordCount()) rows_.SetRecNo(recNo_);
        } catch (...) {
            // The walk's own error, if any, is the one the clerk sees.
        }
        rows_.EnableControls();
    }
    RowWalk(const RowWalk&) = delete;
    RowWalk& operator=(const RowWalk&) = delete;

private:
    TDataSet& rows_;
    int recNo_;
};

// Decides which values a DisplayFormat applies to; strings, dates and the other types keep their
// own text.
bool isNumber(const Variant& v)
{
    switch (v.Type()) {
    case varSmallint:
    case varInteger:
    case varDouble:
    case varByte:
    case varInt64: return true;
    default: return false;
    }
}

uint8_t textFlags(const ReportObject& o)
{
    uint8_t flags = 0;
    if (o.Align == HAlign::Right) flags |= tfAlignRight;
    if (o.Align == HAlign::Center) flags |= tfAlignCenter;
    if (o.VerticalAlign == VAlign::Center) flags |= tfVCenter;
    if (o.VerticalAlign == VAlign::Bottom) flags |= tfVBottom;
    // An AutoSize text gets its measured width as its box, so wrapping is not asked for.
    if (o.WordWrap && !o.AutoSize) flags |= tfWordWrap;
    if (o.Opaque) flags |= tfOpaque;
    return flags;
}

}  // namespace

// A band the template lacks is a null pointer here and is tested before use. The time is taken
// once, so DATE and TIME read the same on every page of the run.
Preparation::Preparation(TBandReport& report, PreparedReport& out)
    : report_(report),
      out_(out),
      page_(report.Page),
      header_(page_.FindBand(BandKind::PageHeader)),
      columnHeader_(page_.FindBand(BandKind::ColumnHeader)),
      footer_(page_.FindBand(BandKind::PageFooter)),
      summary_(page_.FindBand(BandKind::Summary)),
      now_(Now())
{}

void Preparation::Run()
{
    // Landscape swaps the two paper sides. A side of 210 mm becomes 210 * 96 / 25.4, about 793.7
    // units.
    out_.PageWidth = static_cast<float>(mm(page_.Portrait ? page_.PaperWidth : page_.PaperHeight));
    out_.PageHeight = static_cast<float>(mm(page_.Portrait ? page_.PaperHeight : page_.PaperWidth));
    out_.Title = report_.ReportTitle;
    firstPage_ = static_cast<int>(out_.Pages.size());

    // Called before the datasets are looked up, so whatever the handler does to them counts below.
    // A refusal leaves the size and title set and adds no page.
    if (report_.BeforePrint) {
        bool print = true;
        report_.BeforePrint(report_, print);
        if (!print) return;
    }
    ReportBand* master = page_.FindBand(BandKind::MasterData);
    TDataSet* rows = nullptr;
    if (master && !master->DataSetName.empty()) {
        TReportDataSet* link = report_.FindDataSet(master->DataSetName);
        if (!link || !link->DataSet())
            throw EReportError(u"La banda «" + master->Name + u"» no tiene los datos «" +
                               master->DataSetName + u"».");
        rows = link->DataSet();
    }
    // A master band without a dataset, a closed dataset and one without rows all count as empty.
    // With PrintIfEmpty that still gives one page with its headers and footer, but no detail rows
    // and no summary.
    const bool empty = !rows || !rows->Active() || rows->IsEmpty();
    if (empty && !report_.PrintIfEmpty) return;

    newPage();
    if (!empty) walkRows(rows, *master);
    if (summary_ && !empty) {
        // The summary is not split: when it does not fit under the last row, the page is closed as
        // an ordinary one and the summary starts on a new page.
        if (y_ + summary_->Height > contentBottom()) {
            finishPage(false);
            newPage();
        }
        if (runBeforePrint(*summary_)) {
            emitBand(*summary_, y_);
            y_ += summary_->Height;
        }
    }
    finishPage(true);
}

void Preparation::walkRows(TDataSet* rows, ReportBand& master)
{
    // The guard must stay a named variable, since it restores the row and the controls when the
    // function ends, also when a row throws.
    RowWalk walk(*rows);
    for (rows->First(); !rows->Eof(); rows->Next()) emitDetail(master);
}

void Preparation::emitDetail(ReportBand& master)
{
    // Asked before the fit test, so a refused row causes no page break and is not counted, and a
    // height changed by the script or handler is the one measured.
    if (!runBeforePrint(master)) return;
    // With a bottom of 1000 and y_ at 980, a band 30 high moves to the next page. Without
    // bandOnPage_, a band taller than the content area would leave a page of headers alone before
    // it.
    if (bandOnPage_ && y_ + master.Height > contentBottom()) {
        finishPage(false);
        newPage();
    }
    // Raised before the band is emitted, so DETAILCOUNT prints 1 on the first row. Page breaks do
    // not reset it.
    ++detailCount_;
    emitBand(master, y_);
    y_ += master.Height;
    bandOnPage_ = true;
}

double Preparation::contentBottom() const
{
    // Doubles as the footer's top edge. The footer's height is held back on every page, including
    // a first or last page that ends up without a footer.
    return out_.PageHeight - mm(page_.BottomMargin) - (footer_ ? footer_->Height : 0);
}

bool Preparation::runBeforePrint(ReportBand& band)
{
    // The script runs first and may change the band; the answer whether to print comes from the
    // BeforePrint handler alone. A script name that is not registered stops the preparation.
    if (!band.OnBeforePrint.empty()) {
        const ScriptProcedure* procedure = report_.FindProcedure(band.OnBeforePrint);
        if (!procedure)
            throw EReportError(u"El procedimiento «" + band.OnBeforePrint + u"» de la banda «" +
                               band.Name + u"» no existe.");
        (*procedure)(report_, band);
    }
    bool print = true;
    if (band.BeforePrint) band.BeforePrint(band, print);
    return print;
}

void Preparation::newPage()
{
    out_.Pages.emplace_back();
    // Adding a page can move the others in memory, so the pointer is taken again after each
    // emplace_back.
    current_ = &out_.Pages.back();
    // Raised before the headers are emitted, because their texts may print PAGE#.
    ++pageNumber_;
    bandOnPage_ = false;
    y_ = mm(page_.TopMargin);
    const bool first = pageNumber_ == 1;
    // A header left out takes no space: what follows starts right at the top margin.
    if (header_ && (!first || report_.FirstPageHeader) && runBeforePrint(*header_)) {
        emitBand(*header_, y_);
        y_ += header_->Height;
    }
    if (columnHeader_ && runBeforePrint(*columnHeader_)) {
        emitBand(*columnHeader_, y_);
        y_ += columnHeader_->Height;
    }
}

void Preparation::finishPage(bool last)
{
    // The footer sits at a fixed height however far y_ got, so a short page still has it at the
    // bottom.
    if (footer_ && (!last || report_.LastPageFooter) && runBeforePrint(*footer_))
        emitBand(*footer_, contentBottom());
    // The page receives no more records after its footer, so the spare capacity is given back; a
    // long report keeps all of its pages in memory.
    current_->Texts.shrink_to_fit();
    current_->Lines.shrink_to_fit();
    current_->Pictures.shrink_to_fit();
    current_->Chars.shrink_to_fit();
}

void Preparation::emitBand(ReportBand& band, double top)
{
    const double left = mm(page_.LeftMargin);
    for (const auto& o : band.Objects) {
        if (!o->Visible) continue;
        // A stretched object reaches the bottom of the band: in a band 60 high, one at Top 10
        // becomes 50 high. Lines and shapes keep their own height.
        const double height = o->Stretch == StretchMode::MaxHeight ? band.Height - o->Top : o->Height;
        switch (o->Kind) {
        case ObjectKind::Text: emitText(*o, left, top, height); break;
        case ObjectKind::Picture: emitPicture(*o, left, top, height); break;
        case ObjectKind::Line:
            current_->Lines.push_back({float(left + o->Left), float(top + o->Top),
                                       float(left + o->Left + o->Width),
                                       float(top + o->Top + o->Height), float(o->LineWidth)});
            break;
        case ObjectKind::Shape: {
            // The shapes of these templates are horizontal lines through the middle of their box.
            const float y = float(top + o->Top + o->Height / 2);
            current_->Lines.push_back(
                {float(left + o->Left), y, float(left + o->Left + o->Width), y, float(o->LineWidth)});
            break;
        }
        }
    }
}

void Preparation::emitText(const ReportObject& o, double left, double top, double height)
{
    UnicodeString text = evaluate(o);
    if (text.empty()) return;
    // The record holds the length in 16 bits, so longer text is cut to 65535 characters.
    if (text.size() > 0xFFFF) text.resize(0xFFFF);
    const uint16_t font = fontOf(o);
    double x = left + o.Left;
    double width = o.Width;
    // The text is measured in the same PrintFont the renderer uses, and the box shrinks to it. In
    // a box 100 wide, a text of 60 moves right by 40 when right-aligned and by 20 when centred.
    if (o.AutoSize) {
        auto it = metrics_.find(font);
        if (it == metrics_.end())
            it = metrics_.emplace(font, QFontMetricsF(PrintFont(out_.Fonts[font]))).first;
        const double measured = it->second.horizontalAdvance(QString::fromStdU16String(text));
        if (o.Align == HAlign::Right) x += o.Width - measured;
        if (o.Align == HAlign::Center) x += (o.Width - measured) / 2;
        width = measured;
    }
    // The record must be built before the text is appended, because its offset is the length of
    // Chars at that point.
    PreparedText t{float(x),
                   float(top + o.Top),
                   float(width),
                   float(height),
                   static_cast<uint32_t>(current_->Chars.size()),
                   static_cast<uint16_t>(text.size()),
                   font,
                   textFlags(o)};
    current_->Chars += text;
    current_->Texts.push_back(t);
}

void Preparation::emitPicture(const ReportObject& o, double left, double top, double height)
{
    TField* field = linkedField(o.DataSetName, o.DataField, o);
    // A field of another type gives null in the cast and prints nothing, the same as an unbound
    // object or a null blob.
    auto* blob = dynamic_cast<TBlobField*>(field);
    if (!blob || blob->IsNull()) return;
    ByteBlock bytes = blob->AsBytes();
    if (bytes.empty()) return;
    const uint32_t index = pictureOf(bytes);
    if (index == UINT32_MAX) return;  // not an image: nothing in its place
    current_->Pictures.push_back({float(left + o.Left), float(top + o.Top), float(o.Width),
                                  float(height), index, uint8_t(o.Centered ? 1 : 0)});
}

uint32_t Preparation::pictureOf(const ByteBlock& bytes)
{
    // The whole content is the key, so a picture repeated on many rows is stored once. Unreadable
    // data is remembered as UINT32_MAX and not examined again.
    std::string key(bytes.begin(), bytes.end());
    if (auto it = pictures_.find(key); it != pictures_.end()) return it->second;
    QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    QImageReader reader(&buffer);
    uint32_t index = UINT32_MAX;
    // The picture is not decoded here. One that passes this test but fails to decode later is left
    // out by the renderer.
    if (reader.canRead() && reader.size().isValid()) {
        index = static_cast<uint32_t>(out_.Pictures.size());
        out_.Pictures.push_back(bytes);
    }
    pictures_.emplace(std::move(key), index);
    return index;
}

uint16_t Preparation::fontOf(const ReportObject& o)
{
    PreparedFont font{o.Font.Name, float(o.Font.Height),
                      uint8_t((o.Font.Bold ? fsBold : 0) | (o.Font.Italic ? fsItalic : 0))};
    return out_.FontIndex(font);
}

UnicodeString Preparation::evaluate(const ReportObject& o)
{
    // The data field is used only when the object has no text of its own.
    if (o.Text.empty()) {
        if (o.DataField.empty()) return {};
        TField* field = linkedField(o.DataSetName, o.DataField, o);
        return field ? field->DisplayText() : UnicodeString();
    }
    if (!o.AllowExpressions) return o.Text;
    std::u16string_view text = o.Text;
    const size_t open = text.find(u'[');
    // True when the text is a single bracketed expression. DisplayFormat is applied in that case
    // only; "Total: [x]" prints x in its default form.
    const bool alone = open == 0 && text.back() == u']' &&
                       text.find(u'[', 1) == std::u16string_view::npos;
    UnicodeString result;
    size_t i = 0;
    // On page 3, "Hoja [PAGE#]." is built from "Hoja ", "3" and "." in turn. A closing bracket
    // with no opening one before it is copied as plain text.
    while (i < text.size()) {
        const size_t start = text.find(u'[', i);
        if (start == std::u16string_view::npos) {
            result += text.substr(i);
            break;
        }
        const size_t end = text.find(u']', start);
        if (end == std::u16string_view::npos) fail(o, u"un corchete sin cerrar");
        result += text.substr(i, start - i);
        result += expression(o, text.substr(start + 1, end - start - 1), alone);
        i = end + 1;
    }
    return result;
}

UnicodeString Preparation::expression(const ReportObject& o, std::u16string_view e, bool alone)
{
    // The built-in names come first, so a report variable with one of these names is not reached.
    if (e == u"PAGE#") return IntToStr(pageNumber_);
    if (e == u"DATE") return FormatDateTime(FormatSettings.ShortDateFormat, now_);
    if (e == u"TIME") return FormatDateTime(FormatSettings.LongTimeFormat, now_);
    if (e == u"REPORTTITLE") return report_.ReportTitle;
    if (e == u"DETAILCOUNT") return IntToStr(detailCount_);
    // For Q."AMOUNT" the length is 10 and dot is 1, so the link is Q and the field is the 6
    // characters from position 3.
    if (const size_t dot = e.find(u".\""); dot != std::u16string_view::npos && e.back() == u'"') {
        TField* field = linkedField(e.substr(0, dot), e.substr(dot + 2, e.size() - dot - 3), o);
        if (!field || field->IsNull()) return {};
        if (alone && !o.DisplayFormat.empty()) {
            Variant value = field->AsVariant();
            if (isNumber(value)) return FormatNumber(o.DisplayFormat, value.AsFloat());
        }
        return field->DisplayText();
    }
    const UnicodeString name(e);
    Variant value;
    bool declared = false;
    for (const ReportVariable& v : report_.Variables)
        if (v.Name == name) declared = true;
    // A declared variable starts as null, so one that OnGetValue leaves alone prints blank. An
    // undeclared name that is still empty after the handler is an error.
    if (declared) value = Variant::Null();
    if (report_.OnGetValue) report_.OnGetValue(name, value);
    if (value.IsEmpty() && !declared) fail(o, u"«" + name + u"», que no conoce");
    if (value.IsEmpty() || value.IsNull()) return {};
    if (alone && !o.DisplayFormat.empty() && isNumber(value))
        return FormatNumber(o.DisplayFormat, value.AsFloat());
    return value.AsString();
}

TField* Preparation::linkedField(std::u16string_view link, std::u16string_view field,
                                 const ReportObject& o) const
{
    if (link.empty()) return nullptr;  // bound to no dataset: prints nothing
    TReportDataSet* data = report_.FindDataSet(link);
    if (!data) fail(o, u"los datos «" + UnicodeString(link) + u"», que no existen");
    TDataSet* ds = data->DataSet();
    // A closed dataset prints nothing, while an unknown dataset or field name is taken as a
    // mistake in the template and raised.
    if (!ds || !ds->Active()) return nullptr;
    TField* f = ds->FindField(field);
    if (!f)
        fail(o, u"el campo «" + UnicodeString(field) + u"» de «" + UnicodeString(link) +
                    u"», que no existe");
    return f;
}

void Preparation::fail(const ReportObject& object, const UnicodeString& what) const
{
    throw EReportError(u"Error al preparar el reporte: el objeto «" + object.Name + u"» usa " + what +
                       u".");
}

}  // namespace reporting
