/*
 * Paints button pictures in code and returns each as one image of two squares: the normal picture
 * on the left, a faint grey one on the right. GlyphImage scales a painter so that the paint
 * functions work in fixed coordinates of a 16-unit square, and paint picks the function for the
 * glyph. Pen and brush stay in the painter from shape to shape, and later shapes cover earlier
 * ones, so the order of calls is part of each picture.
 */
#include "tramec/glyphs.h"

#include <QPainter>

namespace tramec {

namespace {

// Drawn on a 16-unit square; the painter scales it to the part's size.
const QColor kInk(0x20, 0x3A, 0x5C);
const QColor kPaper(0xFF, 0xFF, 0xFF);

// Round caps reach half the pen's width past a line's ends and turn a single point into a dot,
// which paintAyuda relies on.
QPen pen(const QColor& color, double width)
{
    QPen p(color, width);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

void magnifier(QPainter& p, QPointF centre, double radius)
{
    // 0.72 of the radius on both axes is about 1.02 radii along the diagonal, so the handle starts
    // at the rim. It is drawn first, so the lens covers its inner end.
    const QPointF handle = centre + QPointF(radius * 0.72, radius * 0.72);
    p.setPen(pen(QColor(0x6B, 0x4A, 0x2B), 2.6));
    p.drawLine(handle, handle + QPointF(radius * 0.95, radius * 0.95));
    p.setPen(pen(kInk, 1.4));
    p.setBrush(QColor(0xCF, 0xE8, 0xFF));
    p.drawEllipse(centre, radius, radius);
    p.setPen(pen(kPaper, 1.0));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: this glint
    // runs from 100 to 170 degrees, at the upper left.
    p.drawArc(
        QRectF(centre.x() - radius * 0.55, centre.y() - radius * 0.55, radius * 1.1, radius * 1.1),
        100 * 16, 70 * 16);
}

void page(QPainter& p, QRectF r)
{
    p.setPen(pen(kInk, 1.0));
    p.setBrush(kPaper);
    p.drawRect(r);
}

void paintLupa(QPainter& p)
{
    magnifier(p, {6.5, 6.5}, 4.6);
}

void paintFecha(QPainter& p)
{
    page(p, {1.5, 2.5, 13, 12});
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC8, 0x32, 0x2D));
    p.drawRect(QRectF(2, 3, 12, 3));
    p.setBrush(kInk);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            p.drawRect(QRectF(3.2 + col * 2.7, 7.4 + row * 2.3, 1.6, 1.4));
    p.setPen(pen(kInk, 1.2));
    p.drawLine(QPointF(5, 1), QPointF(5, 4));
    p.drawLine(QPointF(11, 1), QPointF(11, 4));
}

void paintNotas(QPainter& p)
{
    p.setPen(pen(QColor(0x8A, 0x6D, 0x00), 1.0));
    p.setBrush(QColor(0xFF, 0xE0, 0x6A));
    p.drawPolygon(QPolygonF({{2, 1.5}, {14, 1.5}, {14, 10.5}, {9.5, 14.5}, {2, 14.5}}));
    p.setBrush(QColor(0xE8, 0xC2, 0x3A));
    p.drawPolygon(QPolygonF({{14, 10.5}, {9.5, 10.5}, {9.5, 14.5}}));
    p.setPen(pen(kInk, 1.0));
    // The lowest line stops at x 8, clear of the folded corner, which begins at 9.5.
    for (double y : {4.5, 7.0, 9.5}) p.drawLine(QPointF(4, y), QPointF(y < 9 ? 12 : 8, y));
}

void paintConsulta(QPainter& p)
{
    p.setPen(pen(kInk, 1.1));
    p.setBrush(QColor(0x4A, 0x90, 0xD9));
    p.drawPolygon(QPolygonF({{1.5, 2}, {14.5, 2}, {9.5, 8.5}, {9.5, 14}, {6.5, 12.5}, {6.5, 8.5}}));
}
void paintImprimir(QPainter& p)
{
    page(p, {4, 1.5, 8, 5});
    p.setPen(pen(kInk, 1.0));
    p.setBrush(QColor(0x9A, 0xA6, 0xB4));
    p.drawRoundedRect(QRectF(1.5, 6, 13, 6), 1.2, 1.2);
    // Drawn after the body, so this sheet lies in front of it, while the body hides the foot of
    // the upper sheet.
    page(p, {4, 10, 8, 4.5});
    p.setPen(pen(kInk, 0.8));
    p.drawLine(QPointF(5.5, 12), QPointF(10.5, 12));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3C, 0xB0, 0x4A));
    p.drawEllipse(QPointF(12.5, 8), 0.9, 0.9);
}

