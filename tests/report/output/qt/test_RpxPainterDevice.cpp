#include "report/output/RpxDraw.h"
#include "report/output/RpxOutput.h"
#include "report/output/qt/RpxPainterDevice.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

int CountColour(const QImage& img, QRgb colour, QRect r = {})
{
    if (r.isNull()) r = img.rect();
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) ++n;
    return n;
}

TRpxLogFont Sans(int height)
{
    TRpxLogFont f;
    f.FaceName = "Arial";
    f.Height = height;
    f.Weight = 400;
    return f;
}

} // namespace

TEST(RpxPainterDevice, FillsShadesAndLinesLandWhereTheOriginPutsThem)
{
    TRpxImageDevice dev(100, 100);
    dev.SetViewportOrg(10, 20);
    dev.FillRect({0, 0, 10, 10}, {rbsSolid, 0x0000FF});   // red in 0x00BBGGRR
    dev.SetBkColor(0xFFFFFF);
    dev.SetTextColor(0);
    ShadeRect(dev, {20, 0, 36, 16}, 1);   // half dark
    dev.SelectPen({rpsSolid, 1, 0xFF0000, rpmCopy});
    dev.MoveTo(0, 50);
    dev.LineTo(30, 50);
    const QImage& img = dev.Image();
    EXPECT_EQ(CountColour(img, qRgb(255, 0, 0), QRect(10, 20, 10, 10)), 100);
    EXPECT_EQ(CountColour(img, qRgb(255, 0, 0)), 100);
    EXPECT_EQ(CountColour(img, qRgb(0, 0, 0), QRect(30, 20, 16, 16)), 128);
    EXPECT_GE(CountColour(img, qRgb(0, 0, 255), QRect(10, 70, 31, 1)), 30);
}

TEST(RpxPainterDevice, TextIsMeasuredAtTheFontsPixelHeightAndAligned)
{
    TRpxImageDevice dev(300, 100);
    dev.SelectFont(Sans(-40));
    const TRpxSize wide = dev.TextExtent("MMMM");
    dev.SelectFont(Sans(-20));
    const TRpxSize narrow = dev.TextExtent("MMMM");
    EXPECT_GT(wide.Cx, narrow.Cx * 3 / 2);
    EXPECT_GT(dev.TextHeight(), 20);
    // Right-aligned text ends at x and moves the current position to its start.
    dev.SetBkMode(TRANSPARENT);
    dev.SetTextAlign(TA_RIGHT | TA_UPDATECP);
    dev.MoveTo(200, 10);
    dev.TextOut(0, 0, "MMMM");
    EXPECT_EQ(dev.CurrentPos().X, 200 - narrow.Cx);
    const QImage& img = dev.Image();
    EXPECT_GT(CountColour(img, qRgb(0, 0, 0), QRect(200 - narrow.Cx, 10, narrow.Cx, 30)), 20);
    EXPECT_EQ(CountColour(img, qRgb(0, 0, 0), QRect(201, 0, 99, 100)), 0);
}

