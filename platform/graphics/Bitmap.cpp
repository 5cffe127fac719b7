// TBitmap: pixels kept in the class library's row layout; Qt paints on them directly where it
// has the same layout, and on a 32-bit working copy for the indexed formats.
#include "Graphics.h"

#include "platform/runtime/BmpDecoder.h"
#include "platform/runtime/ByteIO.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <unordered_map>

namespace {
// 512 MiB cap on a pixel buffer; Reformat and AssignImage throw EOutOfResources above it before
// changing anything.
constexpr int64_t kMaxBitmapBytes = int64_t(512) << 20;

bool IsIndexed(TPixelFormat f) { return f == pf1bit || f == pf4bit || f == pf8bit; }

// Rows are padded to whole 4-byte words: a width of 5 at 24 bits is 120 bits, or 15 bytes, padded
// to 16.
int64_t StrideFor(int64_t w, int bits) { return ((w * bits + 31) / 32) * 4; }

// pf4bit has no Qt format, so View gives a null image for it and Draw goes through ToImage
// instead.
QImage::Format QtFormat(TPixelFormat f)
{
    switch (f) {
    case pf1bit: return QImage::Format_Mono;
    case pf8bit: return QImage::Format_Indexed8;
    case pf15bit: return QImage::Format_RGB555;
    case pf16bit: return QImage::Format_RGB16;
    // BGR888 and RGB32 match the byte order PutRawIn writes: blue, green, red, then 0xFF for 32
    // bits.
    case pf24bit: return QImage::Format_BGR888;
    case pf32bit:
    case pfDevice: return QImage::Format_RGB32;
    case pf4bit: break;
    }
    return QImage::Format_Invalid;
}

std::vector<TColor> DefaultPalette(TPixelFormat f)
{
    static const std::vector<TColor> vga = {clBlack, clMaroon, clGreen,  clOlive, clNavy, clPurple,
                                            clTeal,  clGray,   clSilver, clRed,   clLime, clYellow,
                                            clBlue,  clFuchsia, clAqua,  clWhite};
    // For 8 bits: the 16 colours, 216 cube entries, then 24 greys from 10 to 240, for 256 in all.
    if (f == pf1bit) return {clBlack, clWhite};
    if (f == pf4bit) return vga;
    // The 16 standard colours, a 6 x 6 x 6 cube and a grey ramp.
    std::vector<TColor> p = vga;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) p.push_back(RGB(r * 51, g * 51, b * 51));
    for (int i = 1; p.size() < 256; ++i) p.push_back(RGB(i * 10, i * 10, i * 10));
    return p;
}

// Widen a 5- or 6-bit channel by repeating its top bits: 31 gives 248 | 7 = 255 and 0 stays 0, so
// full scale maps to full scale.
int Expand5(int v) { return (v << 3) | (v >> 2); }
int Expand6(int v) { return (v << 2) | (v >> 4); }

// For indexed formats the value is the palette index; for the others it is a TColor. In 1-bit rows
// the leftmost pixel is the high bit, and in 4-bit rows it is the high nibble.
uint32_t RawIn(const uint8_t* bits, int64_t stride, TPixelFormat f, int x, int y)
{
    const uint8_t* row = bits + y * stride;
    switch (f) {
    case pf1bit: return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    case pf4bit: return (x & 1) ? (row[x >> 1] & 0x0Fu) : (row[x >> 1] >> 4);
    case pf8bit: return row[x];
    case pf15bit: {
        // The 15-bit layout is x RRRRR GGGGG BBBBB, little-endian.
        const int v = LoadLE16(row + 2 * x);
        return static_cast<uint32_t>(RGB(Expand5((v >> 10) & 31), Expand5((v >> 5) & 31), Expand5(v & 31)));
    }
    case pf16bit: {
        const int v = LoadLE16(row + 2 * x);
        return static_cast<uint32_t>(RGB(Expand5((v >> 11) & 31), Expand6((v >> 5) & 63), Expand5(v & 31)));
    }
    case pf24bit: return static_cast<uint32_t>(RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]));
    case pf32bit:
    case pfDevice: return static_cast<uint32_t>(RGB(row[4 * x + 2], row[4 * x + 1], row[4 * x]));
    }
    return 0;
}

