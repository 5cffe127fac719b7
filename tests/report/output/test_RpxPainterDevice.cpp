/*
 * Draws onto TRpxImageDevice, an in-memory painter, and checks the result by reading pixels back
 * from Image(), mostly by counting pixels of one colour inside a rectangle with CountColour. The
 * device tests cover the viewport origin, shading, pens, text measuring and alignment, switching
 * fonts, playing recorded pages at a zoom, playing damaged records at the ends of the int range,
 * and small text. Further tests decode Qt-encoded BMP and JPEG bytes with GraphicFromBytes, wrap a
 * memo with Qt font measuring, print recorded reports into a PDF through TRpxPlatformPrintDevice,
 * and map device-mode flags to a printer page format with RpxPageFormat.
 */
#include "report/output/RpxDraw.h"
#include "report/output/RpxOutput.h"
#include "report/output/qt/RpxPainterDevice.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

// Counts the pixels of r whose red, green and blue equal colour's. Alpha is masked off on both
// sides, so an opaque image pixel matches a qRgb value. Both edges are inclusive: QRect(10, 20,
// 10, 10) spans x 10..19 and y 20..29, which is 100 pixels at most.
int CountColour(const QImage& img, QRgb colour, QRect r = {})
{
    // A default QRect is null, so leaving r out counts the whole image. A rectangle of zero width
    // and zero height is also null, so it likewise counts the whole image rather than nothing.
    if (r.isNull()) r = img.rect();
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) ++n;
    return n;
}

// Builds a plain Arial log font of the given height at weight 400. The other fields keep
// TRpxLogFont's defaults, so a test that changes one field differs from this font in that field
// alone.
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
    // Origin (10, 20) shifts every logical coordinate that follows, so logical (0, 0) lands on
    // image pixel (10, 20).
    dev.SetViewportOrg(10, 20);
    // The 10x10 fill lands on image x 10..19, y 20..29. The first check counts 100 red pixels
    // there, and the second finds no red anywhere else in the image.
    dev.FillRect({0, 0, 10, 10}, {rbsSolid, 0x0000FF});   // red in 0x00BBGGRR
    dev.SetBkColor(0xFFFFFF);
    dev.SetTextColor(0);
    // The text and background colours are set just before this call, and the check expects the
    // dark half in the text colour, black. The 16x16 box at logical (20, 0) is image (30, 20),
    // which is 256 pixels, so 128 of them must be black.
    ShadeRect(dev, {20, 0, 36, 16}, 1);   // half dark
    // In the 0x00BBGGRR order 0xFF0000 is blue. The line from logical (0, 50) to (30, 50) becomes
    // image row 70, running from x 10 to 40.
    dev.SelectPen({rpsSolid, 1, 0xFF0000, rpmCopy});
    dev.MoveTo(0, 50);
    dev.LineTo(30, 50);
    const QImage& img = dev.Image();
    EXPECT_EQ(CountColour(img, qRgb(255, 0, 0), QRect(10, 20, 10, 10)), 100);
    EXPECT_EQ(CountColour(img, qRgb(255, 0, 0)), 100);
    EXPECT_EQ(CountColour(img, qRgb(0, 0, 0), QRect(30, 20, 16, 16)), 128);
    // At least 30 of the 31 pixels from x 10 to 40 must be blue, so the check holds whether or not
    // the end point is drawn.
    EXPECT_GE(CountColour(img, qRgb(0, 0, 255), QRect(10, 70, 31, 1)), 30);
}