TEST(RpxPainterDevice, EachTextIsDrawnAndMeasuredInTheFontSelectedForIt)
{
    // One device drawing texts in turn in fonts that differ in one property each must give the
    // pixels and sizes that a fresh device gives each text alone.
    auto with = [](auto change) {
        TRpxLogFont f = Sans(-18);
        change(f);
        return f;
    };
    // Each font differs from the one drawn before it in one property only.
    const std::vector<TRpxLogFont> fonts = {
        Sans(-18),
        with([](TRpxLogFont& f) { f.Height = -30; }),
        Sans(-18),
        with([](TRpxLogFont& f) { f.Weight = 700; }),
        Sans(-18),
        with([](TRpxLogFont& f) { f.Italic = 1; }),
        Sans(-18),
        with([](TRpxLogFont& f) { f.Underline = 1; }),
        Sans(-18),
        with([](TRpxLogFont& f) { f.StrikeOut = 1; }),
        Sans(-18),
        with([](TRpxLogFont& f) { f.FaceName = "Courier New"; }),
        Sans(-18),
    };
    const int rowHeight = 40;
    const std::string text = "Attenuation 12 dB";
    TRpxImageDevice together(300, rowHeight * int(fonts.size()));
    together.SetBkMode(TRANSPARENT);
    std::vector<std::array<int, 4>> measured;
    for (size_t i = 0; i < fonts.size(); ++i) {
        together.SelectFont(fonts[i]);
        const TRpxSize size = together.TextExtent(text);
        measured.push_back({size.Cx, size.Cy, together.TextHeight(), together.TextAscent()});
        together.TextOut(4, rowHeight * int(i), text);
    }
    const QImage& all = together.Image();
    for (size_t i = 0; i < fonts.size(); ++i) {
        TRpxImageDevice alone(300, rowHeight);
        alone.SetBkMode(TRANSPARENT);
        alone.SelectFont(fonts[i]);
        const TRpxSize size = alone.TextExtent(text);
        EXPECT_EQ(measured[i], (std::array<int, 4>{size.Cx, size.Cy, alone.TextHeight(), alone.TextAscent()})) << i;
        alone.TextOut(4, 0, text);
        EXPECT_EQ(all.copy(0, rowHeight * int(i), 300, rowHeight), alone.Image()) << i;
    }
}

TEST(RpxPainterDevice, ARecordedPageScalesWithTheZoom)
{
    TRpxOutput out;
    out.SetOutputMode(1);
    out.BeginOutput();   // 96 pixels per inch
    out.Canvas().SetBrush(TRpxBrush{0x000000, rbsSolid});
    out.Canvas().FillRect({96, 96, 192, 192});
    out.EndOutput();
    for (int zoom : {100, 50}) {
        TRpxImageDevice dev(400, 400, 192, 192);
        out.Document->ZoomX = out.Document->ZoomY = zoom;
        out.Document->PlayPage(dev, 1);
        const int side = 192 * zoom / 100;
        const QImage& img = dev.Image();
        EXPECT_EQ(CountColour(img, qRgb(0, 0, 0)), side * side) << zoom;
        EXPECT_EQ(img.pixel(side, side) & 0xFFFFFF, 0u) << zoom;
    }
}

#include "../RecordBytes.h"

#include <climits>

// Damaged documents played onto the painter: shapes whose corners lie at the ends of the int
// range (or are carried there by the zoom) are skipped or clipped, never overflow.
TEST(RpxPainterDeviceDamaged, ShapesAtTheEndsOfTheRangeDrawNothingWrong)
{
    struct Case {
        const char* what;
        TRecordBytes records;
        int zoom;
        int origin = 7;
    };
    auto arc = [](uint8_t kind, int32_t a, int32_t b) {
        TRecordBytes r;
        r.Code(rcArc).U8(kind);
        for (int32_t v : {a, b, b, a}) r.I32(v);   // the box's x, then the radials'
        for (int32_t v : {a, b, a, b}) r.I32(v);   // the same for y
        return r;
    };
    const std::vector<Case> cases = {
        {"arc across the range", arc(0, INT_MIN, INT_MAX), 100},
        {"chord across the range", arc(1, INT_MIN, INT_MAX), 100},
        {"pie from the top end", arc(2, INT_MAX, INT_MIN), 100},
        {"arc squeezed at the bottom end", arc(0, INT_MIN, INT_MIN), 100, 0},
        {"arc from just left of the page to the top end", arc(0, -9, INT_MAX), 100},
        {"arc drawn backwards from the top end", arc(0, INT_MAX, 0), 100, 0},
        {"arc carried out by the zoom", arc(0, -30000, 30000), INT_MAX},
        {"rectangle carried out by the zoom", TRecordBytes().Code(rcRectangle).Rect(-32768, -32768, 32767, 32767), INT_MAX},
        {"ellipse carried out by the zoom", TRecordBytes().Code(rcEllipse).Rect(-32768, -32768, 32767, 32767), INT_MAX},
    };
    for (const auto& c : cases) {
        TRpxRpxFile doc;
        auto bytes = c.records;
        bytes.Code(rcPageEnd);
        const auto b = bytes.Bytes();
        doc.Stream->WriteBuffer(b.data(), int64_t(b.size()));
        doc.Pages.Add(0);
        doc.ZoomX = doc.ZoomY = c.zoom;
        TRpxImageDevice dev(50, 50);
        dev.SetViewportOrg(c.origin, c.origin);
        doc.PlayPage(dev, 1);
        const QImage& img = dev.Image();
        EXPECT_EQ(img.size(), QSize(50, 50)) << c.what;
    }
}