void PutRawIn(uint8_t* bits, int64_t stride, TPixelFormat f, int x, int y, uint32_t v)
{
    uint8_t* row = bits + y * stride;
    // The channels matter only for the colour formats; indexed formats store v itself as the
    // index.
    const int r = GetRValue(static_cast<TColor>(v)), g = GetGValue(static_cast<TColor>(v)),
              b = GetBValue(static_cast<TColor>(v));
    switch (f) {
    case pf1bit: {
        const uint8_t mask = static_cast<uint8_t>(0x80u >> (x & 7));
        row[x >> 3] = static_cast<uint8_t>((v & 1) ? (row[x >> 3] | mask) : (row[x >> 3] & ~mask));
        break;
    }
    case pf4bit:
        if (x & 1)
            row[x >> 1] = static_cast<uint8_t>((row[x >> 1] & 0xF0) | (v & 0x0F));
        else
            row[x >> 1] = static_cast<uint8_t>((row[x >> 1] & 0x0F) | ((v & 0x0F) << 4));
        break;
    case pf8bit: row[x] = static_cast<uint8_t>(v); break;
    case pf15bit: {
        // The 5-bit store drops each channel's low 3 bits, so a round trip loses precision: 100 is
        // stored as 12 and read back as 96 | 3 = 99.
        const int w = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
        StoreLE16(row + 2 * x, static_cast<uint16_t>(w));
        break;
    }
    case pf16bit: {
        const int w = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
        StoreLE16(row + 2 * x, static_cast<uint16_t>(w));
        break;
    }
    case pf24bit:
        row[3 * x] = static_cast<uint8_t>(b);
        row[3 * x + 1] = static_cast<uint8_t>(g);
        row[3 * x + 2] = static_cast<uint8_t>(r);
        break;
    case pf32bit:
    case pfDevice:
        row[4 * x] = static_cast<uint8_t>(b);
        row[4 * x + 1] = static_cast<uint8_t>(g);
        row[4 * x + 2] = static_cast<uint8_t>(r);
        row[4 * x + 3] = 0xFF;  // what Qt's 32-bit painting leaves there
        break;
    }
}

// Nearest palette entry by squared distance (the first of equals), remembered per colour.
class NearestIndex {
public:
    // Only a reference to the palette is kept, so the palette must outlive this object and stay
    // unchanged while it is used.
    explicit NearestIndex(const std::vector<TColor>& palette) : palette_(palette) {}
    uint32_t operator()(TColor c)
    {
        // Only the low 24 bits count, both as cache key and in the distance.
        c &= 0xFFFFFF;
        if (auto it = cache_.find(c); it != cache_.end()) return it->second;
        uint32_t best = 0;
        // An empty palette gives index 0.
        int bestDist = INT32_MAX;
        for (size_t i = 0; i < palette_.size(); ++i) {
            const TColor p = palette_[i];
            const int dr = GetRValue(p) - GetRValue(c), dg = GetGValue(p) - GetGValue(c),
                      db = GetBValue(p) - GetBValue(c);
            const int d = dr * dr + dg * dg + db * db;
            // The strict comparison keeps the first of equally near entries, and an exact match
            // stops the search.
            if (d < bestDist) {
                bestDist = d;
                best = static_cast<uint32_t>(i);
                if (d == 0) break;
            }
        }
        cache_.emplace(c, best);
        return best;
    }

private:
    const std::vector<TColor>& palette_;
    std::unordered_map<TColor, uint32_t> cache_;
};

// A decoded bitmap as Qt's image: two colours as a 1-bit image and up to 256 as an 8-bit one,
// both with the file's colour table; more bits as 32-bit pixels, with alpha when the file has
// an alpha mask.
QImage DibToImage(const TDibImage& dib)
{
    // Indices hold one byte per pixel, Width per row; a 1-bit image gets each index's low bit and
    // an 8-bit one gets the row copied.
    if (!dib.Indices.empty()) {
        QImage img(dib.Width, dib.Height, dib.Header.Bits == 1 ? QImage::Format_Mono : QImage::Format_Indexed8);
        QList<QRgb> table(dib.Palette.begin(), dib.Palette.end());
        img.setColorTable(table);
        for (int y = 0; y < dib.Height; ++y) {
            const uint8_t* in = dib.Indices.data() + static_cast<size_t>(y) * static_cast<size_t>(dib.Width);
            if (dib.Header.Bits == 1) {
                for (int x = 0; x < dib.Width; ++x) img.setPixel(x, y, in[x] & 1u);
            } else {
                std::copy(in, in + dib.Width, img.scanLine(y));
            }
        }
        return img;
    }
    // A nonzero fourth mask (alpha) selects ARGB32 so the file's alpha survives.
    QImage img(dib.Width, dib.Height, dib.Header.Masks[3] ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < dib.Height; ++y)
        std::copy_n(dib.Pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(dib.Width), dib.Width,
                    reinterpret_cast<QRgb*>(img.scanLine(y)));
    return img;
}