TEST(RpxPainterDevice, TextIsMeasuredAtTheFontsPixelHeightAndAligned)
{
    TRpxImageDevice dev(300, 100);
    // Same face at two heights: four Ms in the -40 font must be more than one and a half times as
    // wide as four Ms in the -20 font.
    dev.SelectFont(Sans(-40));
    const TRpxSize wide = dev.TextExtent("MMMM");
    dev.SelectFont(Sans(-20));
    const TRpxSize narrow = dev.TextExtent("MMMM");
    EXPECT_GT(wide.Cx, narrow.Cx * 3 / 2);
    EXPECT_GT(dev.TextHeight(), 20);
    // Right-aligned text ends at x and moves the current position to its start.
    dev.SetBkMode(TRANSPARENT);
    // With TA_UPDATECP, the (0, 0) passed to TextOut is not where the text goes. The test expects
    // the text to end at the current position, x 200, and the position to move left by the text's
    // width, to 200 - narrow.Cx.
    dev.SetTextAlign(TA_RIGHT | TA_UPDATECP);
    dev.MoveTo(200, 10);
    dev.TextOut(0, 0, "MMMM");
    EXPECT_EQ(dev.CurrentPos().X, 200 - narrow.Cx);
    const QImage& img = dev.Image();
    // Black ink must lie in the text's box left of x 200, and columns 201..299 must hold none.
    // Column 200 itself is left out of the empty check.
    EXPECT_GT(CountColour(img, qRgb(0, 0, 0), QRect(200 - narrow.Cx, 10, narrow.Cx, 30)), 20);
    EXPECT_EQ(CountColour(img, qRgb(0, 0, 0), QRect(201, 0, 99, 100)), 0);
}

TEST(RpxPainterDevice, EachTextIsDrawnAndMeasuredInTheFontSelectedForIt)
{
    // One device drawing texts in turn in fonts that differ in one property each must give the
    // pixels and sizes that a fresh device gives each text alone.
    auto with = [](auto change) {
        // Starts from a fresh Sans(-18) on each call, so the changes never accumulate from one
        // variant to the next.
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
    // Each text gets a 40-pixel strip drawn at y = 40 * i, so strip i of the shared image can be
    // compared with a device only 40 pixels high. With 13 fonts the shared image is 300 by 520.
    const int rowHeight = 40;
    const std::string text = "Attenuation 12 dB";
    TRpxImageDevice together(300, rowHeight * int(fonts.size()));
    together.SetBkMode(TRANSPARENT);
    std::vector<std::array<int, 4>> measured;
    for (size_t i = 0; i < fonts.size(); ++i) {
        together.SelectFont(fonts[i]);
        const TRpxSize size = together.TextExtent(text);
        // Width, height, line height and ascent are read right after the font is selected and
        // before drawing. Any state carried over from the previous font therefore shows up as a
        // mismatch.
        measured.push_back({size.Cx, size.Cy, together.TextHeight(), together.TextAscent()});
        together.TextOut(4, rowHeight * int(i), text);
    }
    const QImage& all = together.Image();
    for (size_t i = 0; i < fonts.size(); ++i) {
        // A fresh device per font gives the reference: nothing was selected in it before, it has
        // one strip's size, and it uses the same transparent mode.
        TRpxImageDevice alone(300, rowHeight);
        alone.SetBkMode(TRANSPARENT);
        alone.SelectFont(fonts[i]);
        const TRpxSize size = alone.TextExtent(text);
        EXPECT_EQ(measured[i], (std::array<int, 4>{size.Cx, size.Cy, alone.TextHeight(), alone.TextAscent()})) << i;
        alone.TextOut(4, 0, text);
        // QImage equality compares size, format and every pixel, so a single stray pixel from an
        // earlier font's drawing fails that row.
        EXPECT_EQ(all.copy(0, rowHeight * int(i), 300, rowHeight), alone.Image()) << i;
    }
}

TEST(RpxPainterDevice, ARecordedPageScalesWithTheZoom)
{
    TRpxOutput out;
    // The page drawn below is kept in out.Document, and the loop plays it back at each zoom.
    out.SetOutputMode(1);
    out.BeginOutput();   // 96 pixels per inch
    out.Canvas().SetBrush(TRpxBrush{0x000000, rbsSolid});
    out.Canvas().FillRect({96, 96, 192, 192});
    out.EndOutput();
    for (int zoom : {100, 50}) {
        // Both zooms play the same recorded page onto a new 400x400 device. The checks expect 192
        // pixels per recorded inch at zoom 100.
        TRpxImageDevice dev(400, 400, 192, 192);
        out.Document->ZoomX = out.Document->ZoomY = zoom;
        out.Document->PlayPage(dev, 1);
        // side is both the square's size and its offset in pixels: 192 at zoom 100 and 96 at zoom
        // 50. The count must be exactly side * side, and pixel (side, side), the square's top-left
        // corner, must be black, so the square is neither shifted nor short at its start.
        const int side = 192 * zoom / 100;
        const QImage& img = dev.Image();
        EXPECT_EQ(CountColour(img, qRgb(0, 0, 0)), side * side) << zoom;
        EXPECT_EQ(img.pixel(side, side) & 0xFFFFFF, 0u) << zoom;
    }
}

#include "RecordBytes.h"

#include <climits>

// Damaged documents played onto the painter: shapes whose corners lie at the ends of the int
// range (or are carried there by the zoom) are skipped or clipped, never overflow.
TEST(RpxPainterDeviceDamaged, ShapesAtTheEndsOfTheRangeDrawNothingWrong)
{
    // One damaged page: its raw records, the zoom applied to it, and the viewport origin, which is
    // 7 unless a case gives 0.
    struct Case {
        const char* what;
        TRecordBytes records;
        int zoom;
        int origin = 7;
    };
    // Builds an rcArc record of kind 0, 1 or 2 (arc, chord and pie in the case names), followed by
    // eight 32-bit values. The box's corners are (a, a) and (b, b), so INT_MIN and INT_MAX stretch
    // it over the whole int range.
    auto arc = [](uint8_t kind, int32_t a, int32_t b) {
        TRecordBytes r;
        r.Code(rcArc).U8(kind);
        for (int32_t v : {a, b, b, a}) r.I32(v);   // the box's x, then the radials'
        for (int32_t v : {a, b, a, b}) r.I32(v);   // the same for y
        return r;
    };
    // The last three cases record values that fit in 16 bits. A zoom of INT_MAX then carries the
    // scaled corners, not the recorded ones, to the ends of the range.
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
        // Closes the page with rcPageEnd after the case's own records, so each case lists only its
        // shape.
        bytes.Code(rcPageEnd);
        const auto b = bytes.Bytes();
        // The bytes go straight into the document's stream, bypassing TRpxOutput, so the damaged
        // values reach PlayPage exactly as written. One page entry is added so that page 1 can be
        // played.
        doc.Stream->WriteBuffer(b.data(), int64_t(b.size()));
        doc.Pages.Add(0);
        doc.ZoomX = doc.ZoomY = c.zoom;
        TRpxImageDevice dev(50, 50);
        dev.SetViewportOrg(c.origin, c.origin);
        doc.PlayPage(dev, 1);
        const QImage& img = dev.Image();
        // The size check only names the case if it fails; what the test demands is that PlayPage
        // returns for every case.
        EXPECT_EQ(img.size(), QSize(50, 50)) << c.what;
    }
}

