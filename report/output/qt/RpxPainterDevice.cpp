#include "RpxPainterDevice.h"

#include "platform/graphics/Graphics.h"

#include "report/output/RpxOutput.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QPaintEngine>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <list>
#include <optional>
#include <unordered_map>
#include <vector>

namespace {

QColor Colour(TRpxColor c) { return ToQColor(ColorToRGB(c)); }

QString Text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QRect ToQRect(const TRpxRect& r) { return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top); }

// Coordinates far enough inside the int range that a rectangle's sides, ends and sizes all fit
// (a quarter of the range in either direction: billions of pixels, no page reaches it).
constexpr int kDrawableLimit = 1 << 29;
bool Drawable(TRpxPoint p) { return std::llabs(p.X) <= kDrawableLimit && std::llabs(p.Y) <= kDrawableLimit; }
bool Drawable(const TRpxRect& r) { return Drawable(TRpxPoint{r.Left, r.Top}) && Drawable(TRpxPoint{r.Right, r.Bottom}); }

// Qt's angle (sixteenths of a degree, counter-clockwise from three o'clock) of a radial.
int RadialAngle(const QRectF& box, TRpxPoint p)
{
    const double a = std::atan2(-(p.Y - box.center().y()) * box.width() / std::max(1.0, box.height()),
                                p.X - box.center().x());
    return static_cast<int>(std::lround(a * 180.0 / M_PI * 16));
}

// Shaped texts, most recently drawn first, kept from the second time a text is drawn. A
// string's glyphs and their places depend on the string, the font and the device's resolution;
// they are drawn the way QPainter::drawText draws a string it has just shaped, so a text drawn
// from here has the same pixels.
std::atomic<int> shapedTextCacheSize{TRpxPainterDevice::kShapedTextCacheSize};

struct TShapedKey {
    QString Text;
    QFont Font;
    int DpiX, DpiY;
    size_t Hash = 0;   // of all four, made once (the font's part once per font)
    bool operator==(const TShapedKey& o) const
    {
        return Hash == o.Hash && DpiX == o.DpiX && DpiY == o.DpiY && Text == o.Text && Font == o.Font;
    }
};

struct TShapedKeyHash {
    size_t operator()(const TShapedKey& k) const noexcept { return k.Hash; }
};

class TShapedTextCache {
public:
    struct TShaped {
        QList<QGlyphRun> Runs;
        qreal Ascent = 0;   // of the laid-out line: where the runs' baseline is
        int Width = 0;      // as the font's metrics measure the text
    };

    // The text's kept shapes, or null.
    const TShaped* Find(const TShapedKey& key)
    {
        const auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        order_.splice(order_.begin(), order_, it->second);
        return &it->second->second;
    }

    // Notes a text drawn, by its key's hash; true when it was drawn before, less than four
    // times the kept texts' number of drawings ago (its shapes are worth keeping now: a text
    // drawn once would only pay for keeping them, and so would a text that comes back only
    // after more others than are kept, as when a long report is paged through again). The
    // texts seen lie in a table of as many slots, a newer text taking an older one's: a text
    // whose note was taken is kept a drawing later; two texts with one hash (or one but for
    // the lowest bit) keep one of them early.
    bool SeenBefore(size_t hash, size_t capacity)
    {
        const size_t window = 4 * capacity;
        if (seen_.size() != window) seen_.assign(window, TSeen{});
        if (seen_.empty()) return false;
        ++drawings_;
        TSeen& slot = seen_[hash % window];
        hash |= 1;   // 0 is an empty slot
        const bool seen = slot.Hash == hash && drawings_ - slot.Drawing <= window;
        slot = {hash, drawings_};
        return seen;
    }

