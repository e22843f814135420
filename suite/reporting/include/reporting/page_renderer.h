// Draws prepared pages with QPainter, for the preview, the printer, PDF and images. The
// painter's transform maps the template's unit (1/96 inch) to the device; text layouts are
// made once per page and font and kept for the few pages drawn last.
#pragma once

#include "reporting/prepared_report.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QRawFont>
#include <QStaticText>

#include <deque>
#include <vector>

class QPainter;

namespace reporting {

class PageRenderer {
public:
    // cachedPages 0: every text is drawn straight through the painter, with no layout kept
    // (PDF and printing walk each page once).
    explicit PageRenderer(const PreparedReport& report, size_t cachedPages = 6);

    // Paints one page over a white sheet; the painter maps template units to the device.
    void Paint(QPainter& painter, size_t page);
    // The page as an image, `dotsPerInch` on paper.
    QImage Render(size_t page, double dotsPerInch);

private:
    struct Layouts {
        size_t page;
        std::vector<QStaticText> texts;
    };
    const Layouts& layoutsOf(size_t page);
    void drawTexts(QPainter& painter, const PreparedPage& page);
    void drawCachedTexts(QPainter& painter, const PreparedPage& page, size_t index);
    const QImage& imageOf(uint32_t picture);

    const PreparedReport& report_;
    size_t cachedPages_;
    std::vector<QFont> fonts_;
    std::vector<QFontMetricsF> metrics_;
    std::vector<QRawFont> rawFonts_;
    // One line of text as glyphs from the baseline's start, and its advance; the listings'
    // captions and codes repeat on every block, so each is made once.
    struct Run {
        QGlyphRun glyphs;
        double width;
    };
    const Run& runOf(uint16_t font, const QString& text);
    QHash<QPair<uint16_t, QString>, Run> runs_;
    std::vector<QImage> images_;
    std::vector<bool> imageTried_;
    std::deque<Layouts> cache_;
};

}  // namespace reporting