#include "report/output/RpxMemo.h"
#include "report/output/RpxPicture.h"

#include <QBuffer>

namespace {

std::vector<uint8_t> Encoded(const QImage& img, const char* format)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    EXPECT_TRUE(img.save(&buf, format));
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

QImage Gradient(int w, int h, QImage::Format format)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, 128));
    return img.convertToFormat(format);
}

} // namespace

TEST(RpxPictureQt, PicturesWrittenByQtDecodeToTheSamePixels)
{
    for (QImage::Format f : {QImage::Format_RGB32, QImage::Format_RGB888, QImage::Format_Indexed8, QImage::Format_Mono}) {
        const QImage src = Gradient(13, 7, f);
        const auto pic = GraphicFromBytes(Encoded(src, "BMP"));
        ASSERT_NE(pic, nullptr) << f;
        EXPECT_EQ(pic->PictureKind, TRpxPicture::pkBitmap);
        ASSERT_EQ(pic->Width(), 13);
        ASSERT_EQ(pic->Height(), 7);
        const QImage want = src.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 13; ++x)
                ASSERT_EQ(pic->Image.Pixels[size_t(y * 13 + x)] & 0xFFFFFF, want.pixel(x, y) & 0xFFFFFF) << f << " " << x << "," << y;
    }
    const QImage photo = Gradient(32, 16, QImage::Format_RGB32);
    const auto jpeg = GraphicFromBytes(Encoded(photo, "JPG"));
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(jpeg->PictureKind, TRpxPicture::pkJpeg);
    ASSERT_EQ(jpeg->Width(), 32);
    const QRgb got = jpeg->Image.Pixels[8 * 32 + 16];
    EXPECT_NEAR(qRed(got), qRed(photo.pixel(16, 8)), 12);
    EXPECT_NEAR(qGreen(got), qGreen(photo.pixel(16, 8)), 12);
}

TEST(RpxMemoQt, WrapsWithARealFontInsideItsWidth)
{
    RpxMeasuringDeviceFactory = NewRpxQtMeasuringDevice;
    TRpxMemo memo;
    memo.Font.Name = "Arial";
    memo.Font.Size = 10;
    memo.Width = 96;
    memo.Text = "The quick brown fox jumps over the lazy dog near the transmitter site.";
    memo.Layout();
    RpxMeasuringDeviceFactory = nullptr;
    ASSERT_GE(memo.LineCount, 3);
    TRpxImageDevice dev(10, 10);
    dev.SelectFont(memo.Font.LogFont(96));
    std::string joined;
    for (const auto& line : memo.Lines) {
        EXPECT_LE(dev.TextExtent(TrimTrailingSpaces(line)).Cx, 96) << line;
        joined += line;
    }
    EXPECT_EQ(joined, memo.Text);
    EXPECT_EQ(memo.LineHeight, dev.TextHeight());
}

