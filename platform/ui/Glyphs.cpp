/*
 * Turns a drawing callback into a QIcon whose engine draws each glyph lazily and keeps it in one
 * of four slots, chosen by disabled or not and by scale 1 or 2. Qt's pixmap, scaledPixmap and
 * paint calls all end in scaledPixmap; DrawnGlyph and GreyGlyph help a callback make the normal
 * and the grey drawing.
 */
#include "platform/ui/Glyphs.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>

namespace {

// Draws a glyph only when a button first paints it, in the mode and at the scale asked for,
// and keeps each drawing; a glyph on a hidden button is never drawn.
class TGlyphEngine : public QIconEngine {
public:
    TGlyphEngine(TGlyphDraw draw, int side) : draw_(std::move(draw)), side_(side) {}

    QIconEngine* clone() const override { return new TGlyphEngine(*this); }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        // Never larger than the glyph's side or the size asked for: a 24 by 16 request for a
        // side-20 glyph gives 20 by 16.
        return QSize(side_, side_).boundedTo(size);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        const bool disabled = mode == QIcon::Disabled;
        // Any scale above 1.0 uses the 2x drawing, so 1.25 and 3.0 both take slot 1; the result is
        // then fitted to the requested size.
        const int s = scale > 1.0 ? 2 : 1;
        QPixmap& pm = drawn_[disabled][s - 1];
        if (pm.isNull()) pm = draw_(disabled, s);
        const QSize want = size * s;
        // An empty request gets the kept drawing unchanged.
        if (pm.size() == want || want.isEmpty()) return pm;
        QPixmap fitted = pm.scaled(want, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        fitted.setDevicePixelRatio(s);
        return fitted;
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // A painter with no device paints at scale 1.
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, dpr));
    }

private:
    TGlyphDraw draw_;
    int side_;
    QPixmap drawn_[2][2];  // [disabled][scale - 1]
};

}  // namespace

QIcon GlyphIcon(int side, TGlyphDraw draw) { return QIcon(new TGlyphEngine(std::move(draw), side)); }

QPixmap DrawnGlyph(int side, int scale, const std::function<void(QPainter&)>& paint)
{
    QPixmap pm(side * scale, side * scale);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.scale(scale, scale);
    paint(p);
    p.end();
    pm.setDevicePixelRatio(scale);
    return pm;
}

QPixmap GreyGlyph(const QPixmap& drawn, int scale)
{
    QImage grey = drawn.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x) {
            const QColor c = grey.pixelColor(x, y);
            // Fully transparent pixels stay as they are and every other pixel keeps its alpha, so
            // smooth edges stay smooth.
            if (c.alpha() > 0) grey.setPixelColor(x, y, QColor(128, 128, 128, c.alpha()));
        }
    QPixmap pm = QPixmap::fromImage(grey);
    pm.setDevicePixelRatio(scale);
    return pm;
}