    // Keeps the shapes of a text laid out in layout when the text was drawn before.
    void Offer(const TShapedKey& key, const QTextLayout& layout, qreal ascent, int width, size_t capacity)
    {
        if (!SeenBefore(key.Hash, capacity)) return;
        order_.emplace_front(key, TShaped{layout.glyphRuns(), ascent, width});
        index_.emplace(key, order_.begin());
        while (order_.size() > capacity) {
            index_.erase(order_.back().first);
            order_.pop_back();
        }
    }

private:
    std::list<std::pair<TShapedKey, TShaped>> order_;
    std::unordered_map<TShapedKey, std::list<std::pair<TShapedKey, TShaped>>::iterator, TShapedKeyHash> index_;
    struct TSeen {
        size_t Hash = 0;
        uint64_t Drawing = 0;   // the number of drawings when it was seen
    };
    std::vector<TSeen> seen_;
    uint64_t drawings_ = 0;
};

thread_local TShapedTextCache shapedTexts;

// The text laid out last. Placing a text measures it (for its cell, its alignment) and then
// draws it: both come from this one shaping. Drawing it from its laid-out line is what
// QPainter::drawText does with the line it shapes, so the pixels are the same.
struct TLaidOutText {
    std::optional<TShapedKey> Key;
    QTextLayout Layout;
    std::optional<TShapedKey> FontOf;   // the font and resolution Layout has (its text aside)
    qreal Ascent = 0;   // of the line: where its baseline is
    int Width = 0;      // as the font's metrics measure the text
};

thread_local TLaidOutText laidOut;

const TLaidOutText& LayOut(const TShapedKey& key, QPaintDevice* device)
{
    if (laidOut.Key == key) return laidOut;
    laidOut.Key.reset();
    QTextLayout& layout = laidOut.Layout;
    layout.setText(key.Text);
    // Texts come in runs of one font: its resolved form is kept while it lasts.
    if (!laidOut.FontOf || laidOut.FontOf->Font != key.Font || laidOut.FontOf->DpiX != key.DpiX ||
        laidOut.FontOf->DpiY != key.DpiY) {
        layout.setFont(device ? QFont(key.Font, device) : key.Font);
        laidOut.FontOf = TShapedKey{QString(), key.Font, key.DpiX, key.DpiY};
    }
    layout.setCacheEnabled(true);   // the shapes stay for drawing after measuring
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();   // one line as wide as the text
    laidOut.Ascent = line.isValid() ? line.ascent() : 0;
    laidOut.Width = line.isValid() ? qRound(line.horizontalAdvance()) : 0;
    laidOut.Key = key;
    return laidOut;
}

// Texts that lay out as QPainter::drawText draws them: one line, no control characters
// (drawText draws a tab or a line break where a laid-out line would move on).
bool ShapesAsOneLine(const QString& text)
{
    return std::none_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() < 0x20 || c.unicode() == 0x7F || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    });
}

} // namespace

void TRpxPainterDevice::SetShapedTextCacheSize(int texts) { shapedTextCacheSize = std::max(0, texts); }

namespace {

// Whether the shapes of a text drawn by painter in font may be kept. Raster drawing only:
// a printer's engine writes text its own way. An underline or a strike-out line drawn under a
// glyph run can end a pixel away from where drawText ends it, so such text is shaped as it is
// drawn.
bool Keepable(QPainter* painter, const QFont& font, const QString& text)
{
    return shapedTextCacheSize.load(std::memory_order_relaxed) != 0 && painter && painter->paintEngine() &&
           painter->paintEngine()->type() == QPaintEngine::Raster && !font.underline() && !font.strikeOut() &&
           ShapesAsOneLine(text);
}

// The hash of a text's key (fontHash: its font's).
size_t ShapedHash(const QPaintDevice* d, size_t fontHash, const QString& text)
{
    return qHashMulti(fontHash, text, d ? d->logicalDpiX() : 0, d ? d->logicalDpiY() : 0);
}

// The key of a text drawn by painter in font when its shapes may be kept.
std::optional<TShapedKey> ShapedKey(QPainter* painter, const QFont& font, size_t fontHash, const QString& text)
{
    if (!Keepable(painter, font, text)) return std::nullopt;
    const QPaintDevice* d = painter->device();
    return TShapedKey{text, font, d ? d->logicalDpiX() : 0, d ? d->logicalDpiY() : 0, ShapedHash(d, fontHash, text)};
}

} // namespace