// Text at a small zoom (a whole page on the screen) keeps the shape of its letters: drawn with
// a font a few pixels high it looks like the same text drawn large and scaled down, column by
// column, instead of letters run together from pixels that are either ink or not.
TEST(RpxPainterDevice, SmallTextLooksLikeLargeTextScaledDown)
{
    const std::string text = "Attenuation Transmission";
    for (const int small : {5, 6, 8}) {
        SCOPED_TRACE(small);
        const int scale = 10;
        TRpxImageDevice large(small * static_cast<int>(text.size()) * scale, small * 2 * scale);
        large.SelectFont(Sans(-small * scale));
        large.SetBkMode(TRANSPARENT);
        large.TextOut(0, 0, text);
        const QImage reference = large.Image()
                                     .scaled(large.Image().width() / scale, large.Image().height() / scale,
                                             Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                     .convertToFormat(QImage::Format_Grayscale8);
        TRpxImageDevice tiny(reference.width(), reference.height());
        tiny.SelectFont(Sans(-small));
        tiny.SetBkMode(TRANSPARENT);
        tiny.TextOut(0, 0, text);
        const QImage drawn = tiny.Image().convertToFormat(QImage::Format_Grayscale8);
        // The ink of each column, as the eye takes a letter's shape in; compared as a correlation.
        std::vector<double> a, b;
        for (int x = 0; x < reference.width(); ++x) {
            double ia = 0, ib = 0;
            for (int y = 0; y < reference.height(); ++y) {
                ia += 255 - qGray(reference.pixel(x, y));
                ib += 255 - qGray(drawn.pixel(x, y));
            }
            a.push_back(ia);
            b.push_back(ib);
        }
        auto mean = [](const std::vector<double>& v) {
            double s = 0;
            for (double x : v) s += x;
            return s / static_cast<double>(v.size());
        };
        const double ma = mean(a), mb = mean(b);
        double sab = 0, saa = 0, sbb = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            sab += (a[i] - ma) * (b[i] - mb);
            saa += (a[i] - ma) * (a[i] - ma);
            sbb += (b[i] - mb) * (b[i] - mb);
        }
        const double correlation = sab / std::sqrt(saa * sbb);
        EXPECT_GT(correlation, 0.85);
        EXPECT_NEAR(mb, ma, ma / 4) << "letters drawn far heavier or lighter than the text is";
    }
}

namespace {

// A run-length coded BMP file, 6 x 2 pixels at 96 per inch, with four colours: red, green,
// blue, white (indices 0 .. 3).
std::vector<uint8_t> RunLengthBmp(int bits, const std::vector<uint8_t>& codes)
{
    TByteWriter b;
    b.U16(19778);
    b.U32(uint32_t(54 + 16 + codes.size()));
    b.U32(0);
    b.U32(54 + 16);
    b.U32(40);
    b.I32(6);
    b.I32(2);
    b.U16(1);
    b.U16(uint16_t(bits));
    b.U32(bits == 8 ? 1 : 2);
    b.U32(uint32_t(codes.size()));
    b.I32(3780);
    b.I32(3780);
    b.U32(4);
    b.U32(0);
    for (uint32_t c : {0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFFFFu}) b.U32(c);
    b.Bytes(codes);
    return b.TakeBytes();
}

} // namespace