TPixelFormat FormatForBits(int bits, bool is565)
{
    switch (bits) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 16: return is565 ? pf16bit : pf15bit;
    case 24: return pf24bit;
    case 32: return pf32bit;
    // Any other count, such as 2, ends up 24-bit.
    default: return pf24bit;
    }
}

// A bitmap that cannot be read: the one message, with what was wrong after it.
[[noreturn]] void NotValid(const std::string& why)
{
    throw EInvalidGraphic("Bitmap image is not valid: " + why);
}
} // namespace

// pf15bit takes 16 bits a pixel like pf16bit; only the field layout differs.
int PixelFormatBits(TPixelFormat f)
{
    switch (f) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf15bit:
    case pf16bit: return 16;
    case pf24bit: return 24;
    case pf32bit:
    case pfDevice: return 32;
    }
    return 32;
}

// The canvas of a bitmap paints on the bitmap's pixels (or their working copy) and hands them
// back whenever the bitmap needs them.
class TBitmapCanvas : public TCanvas {
public:
    // The bitmap owns this canvas, and the canvas holds the bitmap only by reference.
    explicit TBitmapCanvas(TBitmap& bitmap) : bitmap_(bitmap) {}
    ~TBitmapCanvas() override { Release(); }

    // Ends drawing and hands what was drawn back to the bitmap's pixels. Until then the
    // drawing is the canvas's, so a reader of the bitmap (const or not) has the canvas hand
    // it back first.
    void HandBack()
    {
        Release();
        // Where releasing the painter did not already hand the drawing back, PaintDone does it
        // here.
        if (!bitmap_.paint_.isNull()) bitmap_.PaintDone();
    }

    TColor Pixels(int x, int y) override
    {
        // Outside the bitmap the answer is -1.
        if (x < 0 || y < 0 || x >= bitmap_.Width() || y >= bitmap_.Height()) return -1;
        // While a painter is active, the answer comes from the image being drawn, which is not yet
        // in the pixels.
        if (HasPainter()) return FromQRgb(bitmap_.paint_.pixel(x, y));
        return bitmap_.PixelAt(x, y);
    }

protected:
    QPaintDevice* AcquireDevice() override { return bitmap_.PaintTarget(); }
    void DeviceReleased() override { bitmap_.PaintDone(); }
    QImage* ReadableImage() override
    {
        if (!Painter()) return nullptr;
        return &bitmap_.paint_;
    }
    TRect DeviceBounds() override { return Rect(0, 0, bitmap_.Width(), bitmap_.Height()); }

private:
    TBitmap& bitmap_;
};

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height, TPixelFormat format)
{
    px_.Format = format;
    Reformat(width, height, format);
}

TBitmap::~TBitmap()
{
    // The handler is dropped first: destroying the canvas can hand drawing back and call Changed,
    // and no handler should run then.
    OnChange = nullptr;
    canvas_.reset();
}

TCanvas& TBitmap::Canvas()
{
    // Made on first use; later calls return the same canvas.
    if (!canvas_) canvas_ = std::make_unique<TBitmapCanvas>(*this);
    return *canvas_;
}

void TBitmap::Flush() const
{
    // Every reader calls this so drawing still held by the canvas reaches px_ before it is read.
    if (canvas_) canvas_->HandBack();
}