#include "report/output/RpxMemo.h"
#include "report/output/RpxPicture.h"

#include <QBuffer>

namespace {

// Saves img in the given Qt format into an in-memory byte array and returns the bytes. A failed
// save fails the test but still returns whatever was written.
std::vector<uint8_t> Encoded(const QImage& img, const char* format)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    EXPECT_TRUE(img.save(&buf, format));
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Fills an RGB32 image first, with red rising along x, green rising along y and blue fixed at 128,
// then converts it. x * 255 / w stays below 255; for example 12 * 255 / 13 = 235. Converting to
// Indexed8 or Mono changes the colours, so callers compare against the converted image, not the
// gradient.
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
    // Each of the four source formats is saved as BMP and must decode to the pixels of that source
    // after converting it back to RGB32.
    for (QImage::Format f : {QImage::Format_RGB32, QImage::Format_RGB888, QImage::Format_Indexed8, QImage::Format_Mono}) {
        const QImage src = Gradient(13, 7, f);
        const auto pic = GraphicFromBytes(Encoded(src, "BMP"));
        ASSERT_NE(pic, nullptr) << f;
        EXPECT_EQ(pic->PictureKind, TRpxPicture::pkBitmap);
        ASSERT_EQ(pic->Width(), 13);
        ASSERT_EQ(pic->Height(), 7);
        const QImage want = src.convertToFormat(QImage::Format_RGB32);
        // Pixels holds the decoded picture row by row, so pixel (x, y) is at y * 13 + x. Alpha is
        // masked off on both sides.
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 13; ++x)
                ASSERT_EQ(pic->Image.Pixels[size_t(y * 13 + x)] & 0xFFFFFF, want.pixel(x, y) & 0xFFFFFF) << f << " " << x << "," << y;
    }
    const QImage photo = Gradient(32, 16, QImage::Format_RGB32);
    // JPEG is lossy, so only the centre pixel (16, 8), at index 8 * 32 + 16 = 272, is checked,
    // with red and green each within 12 of the source.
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
    // Installs Qt font measuring for the layout, then clears the global factory straight after it,
    // so later tests do not measure through it.
    InstallRpxQtMeasuring();
    TRpxMemo memo;
    memo.Font.Name = "Arial";
    memo.Font.Size = 10;
    // A 96-pixel width must push the sentence onto at least three lines.
    memo.Width = 96;
    memo.Text = "The quick brown fox jumps over the lazy dog near the transmitter site.";
    memo.Layout();
    RpxMeasuringDeviceFactory = nullptr;
    ASSERT_GE(memo.LineCount, 3);
    TRpxImageDevice dev(10, 10);
    // A separate device in the memo's font re-measures each line. Trailing spaces are trimmed
    // first, so only the visible text must fit within 96.
    dev.SelectFont(memo.Font.LogFont(96));
    std::string joined;
    for (const auto& line : memo.Lines) {
        EXPECT_LE(dev.TextExtent(TrimTrailingSpaces(line)).Cx, 96) << line;
        joined += line;
    }
    // Joining the lines must give back the text exactly, so wrapping keeps every character, spaces
    // included, inside some line.
    EXPECT_EQ(joined, memo.Text);
    EXPECT_EQ(memo.LineHeight, dev.TextHeight());
}