TEST(RpxPictureQt, RunLengthBitmapsInARecordedReportAreDrawn)
{
    // Bottom row first. RLE8: a run of three reds, three pixels given one by one (green, blue,
    // white; padded to a word), end of row; a run of six blues, end of bitmap. RLE4: a run of
    // three alternating red and green, three nibbles given one by one (white, blue, green), end
    // of row; a run of six whites, end of bitmap.
    const auto rle8 = RunLengthBmp(8, {3, 0, 0, 3, 1, 2, 3, 0, 0, 0, 6, 2, 0, 1});
    const auto rle4 = RunLengthBmp(4, {3, 0x01, 0, 3, 0x32, 0x10, 0, 0, 6, 0x33, 0, 1});
    const QRgb r = qRgb(255, 0, 0), g = qRgb(0, 255, 0), b = qRgb(0, 0, 255), w = qRgb(255, 255, 255);
    struct Case {
        const char* name;
        const std::vector<uint8_t>& file;
        std::array<QRgb, 12> rows;   // top row, then bottom row
    };
    const Case cases[] = {
        {"RLE8", rle8, {b, b, b, b, b, b, r, r, r, g, b, w}},
        {"RLE4", rle4, {w, w, w, w, w, w, r, g, r, w, b, g}},
    };
    // Qt reads the files as these pixels too.
    for (const Case& c : cases) {
        const QImage qt = QImage::fromData(c.file.data(), int(c.file.size()), "BMP");
        ASSERT_EQ(qt.size(), QSize(6, 2)) << c.name;
        for (int i = 0; i < 12; ++i) EXPECT_EQ(qt.pixel(i % 6, i / 6) & 0xFFFFFF, c.rows[size_t(i)] & 0xFFFFFF) << c.name << " " << i;
    }
    // Recorded at 96 pixels per inch, the first at (10, 10), the second at (10, 20); the
    // document is saved and read back, then played.
    TRpxOutput out;
    out.SetOutputMode(1);
    out.BeginOutput();
    for (size_t n = 0; n < 2; ++n) {
        TMemoryStream bmp;
        bmp.WriteBuffer(cases[n].file.data(), int64_t(cases[n].file.size()));
        out.Canvas().DrawBitmap(10, 10 + 10 * int(n), &bmp);
    }
    out.EndOutput();
    TMemoryStream saved;
    out.Document->SaveToStream(saved);
    saved.SetPosition(0);
    TRpxRpxFile document;
    document.LoadFromStream(saved);
    TRpxImageDevice dev(40, 40);
    document.PlayPage(dev, 1);
    const QImage& img = dev.Image();
    for (size_t n = 0; n < 2; ++n)
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(img.pixel(10 + i % 6, 10 + 10 * int(n) + i / 6) & 0xFFFFFF, cases[n].rows[size_t(i)] & 0xFFFFFF)
                << cases[n].name << " " << i;
    EXPECT_EQ(CountColour(img, w), 40 * 40 - 16);   // only the 16 coloured pixels of the pictures
}

namespace {

// A recorded page of text in each way the records draw it: large and small (smoothed) sizes,
// bold, italic, underlined, struck out and turned fonts, text clipped to a rectangle on a
// clear and on an opaque brush, letters outside ASCII, a string drawn twice in one font.
std::shared_ptr<TRpxRpxFile> TextPage()
{
    TRpxOutput out;
    out.SetOutputMode(1);
    out.BeginOutput();
    TRpxCanvas& c = out.Canvas();
    TRpxFont f;
    f.Name = "Arial";
    int y = 10;
    struct Line {
        int Size;
        bool Bold, Italic, Underline, StrikeOut;
        const char* Text;
    };
    const Line lines[] = {
        {12, true, false, false, false, "Transmission line losses, page 1"},
        {9, false, false, false, false, "1-5/8 in. rigid line   100 ft   0.218 dB/100 ft"},
        {9, false, true, true, false, "Café Ørsted: Größe 3½\xe2\x80\x9d, 25 \xe2\x82\xac \xe2\x80\x93 naïve"},
        {5, false, false, false, true, "WAVE AVATAR Tilt 0.75\xc2\xb0 \xc3\x86\xc3\xa6"},
        {20, true, true, false, false, "fi fl ffi AV To"},
        {9, false, false, false, false, "1-5/8 in. rigid line   100 ft   0.218 dB/100 ft"},
    };
    for (const Line& l : lines) {
        f.Size = l.Size;
        f.Bold = l.Bold;
        f.Italic = l.Italic;
        f.Underline = l.Underline;
        f.StrikeOut = l.StrikeOut;
        c.SetFont(f);
        c.TextOut(12, y, l.Text);
        y += l.Size * 2 + 4;
    }
    f = TRpxFont{};
    f.Size = 10;
    c.SetFont(f);
    c.SetBrush(TRpxBrush{0xFFFFFF, rbsClear});
    c.TextRect({20, y, 90, y + 14}, 14, y, "Clipped at the rectangle's right side");
    c.SetBrush(TRpxBrush{0x80FFFF, rbsSolid});
    c.TextRect({100, y, 200, y + 14}, 96, y - 4, "Opaque \xc3\xa9t\xc3\xa9");
    // An opaque cell as wide as its text measures, trailing spaces and all, on a coloured brush.
    c.SetFont(f);
    c.SetBrush(TRpxBrush{0xC0FFC0, rbsSolid});
    c.TextOut(14, y + 20, "AV To 0.218 dB   ");
    c.SetFontAngle(90);
    c.TextOut(260, 200, "Turned a quarter");
    c.SetFontAngle(30);
    c.TextOut(200, 260, "Turned 30\xc2\xb0");
    out.EndOutput();
    return out.Document;
}

QImage Play(TRpxRpxFile& doc, int ppi)
{
    TRpxImageDevice dev(300 * ppi / 96, 300 * ppi / 96, ppi, ppi);
    doc.PlayPage(dev, 1);
    return dev.Image().copy();
}

} // namespace