QImage TBitmap::View()
{
    const QImage::Format qf = QtFormat(px_.Format);
    if (Empty() || qf == QImage::Format_Invalid) return QImage();
    // The image wraps px_.Bits without copying, so it draws straight into the pixels and is valid
    // only until Bits is reallocated.
    QImage img(px_.Bits.data(), px_.Width, px_.Height, px_.Stride, qf);
    if (IsIndexed(px_.Format)) {
        QList<QRgb> table;
        for (TColor c : px_.Palette) table.push_back(qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
        while (table.size() < (1 << PixelFormatBits(px_.Format))) table.push_back(qRgb(0, 0, 0));
        img.setColorTable(table);
    }
    return img;
}

QImage* TBitmap::PaintTarget()
{
    if (Empty()) return nullptr;
    if (paint_.isNull()) {
        // Indexed formats are painted on a 32-bit copy holding their palette colours; the others
        // are painted on the pixels themselves through View.
        paintIsWork_ = IsIndexed(px_.Format);
        if (paintIsWork_) {
            paint_ = QImage(px_.Width, px_.Height, QImage::Format_RGB32);
            for (int y = 0; y < px_.Height; ++y) {
                auto* line = reinterpret_cast<QRgb*>(paint_.scanLine(y));
                for (int x = 0; x < px_.Width; ++x) {
                    const TColor c = PixelAt(x, y);
                    line[x] = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
                }
            }
        } else {
            paint_ = View();
        }
    }
    return &paint_;
}

void TBitmap::PaintDone()
{
    if (paintIsWork_ && !paint_.isNull()) {
        // Pixels whose colour is still their palette colour keep their index, so that
        // palettes with repeated colours survive drawing.
        NearestIndex nearest(px_.Palette);
        for (int y = 0; y < px_.Height; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(paint_.constScanLine(y));
            for (int x = 0; x < px_.Width; ++x) {
                const TColor c = FromQRgb(line[x]);
                // If entries 3 and 7 are both red, an untouched pixel with index 7 reads red and
                // so keeps 7; only a changed pixel is re-encoded, to 3.
                if (PixelAt(x, y) != c) PutRaw(x, y, nearest(c));
            }
        }
    }
    paint_ = QImage();
    paintIsWork_ = false;
    Changed();
}

uint32_t TBitmap::RawAt(int x, int y) const { return RawIn(px_.Bits.data(), px_.Stride, px_.Format, x, y); }

void TBitmap::PutRaw(int x, int y, uint32_t v) { PutRawIn(px_.Bits.data(), px_.Stride, px_.Format, x, y, v); }

TColor TBitmap::PixelAt(int x, int y) const
{
    const uint32_t raw = RawAt(x, y);
    if (!IsIndexed(px_.Format)) return static_cast<TColor>(raw);
    // An index past the palette reads as black.
    return raw < px_.Palette.size() ? px_.Palette[raw] : clBlack;
}

uint32_t TBitmap::Encode(TColor rgb) const
{
    if (!IsIndexed(px_.Format)) return static_cast<uint32_t>(rgb & 0xFFFFFF);
    return NearestIndex(px_.Palette)(rgb);
}

void TBitmap::Reformat(int w, int h, TPixelFormat f)
{
    w = std::max(0, w);
    h = std::max(0, h);
    const int bits = PixelFormatBits(f);
    const int64_t stride = StrideFor(w, bits);
    // The check comes before any member changes, so a size that is too large throws with the
    // bitmap untouched.
    if (stride * h > kMaxBitmapBytes) throw EOutOfResources("Out of system resources");

    const std::vector<uint8_t> oldBits = std::move(px_.Bits);
    const std::vector<TColor> oldPalette = px_.Palette;
    const TPixelFormat oldFormat = px_.Format;
    const int oldW = px_.Width, oldH = px_.Height;
    const int64_t oldStride = px_.Stride;

    // A palette that is missing or too large for the depth is replaced by the default one: 256
    // entries going to pf4bit become the 16 colours. Smaller palettes are kept.
    if (IsIndexed(f) && (px_.Palette.empty() || px_.Palette.size() > (1u << bits))) px_.Palette = DefaultPalette(f);
    px_.Format = f;
    px_.Width = w;
    px_.Height = h;
    px_.Stride = static_cast<int>(stride);
    px_.Bits.assign(static_cast<size_t>(stride * h), 0);
    // A zero width or height gives an empty buffer.
    if (px_.Bits.empty()) return;  // no pixels to fill or keep

    NearestIndex nearest(px_.Palette);
    auto encode = [&](TColor c) { return IsIndexed(f) ? nearest(c) : static_cast<uint32_t>(c & 0xFFFFFF); };
    // New areas get the canvas brush colour, or white before a canvas exists, encoded for the new
    // format.
    const uint32_t fill = encode(ColorToRGB(canvas_ ? canvas_->Brush.Color : clWhite));
    // With the same format and palette, old raw values are valid as they are and need no
    // conversion.
    const bool same = oldFormat == f && oldPalette == px_.Palette;
    // One row of the fill colour, copied into every row before the old pixels go in: a new
    // bitmap is filled a row at a time, not a pixel at a time.
    std::vector<uint8_t> fillRow(static_cast<size_t>(stride), 0);
    for (int x = 0; x < w; ++x) PutRawIn(fillRow.data(), stride, f, x, 0, fill);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = px_.Bits.data() + y * stride;
        // Whole rows are copied only when the width is unchanged. Otherwise old pixels are copied
        // over the fill row one by one, so a wider bitmap keeps the fill on its right. Rows past
        // the old height keep only the fill.
        if (same && y < oldH && w == oldW) {
            std::memcpy(row, oldBits.data() + y * oldStride, static_cast<size_t>(stride));
            continue;
        }
        std::memcpy(row, fillRow.data(), static_cast<size_t>(stride));
        if (y >= oldH) continue;
        for (int x = 0; x < std::min(w, oldW); ++x) {
            const uint32_t raw = RawIn(oldBits.data(), oldStride, oldFormat, x, y);
            uint32_t v = raw;
            if (!same) {
                TColor c = static_cast<TColor>(raw);
                // An old index becomes its old palette colour (black if past the palette) before
                // it is encoded for the new format.
                if (IsIndexed(oldFormat)) c = raw < oldPalette.size() ? oldPalette[raw] : clBlack;
                v = encode(c);
            }
            // Here y is 0 because row already points at the target row.
            PutRawIn(row, stride, f, x, 0, v);
        }
    }
}