void TRpxPainterDevice::DrawShapedText(const TQtFont& font, qreal x, int baseline, const QString& text)
{
    QPainter& p = *painter_;
    const auto key = ShapedKey(painter_, font.Font, font.Hash, text);
    if (!key) {
        UseFont(font.Font);
        p.drawText(QPointF(x, baseline), text);
        return;
    }
    // A text measured was measured just before it is drawn: its layout is the last one made.
    const TLaidOutText* laid = laidOut.Key == key ? &laidOut : nullptr;
    const size_t capacity = static_cast<size_t>(shapedTextCacheSize.load(std::memory_order_relaxed));
    if (!laid) {
        if (const auto* kept = shapedTexts.Find(*key)) {
            const QPointF origin(x, baseline - kept->Ascent);
            for (const QGlyphRun& run : kept->Runs) p.drawGlyphRun(origin, run);
            return;
        }
        // A text not measured is laid out only to keep its shapes, when it was drawn before.
        if (!shapedTexts.SeenBefore(key->Hash, capacity)) {
            UseFont(font.Font);
            p.drawText(QPointF(x, baseline), text);
            return;
        }
        laid = &LayOut(*key, p.device());
    }
    if (laid->Layout.lineCount() == 0) return;
    laid->Layout.lineAt(0).draw(&p, QPointF(x, baseline - laid->Ascent));
    shapedTexts.Offer(*key, laid->Layout, laid->Ascent, laid->Width, capacity);
}

TRpxPainterDevice::TRpxPainterDevice(QPainter* painter, const TRpxDeviceInfo& info) : painter_(painter), info_(info)
{
}

QFont TRpxPainterDevice::ToQFont(const TRpxLogFont& f)
{
    QFont q(QString::fromStdString(MapFontName(f.FaceName)));
    q.setPixelSize(std::max(1, std::abs(f.Height)));
    q.setWeight(f.Weight >= 600 ? QFont::Bold : QFont::Normal);
    q.setItalic(f.Italic);
    q.setUnderline(f.Underline);
    q.setStrikeOut(f.StrikeOut);
    // Text of the size a page shows at its own size or larger keeps hard pixels, as printed;
    // text a few pixels high (a whole page on the screen) is drawn with grey edges and
    // unhinted, so its letters keep their shape and place instead of running together.
    if (std::abs(f.Height) < kSmoothTextPixels) {
        q.setStyleStrategy(QFont::PreferAntialias);
        q.setHintingPreference(QFont::PreferNoHinting);
    } else {
        q.setStyleStrategy(QFont::NoAntialias);
    }
    return q;
}

namespace {

// Fonts whose text cell QPainter fills as drawText fills an opaque background. QPainter fills
// from the baseline up by the font's exact ascent and down by its exact descent, as wide as the
// text's advance; the cell is the rows from the rounded ascent above the baseline, the metrics'
// height of them, as wide as the advance rounded. The rows are the same when the exact top and
// bottom round to the cell's (not on a half pixel, where rounding and pixel centres could
// part), and the widths are when glyphs advance by whole pixels (hinted: smoothed small
// text is not). Only for texts in characters the font has: another font's glyphs would bring
// their own ascent.
thread_local QHash<QFont, bool> cellFonts;

bool FillsCellAsDrawn(const QFont& font, const QFontMetrics& metrics)
{
    const auto known = cellFonts.constFind(font);
    if (known != cellFonts.cend()) return *known;
    const QFontMetricsF exact(font);
    const qreal top = metrics.ascent() - exact.ascent(), bottom = top + exact.ascent() + exact.descent();
    auto roundsClearly = [](qreal v, int to) {
        const qreal fraction = v - std::floor(v);
        return std::abs(fraction - 0.5) > 1.0 / 128 && std::lround(v) == to;
    };
    bool fills = font.hintingPreference() != QFont::PreferNoHinting && roundsClearly(top, 0) &&
                 roundsClearly(bottom, metrics.height());
    for (char32_t c = 0x20; fills && c < 0x100; ++c)
        if (c < 0x7F || c >= 0xA0) fills = metrics.inFontUcs4(c);
    if (cellFonts.size() > 256) cellFonts.clear();
    cellFonts.insert(font, fills);
    return fills;
}

// The fields of a device font that make Qt's font (see ToQFont).
bool SameQtFont(const TRpxLogFont& a, const TRpxLogFont& b)
{
    return a.Height == b.Height && a.Weight == b.Weight && a.Italic == b.Italic && a.Underline == b.Underline &&
           a.StrikeOut == b.StrikeOut && a.FaceName == b.FaceName;
}

} // namespace

