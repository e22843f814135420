/*
 * Exports a prepared report as plain text, HTML or CSV. Each Format builds the whole document as
 * UTF-16 and converts it once at the end; Export then writes the bytes. Text and CSV rebuild
 * printed lines from positions through linesOf, while HTML keeps each text at its own coordinates.
 */
#include "reporting/report_exports.h"
#include "rtl/ustring.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <map>

namespace reporting {

namespace {

// A character cell of the plain-text grid, in template units: about one average character
// of the 10-point face across, one line of the 8-point face down.
constexpr double kColumnWidth = 7.0;
constexpr double kRowHeight = 16.0;

std::string encoded(std::u16string_view text, TTextEncoding encoding)
{
    // The default encoding of this system is UTF-8; the ANSI one is code page 1252.
    if (encoding == TTextEncoding::AnsiEncoding) return UnicodeToAnsi(text);
    return UnicodeToUtf8(text);
}

// The texts of a page grouped by printed line (their top edge), each line left to right.
std::map<long, std::vector<const PreparedText*>> linesOf(const PreparedPage& page, double rowHeight)
{
    std::map<long, std::vector<const PreparedText*>> lines;
    for (const PreparedText& t : page.Texts) lines[std::lround(t.Top / rowHeight)].push_back(&t);
    for (auto& [row, texts] : lines)
        std::stable_sort(texts.begin(), texts.end(), [](const PreparedText* a, const PreparedText* b) {
            return a->Left < b->Left;
        });
    return lines;
}

// Opening empties an existing file. The callers pass a finished string, so a Format that throws
// leaves the old file alone.
void writeFile(const std::string& bytes, const UnicodeString& fileName)
{
    QFile file(QString::fromStdU16String(fileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()))
        throw EReportError(u"No se pudo escribir el archivo «" + fileName + u"».");
}

// One pass over the input, so the ampersands of the entities it adds are not escaped again.
std::u16string htmlEscaped(std::u16string_view text)
{
    std::u16string out;
    for (char16_t c : text) {
        switch (c) {
        case u'&': out += u"&amp;"; break;
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        case u'"': out += u"&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::u16string number(double v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", v);
    return Utf8ToUnicode(buffer);
}

// A field is quoted only if it holds the separator, a quote or a line break. Inner quotes are
// doubled: a"b becomes "a""b".
std::u16string csvField(std::u16string_view text, char16_t separator)
{
    if (text.find_first_of(std::u16string{separator, u'"', u'\n', u'\r'}) == std::u16string_view::npos)
        return std::u16string(text);
    std::u16string out = u"\"";
    for (char16_t c : text) {
        if (c == u'"') out += u'"';
        out += c;
    }
    return out + u"\"";
}

}  // namespace

std::string TTextExportFilter::Format(const PreparedReport& report) const
{
    std::u16string out;
    for (size_t p = 0; p < report.Pages.size(); ++p) {
        if (p > 0) out += u'\f';
        const PreparedPage& page = report.Pages[p];
        // Stands for no row yet, so the empty space above the first text is not written.
        long previousRow = -1;
        for (const auto& [row, texts] : linesOf(page, kRowHeight)) {
            if (previousRow >= 0)
                out.append(static_cast<size_t>(std::max(1L, row - previousRow)), u'\n');
            previousRow = row;
            std::u16string line;
            for (const PreparedText* t : texts) {
                // A left edge of 70 units gives column 10. If the line is still shorter, it is
                // padded up to there; if it already reaches that far, a single space keeps the two
                // texts apart and the later one shifts right.
                const size_t column = static_cast<size_t>(
                    std::max(0L, std::lround(t->Left / kColumnWidth)));
                if (line.size() < column)
                    line.append(column - line.size(), u' ');
                else if (!line.empty())
                    line += u' ';
                line += page.TextOf(*t);
            }
            out += line;
        }
        out += u'\n';
    }
    return encoded(out, TextEncoding);
}

std::string THtmlExportFilter::Format(const PreparedReport& report) const
{
    // The charset named in the head must agree with the encoding applied at the end, so both come
    // from TextEncoding.
    const bool ansi = TextEncoding == TTextEncoding::AnsiEncoding;
    std::u16string out = u"<!DOCTYPE html>\n<html><head><meta charset=\"";
    out += ansi ? u"windows-1252" : u"utf-8";
    out += u"\"><title>" + htmlEscaped(report.Title) +
           u"</title>\n<style>\n"
           u"body{background:#ccc;margin:0}\n"
           u".page{position:relative;background:#fff;margin:8px auto;overflow:hidden}\n"
           u".page span{position:absolute;white-space:pre;line-height:1.15}\n"
           u".page hr{position:absolute;margin:0;border:0;border-top-style:solid;border-color:#000}\n"
           u"</style></head><body>\n";
    for (const PreparedPage& page : report.Pages) {
        out += u"<div class=\"page\" style=\"width:" + number(report.PageWidth) + u"px;height:" +
               number(report.PageHeight) + u"px\">\n";
        for (const PreparedLine& l : page.Lines)
            out += u"<hr style=\"left:" + number(l.X1) + u"px;top:" + number(l.Y1) + u"px;width:" +
                   number(l.X2 - l.X1) + u"px;border-top-width:" + number(l.Width) + u"px\">\n";
        for (const PreparedText& t : page.Texts) {
            // The index is used unchecked here; for a report loaded from a file, readPage has
            // already tested it.
            const PreparedFont& f = report.Fonts[t.Font];
            // The CSS font shorthand needs style and weight before the size, and the family last.
            out += u"<span style=\"left:" + number(t.Left) + u"px;top:" + number(t.Top) + u"px;width:" +
                   number(t.Width) + u"px;font:" +
                   std::u16string((f.Style & fsItalic) ? u"italic " : u"") +
                   std::u16string((f.Style & fsBold) ? u"bold " : u"") + number(f.PixelHeight) +
                   u"px '" + htmlEscaped(f.Family) + u"'";
            if (t.Flags & tfAlignRight) out += u";text-align:right";
            if (t.Flags & tfAlignCenter) out += u";text-align:center";
            // Overrides the pre of the style sheet, which would keep the text on one line.
            if (t.Flags & tfWordWrap) out += u";white-space:pre-wrap";
            out += u"\">" + htmlEscaped(page.TextOf(t)) + u"</span>\n";
        }
        out += u"</div>\n";
    }
    out += u"</body></html>\n";
    return encoded(out, TextEncoding);
}

std::string TCsvExportFilter::Format(const PreparedReport& report) const
{
    std::u16string out;
    for (const PreparedPage& page : report.Pages) {
        // Lines of one band print a few units apart; a row of the grid is half a text high.
        for (const auto& [row, texts] : linesOf(page, kRowHeight / 2)) {
            // Fields follow the order of the texts, not fixed columns: a row with a text missing
            // has fewer fields, and the later ones move left.
            for (size_t i = 0; i < texts.size(); ++i) {
                if (i > 0) out += Separator;
                out += csvField(page.TextOf(*texts[i]), Separator);
            }
            out += u"\r\n";
        }
    }
    return encoded(out, TextEncoding);
}

void TTextExportFilter::Export(const PreparedReport& report, const UnicodeString& fileName) const
{
    writeFile(Format(report), fileName);
}

void THtmlExportFilter::Export(const PreparedReport& report, const UnicodeString& fileName) const
{
    writeFile(Format(report), fileName);
}

void TCsvExportFilter::Export(const PreparedReport& report, const UnicodeString& fileName) const
{
    writeFile(Format(report), fileName);
}

}  // namespace reporting