void paintVista(QPainter& p)
{
    page(p, {1.5, 1.5, 10, 13});
    p.setPen(pen(kInk, 0.8));
    for (double y : {4.0, 6.0, 8.0}) p.drawLine(QPointF(3.5, y), QPointF(9.5, y));
    magnifier(p, {9.5, 9.5}, 3.2);
}

void paintGrilla(QPainter& p)
{
    page(p, {1.5, 2.5, 13, 11});
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x4A, 0x90, 0xD9));
    p.drawRect(QRectF(2, 3, 12, 2.5));
    p.setPen(pen(kInk, 0.8));
    for (double y : {8.0, 10.5}) p.drawLine(QPointF(1.5, y), QPointF(14.5, y));
    for (double x : {6.0, 10.0}) p.drawLine(QPointF(x, 5.5), QPointF(x, 13.5));
}

void paintAceptar(QPainter& p)
{
    p.setPen(pen(QColor(0x1E, 0x8C, 0x3A), 2.6));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(2.5, 8.5), QPointF(6.5, 12.5), QPointF(13.5, 3.5)}));
}

void paintCancelar(QPainter& p)
{
    p.setPen(pen(QColor(0xC8, 0x32, 0x2D), 2.6));
    p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
    p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
}

void paintAyuda(QPainter& p)
{
    p.setPen(pen(kInk, 1.0));
    p.setBrush(QColor(0x4A, 0x90, 0xD9));
    p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
    p.setPen(pen(kPaper, 1.8));
    p.setBrush(Qt::NoBrush);
    // Starts at nine o'clock; the negative span runs clockwise over the top for 240 degrees and
    // ends at the lower right, above the stem.
    p.drawArc(QRectF(5.5, 3.5, 5, 5), 180 * 16, -240 * 16);
    p.drawLine(QPointF(8, 8.6), QPointF(8, 9.6));
    p.drawPoint(QPointF(8, 12));
}

void paint(TGlyph glyph, QPainter& p)
{
    switch (glyph) {
    case TGlyph::Lupa: return paintLupa(p);
    case TGlyph::Fecha: return paintFecha(p);
    case TGlyph::Notas: return paintNotas(p);
    case TGlyph::Consulta: return paintConsulta(p);
    case TGlyph::Imprimir: return paintImprimir(p);
    case TGlyph::Vista: return paintVista(p);
    case TGlyph::Grilla: return paintGrilla(p);
    case TGlyph::Aceptar: return paintAceptar(p);
    case TGlyph::Cancelar: return paintCancelar(p);
    case TGlyph::Ayuda: return paintAyuda(p);
    }
}

// The disabled part: the same picture in faint grey.
QImage disabledOf(const QImage& up)
{
    // Plain ARGB32 keeps colour and alpha apart; in a premultiplied format a grey above the
    // pixel's alpha would be no valid colour.
    QImage out = up.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // Greys run from 128 for black to 213 for white; halving the alpha leaves transparent
            // pixels transparent.
            const int grey = 128 + qGray(line[x]) / 3;
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) / 2);
        }
    }
    return out;
}

}  // namespace

QImage GlyphImage(TGlyph glyph, int size)
{
    QImage up(size, size, QImage::Format_ARGB32_Premultiplied);
    up.fill(Qt::transparent);
    {
        // The inner block ends this painter before the finished picture is read below.
        QPainter p(&up);
        p.setRenderHint(QPainter::Antialiasing);
        // The division must be in floating point: size 24 scales by 1.5, where integers would give
        // 1.
        p.scale(size / 16.0, size / 16.0);
        paint(glyph, p);
    }
    QImage both(2 * size, size, QImage::Format_ARGB32_Premultiplied);
    both.fill(Qt::transparent);
    QPainter p(&both);
    p.drawImage(0, 0, up);
    p.drawImage(size, 0, disabledOf(up));
    return both;
}

}  // namespace tramec