const TRpxPainterDevice::TQtFont& TRpxPainterDevice::CurrentQtFont()
{
    if (qtFonts_[qtFont_] && SameQtFont(qtFonts_[qtFont_]->Of, Font())) return *qtFonts_[qtFont_];
    for (size_t i = 0; i < qtFonts_.size(); ++i)
        if (qtFonts_[i] && SameQtFont(qtFonts_[i]->Of, Font())) return *qtFonts_[qtFont_ = i];
    const QFont f = ToQFont(Font());
    const QFontMetrics metrics(f);
    qtFont_ = oldestFont_;
    oldestFont_ = (oldestFont_ + 1) % qtFonts_.size();
    return qtFonts_[qtFont_].emplace(TQtFont{Font(), f, metrics, qHash(f), FillsCellAsDrawn(f, metrics)});
}

TRpxSize TRpxPainterDevice::TextExtent(std::string_view text)
{
    const TQtFont& f = CurrentQtFont();
    const QString s = Text(text);
    // Measured from its shapes: those kept for a text drawn again, else those it is drawn with.
    if (const auto key = ShapedKey(painter_, f.Font, f.Hash, s)) {
        if (const auto* kept = shapedTexts.Find(*key)) return {kept->Width, f.Metrics.height()};
        return {LayOut(*key, painter_->device()).Width, f.Metrics.height()};
    }
    return {f.Metrics.horizontalAdvance(s), f.Metrics.height()};
}

int TRpxPainterDevice::TextHeight() { return CurrentQtFont().Metrics.height(); }
int TRpxPainterDevice::TextAscent() { return CurrentQtFont().Metrics.ascent(); }

QPen TRpxPainterDevice::CurrentPen() const
{
    const TRpxLogPen& p = Pen();
    if (p.Style == rpsClear) return Qt::NoPen;
    QPen q(Colour(p.Color));
    q.setWidth(std::max(1, p.Width));
    static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                          Qt::DashDotDotLine, Qt::NoPen, Qt::SolidLine};
    q.setStyle(p.Style < 7 ? styles[p.Style] : Qt::SolidLine);
    q.setCapStyle(Qt::FlatCap);
    return q;
}

QBrush TRpxPainterDevice::CurrentBrush() const
{
    const TRpxLogBrush& b = Brush();
    static const Qt::BrushStyle styles[] = {Qt::SolidPattern, Qt::NoBrush, Qt::HorPattern, Qt::VerPattern,
                                            Qt::FDiagPattern, Qt::BDiagPattern, Qt::CrossPattern,
                                            Qt::DiagCrossPattern};
    return QBrush(Colour(b.Color), b.Style < 8 ? styles[b.Style] : Qt::SolidPattern);
}

void TRpxPainterDevice::UseTextPen()
{
    const QColor c = Colour(TextColor());
    if (textPen_.color() != c) textPen_.setColor(c);
    if (painter_->pen() != textPen_) painter_->setPen(textPen_);
}

void TRpxPainterDevice::UseFont(const QFont& font)
{
    // The painter resolves a font it is given for its device: skipped when it has it already.
    if (painterFont_.Set == font && painter_->font() == painterFont_.Got) return;
    painter_->setFont(font);
    painterFont_ = {font, painter_->font()};
}