// A string is shaped once for its width and its drawing, and strings drawn again keep their
// shapes (glyphs and their places): the first drawing and those from kept shapes have every
// pixel of the text measured and drawn by Qt's drawText (no shapes kept).
TEST(RpxPainterDevice, TextDrawnFromItsKeptShapesHasTheSamePixels)
{
    const auto doc = TextPage();
    struct Case {
        int Zoom, Ppi, Capacity;
    } const cases[] = {
        {100, 96, TRpxPainterDevice::kShapedTextCacheSize},
        {50, 96, TRpxPainterDevice::kShapedTextCacheSize},   // small text is smoothed
        {100, 150, TRpxPainterDevice::kShapedTextCacheSize},
        {100, 96, 2},                                        // shapes dropped as others come
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << k.Zoom << ", " << k.Ppi << " ppi, " << k.Capacity << " kept");
        doc->ZoomX = doc->ZoomY = k.Zoom;
        TRpxPainterDevice::SetShapedTextCacheSize(0);
        const QImage shapedAsDrawn = Play(*doc, k.Ppi);
        TRpxPainterDevice::SetShapedTextCacheSize(k.Capacity);
        // Seen once, shaped and kept the second time, drawn from what was kept the third.
        std::vector<QImage> plays;
        for (int i = 0; i < 3; ++i) plays.push_back(Play(*doc, k.Ppi));
        TRpxPainterDevice::SetShapedTextCacheSize(TRpxPainterDevice::kShapedTextCacheSize);
        EXPECT_LT(CountColour(shapedAsDrawn, qRgb(255, 255, 255)), shapedAsDrawn.width() * shapedAsDrawn.height() * 97 / 100)
            << "the page has text";
        for (size_t i = 0; i < plays.size(); ++i) EXPECT_TRUE(plays[i] == shapedAsDrawn) << "drawing " << i + 1;
    }
}

// Widths come from the shapes the text is drawn with; they are the widths Qt's font metrics
// give the same text in the same font at the device's resolution, before the text is drawn,
// when it is drawn for the first time and when it is drawn from kept shapes.
TEST(RpxPainterDevice, TextIsMeasuredAsQtsFontMetricsMeasureIt)
{
    const char* const texts[] = {
        "1-5/8 in. rigid line   100 ft   0.218 dB/100 ft",
        "trailing spaces   ",
        "   leading spaces",
        "AVAT To Ty Wa",   // kerned pairs
        "fi fl ffi",       // ligatures
        "Caf\xc3\xa9 \xc3\x98rsted 3\xc2\xbd\xe2\x80\x9d \xe2\x82\xac",
        " ",
        "",
    };
    struct Font {
        int Height, Weight;
        bool Italic;
    } const fonts[] = {{-12, 400, false}, {-16, 700, false}, {-20, 400, true}, {-6, 400, false}};
    for (int ppi : {96, 150})
        for (const Font& font : fonts) {
            TRpxLogFont f = Sans(font.Height);
            f.Weight = font.Weight;
            f.Italic = font.Italic;
            QImage resolution(1, 1, QImage::Format_RGB32);
            resolution.setDotsPerMeterX(static_cast<int>(std::lround(ppi / 0.0254)));
            resolution.setDotsPerMeterY(static_cast<int>(std::lround(ppi / 0.0254)));
            const QFontMetrics qt(TRpxPainterDevice::ToQFont(f), &resolution);
            TRpxImageDevice dev(400, 60, ppi, ppi);
            dev.SelectFont(f);
            for (const char* text : texts) {
                SCOPED_TRACE(testing::Message() << ppi << " ppi, height " << font.Height << ", \"" << text << "\"");
                const int expected = qt.horizontalAdvance(QString::fromUtf8(text));
                EXPECT_EQ(dev.TextExtent(text).Cx, expected) << "before drawing";
                for (int drawing = 1; drawing <= 3; ++drawing) {
                    dev.TextOut(0, 0, text);
                    EXPECT_EQ(dev.TextExtent(text).Cx, expected) << "after drawing " << drawing;
                }
            }
        }
}