void TBitmap::SetSize(int w, int h)
{
    // An unchanged size returns without calling Changed.
    if (w == px_.Width && h == px_.Height) return;
    // Drawing is handed back first so Reformat keeps it with the old pixels.
    Flush();
    Reformat(w, h, px_.Format);
    Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat f)
{
    if (f == px_.Format) return;
    Flush();
    Reformat(px_.Width, px_.Height, f);
    Changed();
}

void TBitmap::SetPalette(std::vector<TColor> palette)
{
    Flush();
    // An indexed palette is cut to 2^bits entries. Pixels keep their indices, so they take on the
    // new colours.
    if (IsIndexed(px_.Format) && palette.size() > (1u << PixelFormatBits(px_.Format)))
        palette.resize(1u << PixelFormatBits(px_.Format));
    for (TColor& c : palette) c = ColorToRGB(c);
    px_.Palette = std::move(palette);
    Changed();
}

size_t TBitmap::RowOffset(int row) const
{
    Flush();
    // An index outside 0..Height-1 throws; the flush ensures the caller reads or writes the drawn
    // pixels.
    if (row < 0 || row >= px_.Height) throw EInvalidGraphicOperation("Scan line index out of range");
    return static_cast<size_t>(row) * static_cast<size_t>(px_.Stride);
}

uint8_t* TBitmap::ScanLine(int row) { return px_.Bits.data() + RowOffset(row); }

const uint8_t* TBitmap::ScanLine(int row) const { return px_.Bits.data() + RowOffset(row); }

TColor TBitmap::TransparentColor() const
{
    // A set colour wins. Otherwise the bottom-left pixel is used (memory rows run top down), and
    // an empty bitmap gives clDefault.
    if (px_.TransparentColor != clDefault) return ColorToRGB(px_.TransparentColor);
    if (Empty()) return clDefault;
    Flush();
    return PixelAt(0, px_.Height - 1);
}

