/*
 * Paints the viewer's tool-bar glyphs with QPainter on a 20-pixel square. ViewerGlyph hands them
 * to the shared glyph cache, which builds each icon through DrawViewerGlyph, greyed when disabled.
 */
#include "report/ui/ViewerGlyphs.h"

#include "platform/ui/Glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

// The report viewer's glyphs: a printer, a close cross, paging triangles and a stop sign.
void PaintViewerGlyph(QPainter& p, TViewerGlyph g)
{
    p.setPen(QPen(Qt::black, 1));
    // Draws a navy triangle 6 wide and 12 high (y 4 to 16) with its left edge at x. left puts the
    // tip on the left side at y 10.
    auto triangle = [&](double x, bool left) {
        QPainterPath path;
        path.moveTo(left ? x + 6 : x, 4);
        path.lineTo(left ? x : x + 6, 10);
        path.lineTo(left ? x + 6 : x, 16);
        path.closeSubpath();
        p.fillPath(path, QColor(0, 0, 128));
    };
    switch (g) {
    case TViewerGlyph::Printer:
        p.setBrush(Qt::white);
        p.drawRect(6, 2, 8, 6);
        p.setBrush(QColor(192, 192, 192));
        p.drawRect(2, 8, 16, 7);
        p.setBrush(Qt::white);
        p.drawRect(5, 13, 10, 5);
        break;
    case TViewerGlyph::Close:
        p.setPen(QPen(QColor(128, 0, 0), 2.5));
        p.drawLine(5, 5, 15, 15);
        p.drawLine(15, 5, 5, 15);
        break;
    case TViewerGlyph::First:
        p.fillRect(4, 4, 2, 12, QColor(0, 0, 128));
        triangle(7, true);
        break;
    case TViewerGlyph::Previous: triangle(7, true); break;
    case TViewerGlyph::Next: triangle(7, false); break;
    case TViewerGlyph::Last:
        triangle(7, false);
        p.fillRect(14, 4, 2, 12, QColor(0, 0, 128));
        break;
    case TViewerGlyph::Stop: {
        p.setBrush(QColor(200, 0, 0));
        QPolygonF octagon;
        // Eight corners at 22.5° plus multiples of 45°, radius 8 around (10, 10), give an octagon
        // with flat top, bottom and sides.
        for (int i = 0; i < 8; ++i) {
            const double a = (i * 45 + 22.5) * M_PI / 180;
            octagon << QPointF(10 + 8 * std::cos(a), 10 + 8 * std::sin(a));
        }
        p.drawPolygon(octagon);
        p.fillRect(6, 9, 8, 2, Qt::white);
        break;
    }
    }
}

QPixmap DrawViewerGlyph(TViewerGlyph glyph, bool disabled, int scale)
{
    const QPixmap pm = DrawnGlyph(20, scale, [&](QPainter& p) { PaintViewerGlyph(p, glyph); });
    // The disabled look is made from the drawn pixmap at the same scale.
    return disabled ? GreyGlyph(pm, scale) : pm;
}

}  // namespace

QIcon ViewerGlyph(TViewerGlyph glyph) { return CachedGlyph(glyph, 20, DrawViewerGlyph); }