// Every way a text is placed gives the pixels of Qt drawing it by hand: the cell filled as wide
// as Qt's font metrics measure the text and as high as the font's cell (inside the clip), then
// the text drawn with drawText, aligned by that width, turned about the cell's corner. Texts
// left-aligned on their own opaque cell are drawn as they are shaped, the cell filled as they
// go; the others are measured first. With shapes kept, a text is drawn as shaped the first
// time, laid out and kept the second and drawn from what was kept the third.
TEST(RpxPainterDevice, TextOnItsCellHasThePixelsOfQtsDrawText)
{
    struct Font {
        int Height, Weight;
        bool Underline;
        int Escapement;
    } const fonts[] = {
        {-12, 400, false, 0}, {-16, 700, false, 0}, {-14, 400, true, 0}, {-6, 400, false, 0}, {-13, 400, false, 300},
    };
    const char* const texts[] = {
        "1-5/8 in. rigid line   100 ft   0.218 dB/100 ft",
        "AVAT To Ty Wa fi ffi   ",                              // kerned pairs, ligatures, trailing spaces
        "Caf\xc3\xa9 \xc3\x98rsted 3\xc2\xbd \xc2\xb0",          // Latin-1
        "25 \xe2\x82\xac \xe2\x80\x93 \xe2\x80\x9cquoted\xe2\x80\x9d",   // beyond Latin-1
    };
    struct Placing {
        uint16_t Align;
        int BkMode;
        bool Clipped;
    } const placings[] = {
        {TA_LEFT, OPAQUE, false}, {TA_LEFT, TRANSPARENT, false}, {TA_LEFT, OPAQUE, true},
        {TA_RIGHT, OPAQUE, false}, {TA_CENTER, OPAQUE, false}, {TA_CENTER, TRANSPARENT, true},
        {TA_LEFT | TA_BASELINE, OPAQUE, false},
    };
    const TRpxColor background = 0x80FFFF, ink = 0x000080;   // 0x00BBGGRR
    const QColor qtBackground(255, 255, 128), qtInk(128, 0, 0);
    const int rowHeight = 40, width = 480;
    int caseNumber = 0;   // tells each case's texts from the others': each is new when first drawn
    for (const int kept : {0, TRpxPainterDevice::kShapedTextCacheSize}) {
        for (const Font& font : fonts)
            for (const Placing& placing : placings) {
                SCOPED_TRACE(testing::Message() << kept << " kept, height " << font.Height << ", weight " << font.Weight
                                                << ", underline " << font.Underline << ", turned " << font.Escapement
                                                << ", align " << placing.Align << ", mode " << placing.BkMode
                                                << ", clipped " << placing.Clipped);
                TRpxPainterDevice::SetShapedTextCacheSize(kept);
                TRpxLogFont f = Sans(font.Height);
                f.Weight = font.Weight;
                f.Underline = font.Underline;
                f.Escapement = f.Orientation = font.Escapement;
                const int rows = int(std::size(texts));
                ++caseNumber;
                std::vector<std::string> lines;
                for (const char* text : texts) lines.push_back(text + (" " + std::to_string(caseNumber)));
                QImage expected(width, rowHeight * rows, QImage::Format_RGB32);
                expected.fill(Qt::white);
                QPainter p(&expected);
                const QFont qf = TRpxPainterDevice::ToQFont(f);
                const QFontMetrics metrics(qf);
                const int x = placing.Align & TA_RIGHT ? 300 : 20;
                for (int row = 0; row < rows; ++row) {
                    const QString s = QString::fromStdString(lines[size_t(row)]);
                    const int y = row * rowHeight + 14;
                    const TRpxRect clip{x - 60, y + 2, x + 90, y + 11};
                    const int advance = metrics.horizontalAdvance(s);
                    const int left = (placing.Align & TA_CENTER) == TA_CENTER ? x - advance / 2
                                     : (placing.Align & TA_CENTER) == TA_RIGHT ? x - advance
                                                                                : x;
                    const int top = (placing.Align & TA_BASELINE) == TA_BASELINE ? y - metrics.ascent() : y;
                    p.save();
                    if (placing.Clipped) p.setClipRect(QRect(clip.Left, clip.Top, clip.Width(), clip.Height()));
                    if (placing.BkMode == OPAQUE) p.fillRect(QRect(left, top, advance, metrics.height()), qtBackground);
                    p.setPen(qtInk);
                    p.setFont(qf);
                    p.translate(left, top);
                    p.rotate(-font.Escapement / 10.0);
                    p.drawText(QPointF(0, metrics.ascent()), s);
                    p.restore();
                }
                p.end();
                for (int drawing = 1; drawing <= 3; ++drawing) {
                    TRpxImageDevice dev(width, rowHeight * rows);
                    dev.SelectFont(f);
                    dev.SetTextColor(ink);
                    dev.SetBkColor(background);
                    dev.SetBkMode(placing.BkMode);
                    dev.SetTextAlign(placing.Align);
                    for (int row = 0; row < rows; ++row) {
                        const int y = row * rowHeight + 14;
                        const TRpxRect clip{x - 60, y + 2, x + 90, y + 11};
                        if (placing.Clipped) dev.ExtTextOut(x, y, ETO_CLIPPED, &clip, lines[size_t(row)]);
                        else dev.TextOut(x, y, lines[size_t(row)]);
                    }
                    const QImage& drawn = dev.Image();
                    EXPECT_LT(CountColour(drawn, qRgb(255, 255, 255)), width * rowHeight * rows) << "the page has text";
                    for (int row = 0; row < rows; ++row)
                        EXPECT_TRUE(drawn.copy(0, row * rowHeight, width, rowHeight) ==
                                    expected.copy(0, row * rowHeight, width, rowHeight))
                            << "drawing " << drawing << ", \"" << lines[size_t(row)] << "\"";
                }
            }
    }
    TRpxPainterDevice::SetShapedTextCacheSize(TRpxPainterDevice::kShapedTextCacheSize);
}