void TRpxPainterDevice::DoText(int x, int y, std::string_view text, const TRpxRect* fill, const TRpxRect* clip)
{
    QPainter& p = *painter_;
    const bool turned = Font().Escapement != 0;
    // A clip or a turn is undone after the text; the pen and font stay for the next text.
    if (clip || turned) p.save();
    if (clip) p.setClipRect(ToQRect(*clip));
    if (fill) p.fillRect(ToQRect(*fill), Colour(BkColor()));
    const TQtFont& f = CurrentQtFont();
    UseTextPen();
    const int ascent = f.Metrics.ascent();
    if (turned) {
        p.translate(x, y);
        p.rotate(-Font().Escapement / 10.0);
        DrawShapedText(f, 0, ascent, Text(text));
    } else {
        DrawShapedText(f, x, y + ascent, Text(text));
    }
    if (clip || turned) p.restore();
}

namespace {

// Printable Latin-1 only, on one line (see ShapesAsOneLine).
bool PlainLatinText(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c.unicode() >= 0x20 && c.unicode() < 0x7F) || (c.unicode() >= 0xA0 && c.unicode() < 0x100);
    });
}

} // namespace

void TRpxPainterDevice::DoTextOnCell(int x, int y, std::string_view text, const TRpxRect* clip)
{
    QPainter& p = *painter_;
    const TQtFont& f = CurrentQtFont();
    if (Font().Escapement != 0 || !p.paintEngine() || p.paintEngine()->type() != QPaintEngine::Raster ||
        !f.FillsCell)
        return TRpxDevice::DoTextOnCell(x, y, text, clip);
    const QString s = Text(text);
    if (!PlainLatinText(s)) return TRpxDevice::DoTextOnCell(x, y, text, clip);
    // A text drawn before is drawn from its kept shapes, or laid out to keep them.
    if (Keepable(painter_, f.Font, s) &&
        shapedTexts.SeenBefore(ShapedHash(p.device(), f.Hash, s),
                               static_cast<size_t>(shapedTextCacheSize.load(std::memory_order_relaxed))))
        return TRpxDevice::DoTextOnCell(x, y, text, clip);
    // Drawn as it is shaped, QPainter filling the cell under each script run as it goes.
    if (clip) {
        p.save();
        p.setClipRect(ToQRect(*clip));
    }
    UseTextPen();
    UseFont(f.Font);
    const Qt::BGMode mode = p.backgroundMode();
    const QBrush background = p.background();
    const QColor bk = Colour(BkColor());
    if (textBackground_.color() != bk) textBackground_.setColor(bk);
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(textBackground_);
    p.drawText(QPointF(x, y + f.Metrics.ascent()), s);
    if (clip) {
        p.restore();
    } else {
        p.setBackgroundMode(mode);
        p.setBackground(background);
    }
}

void TRpxPainterDevice::DoLine(int x1, int y1, int x2, int y2)
{
    if (Pen().Style == rpsClear) return;
    painter_->save();
    painter_->setPen(CurrentPen());
    if (Pen().Mode == rpmXor || Pen().Mode == rpmNot)
        painter_->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter_->drawLine(x1, y1, x2, y2);
    painter_->restore();
}