#include "report/print/RpxPrinter.h"
#include "report/print/qt/RpxPlatformPrintDevice.h"

#include "platform/printing/Printers.h"
#include "support/PopplerTools.h"
#include "report/core/FakePrinters.h"
#include "report/output/MixedPaperReport.h"

TEST(RpxPlatformPrinting, ARecordedReportPrintsThroughTheProgramsPrinter)
{
    mwtest::TempDir dir;
    const std::string pdf = dir.File("report.pdf");
    TRpxOutput out;
    out.SetOutputMode(1);
    out.Title = "Line report";
    out.BeginOutput();
    TRpxFont f;
    f.Name = "Arial";
    f.Size = 14;
    out.Canvas().SetFont(f);
    out.Canvas().TextOut(96, 96, "Rigid line page one");
    out.AdvancePage();
    out.Canvas().TextOut(96, 96, "Rigid line page two");
    out.EndOutput();

    // TPrinterScope holds the PDF printer as the program's printer for the test.
    // RpxPrintDeviceFactory is called once and then cleared, so the global does not outlive the
    // test.
    TPdfPrinter printer(pdf, 300);
    TPrinterScope scope(printer);
    InstallRpxPlatformPrinting();
    auto device = RpxPrintDeviceFactory();
    RpxPrintDeviceFactory = nullptr;
    TRpxPrinter rpx(*device);
    out.Document->SendRange(rpx, 1, 2);
    // Printing() false means SendRange closed the job. Only after that are the PDF's pages counted
    // and each page searched for its own line.
    ASSERT_FALSE(printer.Printing());
    EXPECT_EQ(mwtest::PdfPageCount(pdf), 2);
    EXPECT_NE(mwtest::PdfText(pdf, 1).find("Rigid line page one"), std::string::npos);
    EXPECT_NE(mwtest::PdfText(pdf, 2).find("Rigid line page two"), std::string::npos);
}