QImage TBitmap::ToImage() const
{
    Flush();
    if (Empty()) return QImage();
    const bool transparent = Transparent();
    const TColor see = transparent ? TransparentColor() : clDefault;
    // Pixels equal to the transparent colour get alpha 0; all others are opaque.
    const auto rgba = [see](TColor c) { return qRgba(GetRValue(c), GetGValue(c), GetBValue(c), c == see ? 0 : 255); };
    QImage out(px_.Width, px_.Height, transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (IsIndexed(px_.Format)) {
        // Each palette entry converted once (indexes past the palette are black), then the
        // rows by table.
        std::array<QRgb, 256> table;
        // Any index past the palette reads black, through the table's default entries.
        table.fill(rgba(clBlack));
        for (size_t i = 0; i < px_.Palette.size() && i < table.size(); ++i) table[i] = rgba(px_.Palette[i]);
        for (int y = 0; y < px_.Height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
            const uint8_t* row = px_.Bits.data() + y * px_.Stride;
            // 8-bit rows index the table directly by byte; 1- and 4-bit rows unpack each index
            // through RawIn.
            if (px_.Format == pf8bit) {
                for (int x = 0; x < px_.Width; ++x) line[x] = table[row[x]];
            } else {
                for (int x = 0; x < px_.Width; ++x) line[x] = table[RawIn(px_.Bits.data(), px_.Stride, px_.Format, x, y)];
            }
        }
        return out;
    }
    for (int y = 0; y < px_.Height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < px_.Width; ++x) line[x] = rgba(PixelAt(x, y));
    }
    return out;
}

void TBitmap::AssignImage(const QImage& source)
{
    Flush();
    QImage img = source;
    TPixelFormat f = pf24bit;
    std::vector<TColor> palette;
    if (img.format() == QImage::Format_Mono || img.format() == QImage::Format_MonoLSB ||
        img.format() == QImage::Format_Indexed8) {
        // Mono sources keep 1 bit but are read as Indexed8 like the rest, one index byte a pixel.
        f = img.depth() == 1 ? pf1bit : pf8bit;
        img = img.convertToFormat(QImage::Format_Indexed8);
        for (QRgb c : img.colorTable()) palette.push_back(FromQRgb(c));
        // A source without a colour table gets the default palette.
        if (palette.empty()) palette = DefaultPalette(f);
    } else {
        // A source with alpha becomes pf32bit, else pf24bit; either way it is read as RGB32.
        if (img.hasAlphaChannel()) f = pf32bit;
        img = img.convertToFormat(QImage::Format_RGB32);
    }
    const int64_t stride = StrideFor(img.width(), PixelFormatBits(f));
    // As in Reformat, an oversized image throws before px_ changes.
    if (stride * img.height() > kMaxBitmapBytes) throw EOutOfResources("Out of system resources");
    px_.Format = f;
    px_.Width = img.width();
    px_.Height = img.height();
    px_.Stride = static_cast<int>(stride);
    px_.Palette = std::move(palette);
    px_.Bits.assign(static_cast<size_t>(stride * px_.Height), 0);
    for (int y = 0; y < px_.Height; ++y) {
        const uchar* line = img.constScanLine(y);
        for (int x = 0; x < px_.Width; ++x) {
            if (IsIndexed(f)) {
                const uint32_t idx = line[x];
                // An index past the palette is stored as 0.
                PutRaw(x, y, idx < px_.Palette.size() ? idx : 0);
            } else {
                PutRaw(x, y, static_cast<uint32_t>(FromQRgb(reinterpret_cast<const QRgb*>(line)[x])));
            }
        }
    }
    Changed();
}

void TBitmap::Draw(TCanvas& canvas, const TRect& rect)
{
    Flush();
    if (Empty()) return;
    // Opaque bitmaps draw straight from View. A transparent one needs alpha and pf4bit has no Qt
    // view, so those two go through ToImage.
    if (!Transparent() && px_.Format != pf4bit) {
        const QImage view = View();
        canvas.DrawImage(rect, view, view.rect());
    } else {
        const QImage img = ToImage();
        canvas.DrawImage(rect, img, img.rect());
    }
}

void TBitmap::Assign(const TBitmap& source)
{
    // Assigning to itself is a no-op.
    if (&source == this) return;
    // Both sides flush: the source's drawing has to be in its pixels before they are copied, and
    // this bitmap's drawing has to end before it is overwritten.
    source.Flush();
    Flush();
    px_ = source.px_;
    SetTransparent(source.Transparent());
    Changed();
}

void TBitmap::Assign(TGraphic& source)
{
    // A bitmap is copied directly; any other graphic does the assignment itself through its
    // AssignTo.
    if (auto* b = dynamic_cast<TBitmap*>(&source))
        Assign(*b);
    else
        source.AssignTo(*this);
}

void TBitmap::AssignTo(TBitmap& dest) { dest.Assign(*this); }

// --- Windows BMP ------------------------------------------------------------------------------

