#include "reporting/page_renderer.h"

#include <QPainter>
#include <QTextOption>

#include "fonts.h"

namespace reporting {

PageRenderer::PageRenderer(const PreparedReport& report, size_t cachedPages)
    : report_(report), cachedPages_(std::max<size_t>(1, cachedPages)),
      images_(report.Pictures.size()), imageTried_(report.Pictures.size(), false)
{
    fonts_.reserve(report.Fonts.size());
    for (const PreparedFont& f : report.Fonts) fonts_.push_back(PrintFont(f));
}

const PageRenderer::Layouts& PageRenderer::layoutsOf(size_t page)
{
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
        if ((t.Flags & (tfWordWrap | tfAlignRight | tfAlignCenter)) && t.Width > 0) st.setTextWidth(t.Width);
        st.prepare(QTransform(), fonts_[t.Font]);
        layouts.texts.push_back(std::move(st));
    }
    if (cache_.size() >= cachedPages_) cache_.pop_front();
    cache_.push_back(std::move(layouts));
    return cache_.back();
}

const QImage& PageRenderer::imageOf(uint32_t picture)
{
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
        QSizeF size = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
        QRectF target(box.topLeft(), size);
        if (pic.Centered) target.moveCenter(box.center());
        painter.drawImage(target, image);
    }
    for (const PreparedLine& l : p.Lines) {
        painter.setPen(QPen(Qt::black, l.Width, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(l.X1, l.Y1), QPointF(l.X2, l.Y2));
    }
    const Layouts& layouts = layoutsOf(page);
    painter.setPen(Qt::black);
    for (size_t i = 0; i < p.Texts.size(); ++i) {
        const PreparedText& t = p.Texts[i];
        const QStaticText& st = layouts.texts[i];
        QPointF at(t.Left, t.Top);
        const double free = t.Height - st.size().height();
        if ((t.Flags & tfVCenter) && free > 0) at.ry() += free / 2;
        if ((t.Flags & tfVBottom) && free > 0) at.ry() += free;
        if (t.Flags & tfOpaque) painter.fillRect(QRectF(t.Left, t.Top, t.Width, t.Height), Qt::white);
        painter.setFont(fonts_[t.Font]);
        painter.drawStaticText(at, st);
    }
}

QImage PageRenderer::Render(size_t page, double dotsPerInch)
{
    const double scale = dotsPerInch / 96.0;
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