TEST(RpxPlatformPrinting, TheReportsOrientationReachesTheProgramsPrinter)
{
    TFakePrinters printers;   // the report's printer layer: a laser printer first
    mwtest::TempDir dir;
    const std::string pdf = dir.File("landscape.pdf");
    TRpxOutput out;
    out.SetOutputMode(1);
    // Orientation 2 is set on the report's printer setup before output starts. After TakePage the
    // fake printer layer must hold 2 as well, and the first page rendered from the PDF must be
    // wider than tall.
    out.PrinterSetup->SetOrientation(2);
    out.BeginOutput();
    out.Canvas().TextOut(96, 96, "Sideways");
    out.EndOutput();

    TPdfPrinter printer(pdf, 150);
    TRpxPlatformPrintDevice device(printer);
    TRpxPrinter rpx(device);
    rpx.TakePage(*out.Document, 1);
    EXPECT_EQ(printers.Current().Current.Orientation, 2);
    const QImage page = mwtest::PdfPageImage(pdf, 1, 20, dir.path());
    EXPECT_GT(page.width(), page.height());
    // The job over, the program's printer is as it was before it (the next exhibit chooses
    // its own orientation on it).
    EXPECT_EQ(printer.Orientation(), TPrinterOrientation::poPortrait);
}

TEST(RpxPlatformPrinting, EachPageComesOutOnItsOwnPaperAndOrientation)
{
    struct Case {
        const char* what;
        int copies, duplex;
        std::vector<std::string> sizes;   // of the last job
    };
    // Sizes are in PDF points: 612x792 is US Letter upright and 842x595 is A4 turned on its side.
    const Case cases[] = {
        {"one copy", 1, 1, {"612x792", "842x595"}},
        {"two collated copies in one job", 2, 1, {"612x792", "842x595", "612x792", "842x595"}},
        // A job per copy; the second starts on the first page's paper again.
        {"two-sided: a job per copy", 2, 2, {"612x792", "842x595"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TFakePrinters printers;   // the laser: Letter, A4 under a number of its own, two-sided
        // Builds the two-page report, Letter upright then A4 landscape, with the case's copies and
        // duplex. Its page texts are the ones searched for below.
        const auto document = LetterThenLandscapeA4(c.copies, c.duplex);
        mwtest::TempDir dir;
        const std::string pdf = dir.File("mixed.pdf");
        TPdfPrinter printer(pdf, 150);
        TRpxPlatformPrintDevice device(printer);
        TRpxPrinter rpx(device);
        rpx.PrintRange(*document, 1, 2);
        ASSERT_FALSE(printer.Printing());
        EXPECT_EQ(mwtest::PdfPageSizes(pdf), c.sizes);
        EXPECT_NE(mwtest::PdfText(pdf, 1).find("Upright letter"), std::string::npos);
        EXPECT_NE(mwtest::PdfText(pdf, 2).find("Sideways A4"), std::string::npos);
    }
}

TEST(RpxPlatformPrinting, OnlyTheSettingsTheDeviceModeHoldsTravel)
{
    // Paper sizes are in tenths of a millimetre, as in a device mode, so 2159 by 2794 is Letter.
    // The user entry allows a custom sheet of at most 3000 by 4000.
    TRpxDeviceCaps laser;
    laser.Papers = {{1, "Letter", 2159, 2794}, {DMPAPER_USER, "Custom", 3000, 4000}};
    laser.Bins = {{4, "Manual feed"}};
    laser.Duplex = true;
    TRpxDeviceCaps simplex = laser;
    simplex.Duplex = false;

    struct Case {
        const char* what;
        TRpxDevMode dm;
        const TRpxDeviceCaps* caps;
        TPrinterPageFormat expected;
    };
    // Sets the Fields flags first, then lets the case fill in values. A value whose flag is
    // missing must be ignored, as the first case's orientation and copies are.
    auto dm = [](uint32_t fields, auto&& set) {
        TRpxDevMode d;
        d.Fields = fields;
        set(d);
        return d;
    };
    TPrinterPageFormat landscapeLetter;
    landscapeLetter.Orientation = TPrinterOrientation::poLandscape;
    landscapeLetter.Paper = TPrinterPaper{1, "Letter", 2159, 2794};
    TPrinterPageFormat custom;
    custom.Paper = TPrinterPaper{DMPAPER_USER, "Custom", 1500, 4000};   // the length beyond the largest sheet is cut
    TPrinterPageFormat longEdge;
    longEdge.Duplex = TPrinterDuplex::pdLongEdge;
    TPrinterPageFormat copies;
    copies.Copies = 3;
    copies.Collate = false;
    TPrinterPageFormat manual;
    manual.Source = "Manual feed";
    // An empty expected format means the device mode changes nothing. That is the result for paper
    // 9 and bin 7, which the caps lack, for duplex on the one-sided caps, and for print quality
    // and colour.
    const Case cases[] = {
        {"nothing flagged", dm(0, [](TRpxDevMode& d) { d.Orientation = 2; d.Copies = 4; }), &laser, {}},
        {"paper and orientation", dm(DM_ORIENTATION | DM_PAPERSIZE, [](TRpxDevMode& d) { d.Orientation = 2; d.PaperSize = 1; }),
         &laser, landscapeLetter},
        {"a paper the printer lacks", dm(DM_PAPERSIZE, [](TRpxDevMode& d) { d.PaperSize = 9; }), &laser, {}},
        {"the user's own size", dm(DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH,
                                   [](TRpxDevMode& d) { d.PaperSize = DMPAPER_USER; d.PaperWidth = 1500; d.PaperLength = 5000; }),
         &laser, custom},
        {"two-sided", dm(DM_DUPLEX, [](TRpxDevMode& d) { d.Duplex = 2; }), &laser, longEdge},
        {"two-sided on a one-sided printer", dm(DM_DUPLEX, [](TRpxDevMode& d) { d.Duplex = 2; }), &simplex, {}},
        {"copies uncollated", dm(DM_COPIES | DM_COLLATE, [](TRpxDevMode& d) { d.Copies = 3; d.Collate = 0; }), &laser, copies},
        {"a bin by its number", dm(DM_DEFAULTSOURCE, [](TRpxDevMode& d) { d.DefaultSource = 4; }), &laser, manual},
        {"a bin the printer lacks", dm(DM_DEFAULTSOURCE, [](TRpxDevMode& d) { d.DefaultSource = 7; }), &laser, {}},
        {"dots per inch stay the printer's", dm(DM_PRINTQUALITY, [](TRpxDevMode& d) { d.PrintQuality = 600; }), &laser, {}},
        {"a quality code", dm(DM_PRINTQUALITY, [](TRpxDevMode& d) { d.PrintQuality = -4; }), &laser, {}},
        {"colour stays the printer's", dm(DM_COLOR, [](TRpxDevMode& d) { d.Color = 1; }), &laser, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // TPrinterPageFormat is compared with == inside EXPECT_TRUE. A failure is named through
        // SCOPED_TRACE, but the formats themselves are not printed.
        EXPECT_TRUE(RpxPageFormat(c.dm, *c.caps) == c.expected);
    }
}

// Text at a small zoom (a whole page on the screen) keeps the shape of its letters: drawn with
// a font a few pixels high it looks like the same text drawn large and scaled down, column by
// column, instead of letters run together from pixels that are either ink or not.
TEST(RpxPainterDevice, SmallTextLooksLikeLargeTextScaledDown)
{
    const std::string text = "Attenuation Transmission";
    // For each height the text is drawn ten times larger and smoothly scaled down by ten to make
    // the reference, then drawn directly at the small height. At height 5 the 24-character text
    // gives a 1200 by 100 large device and a 120 by 10 reference.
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
        // The tiny device takes the reference's size, so both images have the same columns.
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
                // Ink is 255 minus grey, so white background adds 0 and a black pixel adds 255.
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
        // Pearson correlation of the two column profiles. It ignores overall darkness, which the
        // next check covers by requiring the mean ink to be within a quarter of the reference's. A
        // blank drawing has zero variance and gives NaN, which fails the > 0.85 check.
        const double correlation = sab / std::sqrt(saa * sbb);
        EXPECT_GT(correlation, 0.85);
        EXPECT_NEAR(mb, ma, ma / 4) << "letters drawn far heavier or lighter than the text is";
    }
}