void TBitmap::SaveToStream(TStream& stream)
{
    Flush();
    const int bits = PixelFormatBits(px_.Format);
    // Indexed formats write all 2^bits palette entries, 4 bytes each, and pf16bit adds three
    // 4-byte masks. For 8 bits the pixels start at 14 + 40 + 1024 = 1078.
    const int entries = IsIndexed(px_.Format) ? 1 << bits : 0;
    const int masks = px_.Format == pf16bit ? 12 : 0;
    const uint32_t offBits = 14 + 40 + masks + entries * 4;
    // The buffer is already padded to 4-byte rows, so its size is the image size.
    const uint32_t imageSize = static_cast<uint32_t>(px_.Bits.size());
    TMemoryStream m;
    // BITMAPFILEHEADER
    m.WriteU8('B');
    m.WriteU8('M');
    m.WriteU32(offBits + imageSize);  // bfSize
    m.WriteU16(0);                    // bfReserved1
    m.WriteU16(0);                    // bfReserved2
    m.WriteU32(offBits);              // bfOffBits
    // BITMAPINFOHEADER
    m.WriteU32(40);                            // biSize
    m.WriteI32(px_.Width);                        // biWidth
    m.WriteI32(px_.Height);                       // biHeight: positive, rows bottom up
    m.WriteU16(1);                             // biPlanes
    m.WriteU16(static_cast<uint16_t>(bits));   // biBitCount
    // pf15bit is written as plain 16-bit BI_RGB, which the BMP format reads as 5-5-5.
    m.WriteU32(px_.Format == pf16bit ? 3 : 0);    // biCompression: BI_BITFIELDS or BI_RGB
    m.WriteU32(imageSize);                     // biSizeImage
    m.WriteI32(3780);                          // biXPelsPerMeter (96 per inch)
    m.WriteI32(3780);                          // biYPelsPerMeter
    m.WriteU32(0);                             // biClrUsed: all 2^bits
    m.WriteU32(0);                             // biClrImportant
    if (masks) {
        m.WriteU32(0xF800);
        m.WriteU32(0x07E0);
        m.WriteU32(0x001F);
    }
    for (int i = 0; i < entries; ++i) {
        const TColor c = i < static_cast<int>(px_.Palette.size()) ? px_.Palette[i] : clBlack;
        m.WriteU8(static_cast<uint8_t>(GetBValue(c)));
        m.WriteU8(static_cast<uint8_t>(GetGValue(c)));
        m.WriteU8(static_cast<uint8_t>(GetRValue(c)));
        m.WriteU8(0);
    }
    // Memory rows run top down and a positive height means bottom up, so the last row is written
    // first.
    for (int y = px_.Height - 1; y >= 0; --y) m.WriteBuffer(px_.Bits.data() + static_cast<int64_t>(y) * px_.Stride, px_.Stride);
    // The file is built in memory and written to the stream in one call.
    stream.WriteBuffer(m.Memory(), m.Size());
}