// A text on its opaque cell leaves the painter's background as it was for what is drawn next:
// the gaps of a dashed line and of a hatched brush stay clear, as on a page with no text.
TEST(RpxPainterDevice, ShapesAfterATextOnItsCellKeepTheirGapsClear)
{
    auto draw = [](bool withText) {
        TRpxImageDevice dev(200, 100);
        dev.SelectFont(Sans(-12));
        dev.SetBkMode(OPAQUE);
        dev.SetBkColor(0x0000FF);   // red cells
        int texts = 0;
        auto text = [&] {
            if (withText) dev.TextOut(4, 14 * texts, "Gaps stay clear after text " + std::to_string(texts));
            ++texts;
        };
        text();
        dev.SelectPen({rpsDash, 1, 0, rpmCopy});
        dev.MoveTo(0, 60);
        dev.LineTo(200, 60);
        text();
        dev.SelectBrush({rbsDiagCross, 0xFF0000});
        dev.Rectangle(10, 64, 90, 98);
        text();
        dev.FillRect({100, 64, 190, 98});
        return dev.Image().copy(0, 56, 200, 44);
    };
    const QImage plain = draw(false), afterText = draw(true);
    EXPECT_GT(CountColour(plain, qRgb(255, 255, 255)), 0) << "there are gaps";
    EXPECT_TRUE(afterText == plain);
}
