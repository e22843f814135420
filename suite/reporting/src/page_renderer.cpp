/*
 * Paints prepared pages onto a QPainter in units of 1/96 inch, leaving the scale to the caller.
 * Paint lays down white paper, then pictures, then lines, then texts, so texts end up on top.
 * Texts take one of two paths: with a page cache they are drawn from QStaticText layouts kept per
 * page, and with a cache size of zero from glyph runs shared by equal strings in the same font.
 * Render wraps Paint to produce an image at a given resolution.
 */
#include "reporting/page_renderer.h"

#include "fonts.h"

#include <QPainter>
#include <QTextOption>

namespace reporting {

PageRenderer::PageRenderer(const PreparedReport& report, size_t cachedPages)
    : report_(report),
      cachedPages_(cachedPages),
      images_(report.Pictures.size()),
      imageTried_(report.Pictures.size(), false)
{
    // The three font lists are filled in the order of report.Fonts, so a text's Font index picks
    // the matching entry in each. Fonts added to the report afterwards would have no entry here.
    fonts_.reserve(report.Fonts.size());
    for (const PreparedFont& f : report.Fonts) {
        fonts_.push_back(PrintFont(f));
        metrics_.emplace_back(fonts_.back());
        rawFonts_.push_back(QRawFont::fromFont(fonts_.back()));
    }
}

const PageRenderer::Layouts& PageRenderer::layoutsOf(size_t page)
{
    // A hit does not move its entry, so the page evicted below is the one laid out longest ago,
    // not the one least recently shown.
    for (const Layouts& l : cache_)
        if (l.page == page) return l;
    const PreparedPage& p = report_.Pages.at(page);
    Layouts layouts{page, {}};
    layouts.texts.reserve(p.Texts.size());
    for (const PreparedText& t : p.Texts) {
        QStaticText st(QString::fromStdU16String(std::u16string(p.TextOf(t))));
        st.setTextFormat(Qt::PlainText);
        st.setPerformanceHint(QStaticText::AggressiveCaching);
        QTextOption option;
        option.setWrapMode((t.Flags & tfWordWrap) ? QTextOption::WordWrap : QTextOption::NoWrap);
        Qt::Alignment align = Qt::AlignLeft;
        if (t.Flags & tfAlignRight) align = Qt::AlignRight;
        if (t.Flags & tfAlignCenter) align = Qt::AlignHCenter;
        option.setAlignment(align);
        st.setTextOption(option);
        // A text with none of these flags keeps its natural width; the others need the box width
        // to wrap or align against.
        if ((t.Flags & (tfWordWrap | tfAlignRight | tfAlignCenter)) && t.Width > 0)
            st.setTextWidth(t.Width);
        st.prepare(QTransform(), fonts_[t.Font]);
        layouts.texts.push_back(std::move(st));
    }
    // The capacity must not be zero, or pop_front would run on an empty cache; Paint comes this
    // way only when cachedPages_ is not 0. The reference returned lasts until a later miss evicts
    // the entry.
    if (cache_.size() >= cachedPages_) cache_.pop_front();
    cache_.push_back(std::move(layouts));
    return cache_.back();
}

const QImage& PageRenderer::imageOf(uint32_t picture)
{
    // The flag is set even when decoding fails, so a bad picture is tried once and then stays a
    // null image that Paint skips.
    if (!imageTried_[picture]) {
        const auto& bytes = report_.Pictures[picture];
        images_[picture].loadFromData(bytes.data(), static_cast<int>(bytes.size()));
        imageTried_[picture] = true;
    }
    return images_[picture];
}

void PageRenderer::Paint(QPainter& painter, size_t page)
{
    const PreparedPage& p = report_.Pages.at(page);
    painter.fillRect(QRectF(0, 0, report_.PageWidth, report_.PageHeight), Qt::white);
    for (const PreparedPicture& pic : p.Pictures) {
        const QImage& image = imageOf(pic.Picture);
        if (image.isNull()) continue;  // not an image: nothing in its place
        QRectF box(pic.Left, pic.Top, pic.Width, pic.Height);
        // A 200 x 100 image in a 100 x 100 box becomes 100 x 50, at the top of the box or, when
        // centred, 25 units lower.
        QSizeF size = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
        QRectF target(box.topLeft(), size);
        if (pic.Centered) target.moveCenter(box.center());
        painter.drawImage(target, image);
    }
    for (const PreparedLine& l : p.Lines) {
        painter.setPen(QPen(Qt::black, l.Width, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(l.X1, l.Y1), QPointF(l.X2, l.Y2));
    }
    // Text takes the pen's colour, and the pen may still be the caller's when the page has no
    // lines.
    painter.setPen(Qt::black);
    if (cachedPages_ == 0)
        drawTexts(painter, p);
    else
        drawCachedTexts(painter, p, page);
}

void PageRenderer::drawCachedTexts(QPainter& painter, const PreparedPage& p, size_t page)
{
    const Layouts& layouts = layoutsOf(page);
    for (size_t i = 0; i < p.Texts.size(); ++i) {
        const PreparedText& t = p.Texts[i];
        const QStaticText& st = layouts.texts[i];
        QPointF at(t.Left, t.Top);
        // Free space is negative when the text is taller than its box; it then stays at the top,
        // so its beginning is what shows.
        const double free = t.Height - st.size().height();
        if ((t.Flags & tfVCenter) && free > 0) at.ry() += free / 2;
        if ((t.Flags & tfVBottom) && free > 0) at.ry() += free;
        if (t.Flags & tfOpaque) painter.fillRect(QRectF(t.Left, t.Top, t.Width, t.Height), Qt::white);
        painter.setFont(fonts_[t.Font]);
        painter.drawStaticText(at, st);
    }
}

const PageRenderer::Run& PageRenderer::runOf(uint16_t font, const QString& text)
{
    // drawTexts passes strings that point into the page's Chars, and the stored key shares that
    // memory. The report's pages must therefore stay in place and unchanged while this renderer is
    // in use.
    const QPair<uint16_t, QString> key(font, text);
    if (auto it = runs_.constFind(key); it != runs_.constEnd()) return *it;
    // The cache holds the texts of a few thousand pages at most.
    if (runs_.size() > 200000) runs_.clear();
    const QRawFont& raw = rawFonts_[font];
    QList<quint32> glyphs = raw.glyphIndexesForString(text);
    QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    double x = 0;
    // Advances of 5, 7 and 6 give positions 0, 5 and 12 and a run width of 18.
    for (const QPointF& a : advances) {
        positions.append(QPointF(x, 0));
        x += a.x();
    }
    Run run{QGlyphRun(), x};
    run.glyphs.setRawFont(raw);
    run.glyphs.setGlyphIndexes(glyphs);
    run.glyphs.setPositions(positions);
    // The reference holds until the next insertion or clear, so the caller must finish with it
    // before asking for another run.
    return *runs_.insert(key, std::move(run));
}

// A text that fits its box on one line goes down as one run of glyphs at its baseline; only
// one that must wrap is laid out.
void PageRenderer::drawTexts(QPainter& painter, const PreparedPage& p)
{
    for (const PreparedText& t : p.Texts) {
        if (t.Flags & tfOpaque) painter.fillRect(QRectF(t.Left, t.Top, t.Width, t.Height), Qt::white);
        const QFontMetricsF& m = metrics_[t.Font];
        const QString text = QString::fromRawData(
            reinterpret_cast<const QChar*>(p.Chars.data() + t.Offset), t.Length);
        const Run& run = runOf(t.Font, text);
        const double width = run.width;
        if ((t.Flags & tfWordWrap) && width > t.Width) {
            painter.setFont(fonts_[t.Font]);
            int flags = Qt::TextWordWrap;
            flags |= (t.Flags & tfAlignRight)    ? Qt::AlignRight
                     : (t.Flags & tfAlignCenter) ? Qt::AlignHCenter
                                                 : Qt::AlignLeft;
            // The height of 1e6 leaves room for as many lines as the wrapping gives. The vertical
            // alignment flags are not applied on this path.
            painter.drawText(QRectF(t.Left, t.Top, t.Width, 1e6), flags, text);
            continue;
        }
        // A text 30 wide in a box at 100 with width 50 starts at 120 when right-aligned and at 110
        // when centred.
        double x = t.Left;
        if (t.Flags & tfAlignRight) x += t.Width - width;
        if (t.Flags & tfAlignCenter) x += (t.Width - width) / 2;
        double y = t.Top;
        const double free = t.Height - m.height();
        if ((t.Flags & tfVCenter) && free > 0) y += free / 2;
        if ((t.Flags & tfVBottom) && free > 0) y += free;
        // A glyph run is placed by its baseline, while y is the top of the text, hence the added
        // ascent.
        painter.drawGlyphRun(QPointF(x, y + m.ascent()), run.glyphs);
    }
}

QImage PageRenderer::Render(size_t page, double dotsPerInch)
{
    const double scale = dotsPerInch / 96.0;
    // At 192 dots per inch the scale is 2, so an 816 x 1056 page gives an image of 1632 x 2112
    // pixels.
    QImage image(QSize(int(report_.PageWidth * scale + 0.5), int(report_.PageHeight * scale + 0.5)),
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(int(dotsPerInch / 0.0254));
    image.setDotsPerMeterY(int(dotsPerInch / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    Paint(painter, page);
    return image;
}

}  // namespace reporting