void TRpxPainterDevice::DoShape(const ShapeArgs& a)
{
    // A damaged document can place a shape near the ends of the int range, where the
    // rectangle's own arithmetic would overflow: such a shape covers no page and is not drawn.
    const bool polygonal = a.Kind == Shape::Polygon || a.Kind == Shape::Polyline;
    if (!polygonal && !Drawable(a.Box)) return;
    if (polygonal && !std::all_of(a.Points.begin(), a.Points.end(), [](TRpxPoint q) { return Drawable(q); })) return;
    const int w = a.Box.Right - a.Box.Left - 1, h = a.Box.Bottom - a.Box.Top - 1;
    QPainter& p = *painter_;
    p.save();
    p.setPen(CurrentPen());
    p.setBrush(a.Kind == Shape::Arc || a.Kind == Shape::Polyline ? QBrush(Qt::NoBrush) : CurrentBrush());
    const QRect box = polygonal ? QRect() : QRect(a.Box.Left, a.Box.Top, w, h);
    switch (a.Kind) {
    case Shape::Rectangle: p.drawRect(box); break;
    case Shape::RoundRect: p.drawRoundedRect(box, a.CornerW / 2.0, a.CornerH / 2.0); break;
    case Shape::Ellipse: p.drawEllipse(box); break;
    case Shape::Arc:
    case Shape::Chord:
    case Shape::Pie: {
        const int start = RadialAngle(box, a.Start);
        int span = RadialAngle(box, a.End) - start;
        if (span <= 0) span += 360 * 16;
        if (a.Kind == Shape::Arc) p.drawArc(box, start, span);
        else if (a.Kind == Shape::Chord) p.drawChord(box, start, span);
        else p.drawPie(box, start, span);
        break;
    }
    case Shape::Polygon:
    case Shape::Polyline: {
        QPolygon poly;
        for (const auto& pt : a.Points) poly << QPoint(pt.X, pt.Y);
        if (a.Kind == Shape::Polygon) p.drawPolygon(poly);
        else p.drawPolyline(poly);
        break;
    }
    }
    p.restore();
}

void TRpxPainterDevice::DoFill(const TRpxRect& r, const TRpxLogBrush& b)
{
    if (!Drawable(r)) return;
    const TRpxLogBrush saved = Brush();
    SelectBrush(b);
    painter_->fillRect(ToQRect(r), CurrentBrush());
    SelectBrush(saved);
}

void TRpxPainterDevice::DoPattern(const TRpxRect& r, const uint8_t rows[8])
{
    if (!Drawable(r)) return;
    QImage tile(8, 8, QImage::Format_RGB32);
    const QRgb set = Colour(BkColor()).rgb(), clear = Colour(TextColor()).rgb();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) tile.setPixel(x, y, (rows[y] >> (7 - x)) & 1 ? set : clear);
    painter_->save();
    painter_->setBrushOrigin(0, 0);
    painter_->fillRect(ToQRect(r), QBrush(tile));
    painter_->restore();
}

void TRpxPainterDevice::DoImage(const TRpxRect& dest, const TRpxImage& image)
{
    if (!Drawable(dest)) return;
    const QImage q(reinterpret_cast<const uchar*>(image.Pixels.data()), image.Width, image.Height,
                   image.Width * 4, QImage::Format_ARGB32);
    painter_->drawImage(ToQRect(dest), q);
}

TRpxImageDevice::TRpxImageDevice(int width, int height, int ppiX, int ppiY)
    : TRpxPainterDevice(nullptr, {}), image_(std::max(1, width), std::max(1, height), QImage::Format_RGB32)
{
    image_.fill(Qt::white);
    image_.setDotsPerMeterX(static_cast<int>(std::lround(ppiX / 0.0254)));
    image_.setDotsPerMeterY(static_cast<int>(std::lround(ppiY / 0.0254)));
    painter_ = std::make_unique<QPainter>(&image_);
    SetPainter(painter_.get());
    TRpxDeviceInfo info;
    info.LogPixelsX = ppiX;
    info.LogPixelsY = ppiY;
    info.PhysicalWidth = info.HorzRes = width;
    info.PhysicalHeight = info.VertRes = height;
    info.Technology = DT_RASDISPLAY;
    SetInfo(info);
}

TRpxImageDevice::~TRpxImageDevice() = default;

const QImage& TRpxImageDevice::Image()
{
    if (painter_ && painter_->isActive()) painter_->end();
    return image_;
}

std::unique_ptr<TRpxDevice> NewRpxQtMeasuringDevice()
{
    return std::make_unique<TRpxImageDevice>(1, 1);
}