void TBitmap::LoadFromStream(TStream& stream)
{
    const int64_t available = stream.Size() - stream.Position();
    // 26 bytes is the 14-byte file header plus the smallest (12-byte) info header.
    if (available < 26) NotValid("cut short at " + std::to_string(available) + " bytes");
    QByteArray data(14, '\0');
    stream.ReadBuffer(data.data(), 14);
    if (data[0] != 'B' || data[1] != 'M') NotValid("no \"BM\" at its start");
    const uint32_t fileSize = LoadLE32(reinterpret_cast<const uint8_t*>(data.constData()) + 2);
    // A stream may hold more after the bitmap (resources): read only the bitmap when its size is
    // believable, else the rest of the stream.
    const int64_t rest = (fileSize >= 26 && fileSize <= available) ? fileSize - 14 : available - 14;
    data.resize(14 + rest);
    stream.ReadBuffer(data.data() + 14, rest);

    // Header fields a short file lacks make it invalid, never zeros.
    auto u16 = [&](size_t at) {
        TByteReader r(data.constData(), static_cast<size_t>(data.size()));
        r.Seek(at);
        return r.U16();
    };
    auto u32 = [&](size_t at) {
        TByteReader r(data.constData(), static_cast<size_t>(data.size()));
        r.Seek(at);
        return r.U32();
    };
    int bits = 0;
    bool is565 = false;
    try {
        const uint32_t headerSize = u32(14);
        // A 12-byte core header has its bit count at offset 24 and larger headers at 28, each
        // counted from the file start.
        bits = headerSize == 12 ? u16(24) : u16(28);
        // The 5-6-5 case is compression 3 with a green mask of 0x07E0 right after the 40-byte
        // header's red mask.
        is565 = headerSize >= 40 && u32(30) == 3 && u32(14 + 40 + 4) == 0x07E0;

        // Uncompressed pixels must all be there: Qt's reader would make up missing rows, and a
        // header claiming a large picture would have it allocate that picture for a few bytes.
        const uint32_t compression = headerSize == 12 ? 0 : u32(30);
        // Only uncompressed and bit-field pixels (0, 3, 6) are checked here; run-length data is
        // left to the decoder.
        if (compression == 0 || compression == 3 || compression == 6) {
            const int64_t width = headerSize == 12 ? int64_t(u16(18)) : int64_t(int32_t(u32(18)));
            // The core header's height is a signed 16-bit value, and a negative height (rows top
            // down) still counts its rows by their absolute value.
            const int64_t height = headerSize == 12 ? int64_t(int16_t(u16(20))) : int64_t(int32_t(u32(22)));
            const uint64_t rows = static_cast<uint64_t>(height < 0 ? -height : height);
            const uint64_t offBits = u32(10);
            if (width <= 0 || rows == 0) NotValid("no pixels (" + std::to_string(width) + " x " + std::to_string(height) + ")");
            if (bits <= 0 || bits > 32) NotValid(std::to_string(bits) + " bits a pixel are not supported");
            if (offBits < 14 + uint64_t(headerSize)) NotValid("pixels at offset " + std::to_string(offBits) + ", inside the headers");
            // Sizes in unsigned 64 bits (at most 2^31 x 32 bits a row), and the row count checked
            // against what the stream holds before it multiplies anything.
            const uint64_t stride = (uint64_t(width) * uint64_t(bits) + 31) / 32 * 4;
            // Width 5 at 24 bits gives a stride of 16 but a last row of only 15 bytes.
            const uint64_t lastRow = (uint64_t(width) * uint64_t(bits) + 7) / 8;  // may lack its padding
            const uint64_t limit = static_cast<uint64_t>(available);
            // Comparing rows - 1 with the room divided by the stride avoids multiplying huge
            // values. The stride is nonzero here because width and bits were checked above.
            if (offBits > limit || rows - 1 > (limit - offBits) / stride)
                NotValid(std::to_string(rows) + " rows of " + std::to_string(stride) + " bytes from offset " +
                         std::to_string(offBits) + " do not fit in " + std::to_string(limit) + " bytes");
            const uint64_t need = offBits + stride * (rows - 1) + lastRow;
            // A file size field that is too small: the pixels may still follow in the stream.
            if (need > uint64_t(data.size()) && need <= limit) {
                const int64_t had = data.size();
                data.resize(static_cast<qsizetype>(need));
                stream.ReadBuffer(data.data() + had, static_cast<int64_t>(need) - had);
            }
            if (need > uint64_t(data.size()))
                NotValid("pixels cut short (" + std::to_string(need) + " bytes wanted, " + std::to_string(data.size()) + " there)");
        }
    } catch (const EReadError& e) {
        // A header read past the data (TByteReader throws EReadError) becomes the invalid-bitmap
        // message.
        NotValid(e.Message());
    }

    const auto bytes = std::span(reinterpret_cast<const uint8_t*>(data.constData()), static_cast<size_t>(data.size()));
    const uint32_t offBits = LoadLE32(bytes.data() + 10);
    TDibOptions o;
    // The decoder gets the bytes after the file header, so the offset is made relative to them.
    o.BitsOffset = offBits > 14 ? offBits - 14 : 0;
    // This matches the unpadded last row allowed in the size check above.
    o.LastRowPadded = false;
    TDibImage dib;
    std::string why;
    if (!DecodeDib(bytes.subspan(14), dib, o, &why)) NotValid(why);
    AssignImage(DibToImage(dib));
    // The decoded image sets only an indexed or 24/32-bit format; this puts back the file's own
    // depth. A 4-bit file is decoded as 8-bit and then reformatted to pf4bit, keeping its palette
    // when it has at most 16 entries.
    SetPixelFormat(FormatForBits(bits, is565));
}
