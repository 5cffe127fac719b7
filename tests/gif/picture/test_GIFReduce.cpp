// Colour reduction (lookups, dither engines, octree) and frame rendering and import.
#include "gif/picture/GIFDIB.h"
#include "gif/picture/GIFImg.h"
#include "gif/picture/GIFReduce.h"
#include "gif/picture/GifPeers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>

using namespace GIFImg;

namespace {

// Writes the rows into a 24-bit bitmap whose width comes from the first row and whose height is
// the row count, so at least one row is needed and every row should be as long as the first. Each
// pixel is stored as blue, green, red.
void Fill(TBitmap& b, const std::vector<std::vector<TColor>>& rows)
{
    b.SetPixelFormat(pf24bit);
    b.SetSize(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            // A 24-bit scan line holds three bytes per pixel, so pixel x starts at byte 3 * x.
            uint8_t* p = b.ScanLine(y) + 3 * x;
            const TColor c = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
            p[0] = static_cast<uint8_t>(GetBValue(c));
            p[1] = static_cast<uint8_t>(GetGValue(c));
            p[2] = static_cast<uint8_t>(GetRValue(c));
        }
}

// Joins the first Width() bytes of every scan line and drops any padding at the end of a line. It
// fits 8-bit bitmaps, where each byte is one palette index, so the result is the index raster in
// row order.
std::vector<uint8_t> Indexes(TBitmap& b)
{
    std::vector<uint8_t> out;
    for (int y = 0; y < b.Height(); ++y) out.insert(out.end(), b.ScanLine(y), b.ScanLine(y) + b.Width());
    return out;
}

// Each case gives a lookup, an input colour, the index it must return and the palette colour it
// must write back through the three out-parameters.
TEST(GIFReduce, FixedLookups)
{
    struct Case {
        TColorLookup* lookup;
        TColor in;
        int index;
        TColor out;
    };
    TNetscapeColorLookup cube;
    TMonochromeLookup mono;
    TGrayScaleLookup grey;
    // The cube index is red level × 36 + green level × 6 + blue level, with levels in steps of 51.
    // White is 5 × 36 + 5 × 6 + 5 = 215. Grey 48 rounds up to level 1, which is 1 × 36 + 1 × 6 + 1
    // = 43, while grey 47 falls to level 0. The monochrome sums use weights 77, 150 and 29, so
    // grey 127 gives 127 × 256 = 32512 and stays black.
    const Case cases[] = {
        {&cube, RGB(255, 255, 255), 215, RGB(255, 255, 255)},
        {&cube, RGB(0, 0, 0), 0, RGB(0, 0, 0)},
        {&cube, RGB(48, 48, 48), 43, RGB(51, 51, 51)},
        {&cube, RGB(47, 47, 47), 0, RGB(0, 0, 0)},
        {&cube, RGB(255, 0, 99), 5 * 36 + 2, RGB(255, 0, 102)},
        {&mono, RGB(127, 127, 127), 0, RGB(0, 0, 0)},      // luminance sum 32512
        {&mono, RGB(212, 100, 41), 1, RGB(255, 255, 255)},  // luminance sum 32513
        {&grey, RGB(10, 200, 30), 123, RGB(123, 123, 123)},  // (770 + 30000 + 870) shr 8
    };
    for (const Case& c : cases) {
        uint8_t r, g, b;
        // Lookup returns the palette index and writes the colour it chose into r, g and b.
        EXPECT_EQ(c.lookup->Lookup(GetRValue(c.in), GetGValue(c.in), GetBValue(c.in), r, g, b), c.index);
        EXPECT_EQ(RGB(r, g, b), c.out);
    }
}

// The cache keeps the top 5 bits of each channel. 50 >> 3 and 48 >> 3 are both 6, and 50 >> 3 and
// 55 >> 3 are both 6, so the two queries share a cell. For (48, 55, 0) the true nearest entry is
// green: 48² + 45² is less than 52² + 55². A fresh lookup therefore gives 1, and the cached 0
// shows the cell's first answer is reused.
TEST(GIFReduce, NearestColourIsCachedPerFifteenBitCell)
{
    const TGIFPalette palette{RGB(100, 0, 0), RGB(0, 100, 0)};
    TFastColorLookup lookup(palette);
    uint8_t r, g, b;
    EXPECT_EQ(lookup.Lookup(50, 50, 0, r, g, b), 0);  // a tie: the earlier entry wins
    EXPECT_EQ(RGB(r, g, b), RGB(100, 0, 0));
    EXPECT_EQ(lookup.Lookup(48, 55, 0, r, g, b), 0);  // same cell: the same answer
    TFastColorLookup fresh(palette);
    EXPECT_EQ(fresh.Lookup(48, 55, 0, r, g, b), 1);
}

TEST(GIFReduce, FloydSteinbergThreeByTwoByHand)
{
    // Greys 100, 150, 200 in both rows to black and white; the second row runs right to left.
    TMonochromeLookup mono;
    // The engine is built for rows 3 pixels wide and asks the monochrome lookup for each nearest
    // colour.
    TFloydSteinbergEngine engine(3, mono);
    const int grey[3] = {100, 150, 200};
    int out[2][3];
    uint8_t r, g, b;
    for (auto& row : out) {
        for (int n = 0; n < 3; ++n) {
            // Column() gives the x the engine will dither next. It runs backwards on the second
            // row, so storing into row[x] keeps the results in screen order.
            const int x = engine.Column();
            row[x] = engine.Dither(grey[x], grey[x], grey[x], r, g, b);
        }
        // NextLine must follow each finished row. It moves the carried error down a row and flips
        // the direction of travel.
        engine.NextLine();
    }
    // Row 1: 100 -> black (error 100, 7/16 ahead), 150 + 44 -> white (error -61), 200 - 26 -> white.
    EXPECT_EQ(std::vector<int>(out[0], out[0] + 3), (std::vector<int>{0, 1, 1}));
    // The second row gets the errors spread down from the first row and is read in reverse. It
    // ends white, black, white rather than repeating the first row.
    EXPECT_EQ(std::vector<int>(out[1], out[1] + 3), (std::vector<int>{1, 0, 1}));
}

TEST(GIFReduce, ReductionMethods)
{
    TBitmap flat;
    // (102, 153, 51) sits exactly on cube levels 2, 3 and 1, so there is no error to spread.
    // Nearest and Floyd–Steinberg must both give the single index 2 × 36 + 3 × 6 + 1 = 91.
    Fill(flat, std::vector<std::vector<TColor>>(5, std::vector<TColor>(7, RGB(102, 153, 51))));
    for (TGIFDitherMode mode : {dmNearest, dmFloydSteinberg}) {
        auto r = ReduceBitmapColors(flat, rdCube216, mode, 8);
        EXPECT_EQ(r->PixelFormat(), pf8bit);
        const std::vector<uint8_t> ix = Indexes(*r);
        EXPECT_EQ(std::set<uint8_t>(ix.begin(), ix.end()), std::set<uint8_t>{2 * 36 + 3 * 6 + 1}) << "a flat cube colour";
    }
    // An octree over three colours gives them back exactly.
    TBitmap three;
    Fill(three, {{RGB(200, 10, 10), RGB(10, 200, 10), RGB(10, 10, 200)}, {RGB(200, 10, 10), RGB(200, 10, 10), RGB(10, 10, 200)}});
    // The arguments are the source, at most 256 colours and 8 bits, with no system colours. The
    // three source colours come first in some order, so they are compared as a set.
    const TGIFPalette octree = MakeOctreePalette(three, 256, 8, false);
    EXPECT_EQ(std::set<TColor>(octree.begin(), octree.begin() + 3),
              (std::set<TColor>{RGB(200, 10, 10), RGB(10, 200, 10), RGB(10, 10, 200)}));
    auto reduced = ReduceBitmapColors(three, rdOctree, dmFloydSteinberg, 8);
    // ToImage turns the indexed result back into true colour. Because the octree table holds each
    // source colour exactly, dithering leaves no error and the pixels come back unchanged.
    const QImage back = reduced->ToImage();
    EXPECT_EQ(FromQRgb(back.pixel(1, 0)), RGB(10, 200, 10));
    EXPECT_EQ(FromQRgb(back.pixel(2, 1)), RGB(10, 10, 200));
    // With the system colours around them, in 10 and up.
    const TGIFPalette system = MakeOctreePalette(three, 256, 8, true);
    // With system colours the table is always full, and it ends in white.
    ASSERT_EQ(system.size(), 256u);
    EXPECT_EQ(system[255], clWhite);
    EXPECT_TRUE(std::set<TColor>(system.begin() + 10, system.begin() + 13).count(RGB(10, 200, 10)));
    // rdNone: a 24-bit copy of a 32-bit bitmap.
    TBitmap deep(4, 4, pf32bit);
    // With no reduction the 32-bit source is only repacked to 24 bits.
    EXPECT_EQ(ReduceBitmapColors(deep, rdNone, dmNearest, 8)->PixelFormat(), pf24bit);
    // Every method gives an 8-bit bitmap of the source's size; the bit count is clamped.
    for (TGIFColorReduction m : {rdSystem20, rdHalftone, rdGray4, rdMonochrome, rdGray256, rdOctree, rdOctreeSystem}) {
        // A bit count of 42 is above what an 8-bit result can hold, and the result is still an
        // 8-bit bitmap of the source's width.
        auto r = ReduceBitmapColors(three, m, dmFloydSteinberg, 42);
        EXPECT_EQ(r->Width(), 3);
        EXPECT_EQ(r->PixelFormat(), pf8bit);
    }
}

// A reduced frame's table holds the method's own colours (2^ReductionBits for the octree) and its
// file is exactly that of the same indexes and colours imported from an indexed bitmap: giflib
// finds a table of the next power of two, not one padded to 256 entries.
TEST(GIFReduce, ReducedFramesHaveTheMethodsTableSize)
{
    struct Case {
        TGIFColorReduction method;
        int bits;  // ReductionBits
        int colours;
        int tableSize;
    };
    // Table sizes round up to a power of two: 20 system colours need a 32-entry table and 216 cube
    // colours need 256. An octree with 3 bits gives 2³ = 8 colours.
    const Case cases[] = {
        {rdMonochrome, 8, 2, 2}, {rdGray4, 8, 4, 4},     {rdSystem20, 8, 20, 32},  {rdCube216, 8, 216, 256},
        {rdGray256, 8, 256, 256}, {rdHalftone, 8, 256, 256}, {rdOctree, 3, 8, 8}, {rdOctree, 1, 2, 2},
        {rdOctreeSystem, 8, 256, 256},
    };
    TBitmap source;
    // A 16 × 3 gradient with red x × 16, green y × 100 and blue 255 − x × 16 gives 48 distinct
    // colours, enough to make every method reduce.
    std::vector<std::vector<TColor>> rows(3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 16; ++x) rows[static_cast<size_t>(y)].push_back(RGB(x * 16, y * 100, 255 - x * 16));
    Fill(source, rows);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.method) + " with " + std::to_string(c.bits) + " bits");
        TGIFImage reduced;
        // Both settings are made before Add, because Add reduces the bitmap when it makes the
        // frame.
        reduced.ColorReduction = c.method;
        reduced.ReductionBits = c.bits;
        reduced.Add(source);
        const TGIFSubImage& frame = *reduced.Images().First();
        EXPECT_EQ(frame.ColorMap().Count(), c.colours);

        // The same indexes and colours through an 8-bit bitmap whose palette has just those.
        TBitmap indexed(16, 3, pf8bit);
        TGIFPalette palette;
        for (int i = 0; i < frame.ColorMap().Count(); ++i) {
            // The colour map stores each entry as three bytes in red, green, blue order.
            const uint8_t* e = frame.ColorMap().Data() + 3 * i;
            palette.push_back(RGB(e[0], e[1], e[2]));
        }
        indexed.SetPalette(palette);
        // The frame is 16 pixels wide with one index byte per pixel, so row y starts at Data() +
        // 16 × y.
        for (int y = 0; y < 3; ++y) std::memcpy(indexed.ScanLine(y), frame.Data() + 16 * y, 16);
        TGIFImage same;
        same.Add(indexed);

        const std::vector<uint8_t> file = gifpeers::Save(reduced);
        // Equal sizes show the reduced frame is saved with the same table as a frame imported with
        // exactly those colours.
        EXPECT_EQ(file.size(), gifpeers::Save(same).size());
        const gifpeers::Decoded d = gifpeers::GiflibDecode(file);
        ASSERT_TRUE(d.ok) << d.error;
        EXPECT_EQ(d.frames[0].tableSize, c.tableSize);
        // giflib's decoded indexes must match the frame's stored raster of 16 × 3 = 48 bytes.
        EXPECT_EQ(d.frames[0].indexes, std::vector<uint8_t>(frame.Data(), frame.Data() + 48));
    }
}

TEST(GIFReduce, ScanLineWriterRefusesWhatAFrameNeverUses)
{
    struct Case {
        int w;
        TPixelFormat format;
        std::string error;
    };
    // A width of 0 and the 16- and 32-bit formats are refused with the messages shown. The 4-bit
    // case, with an empty message, must build and convert the bitmap.
    for (const Case& c : {Case{0, pf8bit, "Bitmap image is not valid"}, Case{4, pf16bit, "Unsupported PixelFormat"},
                          Case{4, pf32bit, "Unsupported PixelFormat"}, Case{4, pf4bit, ""}}) {
        TBitmap b(c.w, 2, pf24bit);
        try {
            TDIBWriter w(b, c.format);
            EXPECT_EQ(b.PixelFormat(), c.format);
            // The bitmap is 2 rows high, so row 2 is past the end and must throw.
            EXPECT_THROW(w.ScanLine(2), EInvalidGraphicOperation);
            // This is reached only if no exception was thrown, so it passes only for the case that
            // expects none.
            EXPECT_EQ(c.error, "");
        } catch (const GIFException& e) {
            EXPECT_EQ(e.Message(), c.error);
        }
    }
}

// --- Frames from bitmaps, frames rendered and drawn ------------------------------------------------

TEST(GIFRender, ImportsBitmapsOfEveryDepth)
{
    TGIFImage p;
    TBitmap mono(9, 2, pf1bit);
    mono.SetPalette({clNavy, clYellow});
    // A 1-bit row packs 8 pixels per byte with the high bit first. 0x80 in byte 0 is pixel 0, and
    // in byte 1 it is pixel 8.
    mono.ScanLine(0)[0] = 0x80;  // pixel 0 is 1
    mono.ScanLine(1)[1] = 0x80;  // pixel 8 of row 1 is 1
    p.Add(mono);
    TGIFSubImage& f = *p.Images().First();
    EXPECT_EQ(f.ColorMap().Count(), 2);
    EXPECT_EQ(f.Data()[0], 1);
    EXPECT_EQ(f.Data()[1], 0);
    // The frame holds one index per pixel and is 9 wide, so row 1, pixel 8 is at 9 + 8.
    EXPECT_EQ(f.Data()[9 + 8], 1);

    // 300 colours: too many without reduction, cube colours with it.
    TBitmap many(300, 1, pf24bit);
    for (int x = 0; x < 300; ++x) {
        // Bytes are blue, green, red, so pixel x is (9, x >> 8, x & 255). That gives 300 different
        // colours.
        uint8_t* px = many.ScanLine(0) + 3 * x;
        px[0] = static_cast<uint8_t>(x);
        px[1] = static_cast<uint8_t>(x >> 8);
        px[2] = 9;
    }
    TGIFImage none;
    none.ColorReduction = rdNone;
    try {
        none.Add(many);
        FAIL();
    } catch (const GIFException& e) {
        EXPECT_STREQ(e.what(), "Color table overflow");
    }
    // A picture left at its default reduction yields only channels that are multiples of 51, which
    // are the cube's levels.
    TGIFImage cube;
    cube.Add(many);
    const TGIFColorMap& table = cube.Images().First()->ColorMap();
    for (int i = 0; i < table.Count(); ++i) {
        const uint8_t* e = table.Data() + 3 * i;
        EXPECT_EQ(e[0] % 51 + e[1] % 51 + e[2] % 51, 0) << "a cube colour";
    }
}

// A device-format bitmap (a TBitmap's default) keeps its exact colours when it has 256 or fewer,
// whatever the reduction setting; with more it is reduced like any deeper bitmap. giflib reads
// the colours of the saved file.
TEST(GIFRender, DeviceBitmapsKeepTheirExactColours)
{
    struct Case {
        const char* what;
        int colours;
        TGIFColorReduction reduction;
        bool exact;
        const char* error;
    };
    const Case cases[] = {
        {"3 colours, cube reduction", 3, rdCube216, true, ""},
        {"256 colours, monochrome reduction", 256, rdMonochrome, true, ""},
        {"300 colours, cube reduction", 300, rdCube216, false, ""},
        {"300 colours, no reduction", 300, rdNone, false, "Color table overflow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A TBitmap built with only a size has the device format, which stores four bytes per
        // pixel: blue, green, red and alpha.
        TBitmap device(c.colours, 2);
        ASSERT_EQ(device.PixelFormat(), pfDevice);
        // Colour 0 is navy, and every other x up to 299 gets its own pair of red and blue. For
        // example, 1 gives (1, 7, 200) and 257 gives (1, 199, 201).
        auto colourAt = [](int x) { return x == 0 ? RGB(0, 0, 128) : RGB(x % 256, (x * 7) % 256, 200 + x / 256); };
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < c.colours; ++x) {
                uint8_t* p = device.ScanLine(y) + 4 * x;
                // Row 1 runs the colours in reverse, so each colour appears twice, at different
                // places.
                const TColor colour = colourAt(y == 0 ? x : c.colours - 1 - x);
                p[0] = static_cast<uint8_t>(GetBValue(colour));
                p[1] = static_cast<uint8_t>(GetGValue(colour));
                p[2] = static_cast<uint8_t>(GetRValue(colour));
                p[3] = 255;
            }
        TGIFImage picture;
        picture.ColorReduction = c.reduction;
        try {
            picture.Add(device);
        } catch (const GIFException& e) {
            EXPECT_STREQ(e.what(), c.error);
            // Only the over-256, unreduced case is meant to throw, and its message is checked
            // against the expected error.
            continue;
        }
        EXPECT_STREQ("", c.error);
        const gifpeers::Decoded d = gifpeers::GiflibDecode(gifpeers::Save(picture));
        ASSERT_TRUE(d.ok) << d.error;
        ASSERT_EQ(d.frames.size(), 1u);
        int same = 0;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < c.colours; ++x)
                same += d.frames[0].colours[static_cast<size_t>(y * c.colours + x)] == colourAt(y == 0 ? x : c.colours - 1 - x);
        // Exact cases must match all 2 × colours pixels. Reduced cases must differ somewhere,
        // because 300 colours cannot fit in one table.
        if (c.exact)
            EXPECT_EQ(same, 2 * c.colours);
        else
            EXPECT_LT(same, 2 * c.colours);
        EXPECT_LE(picture.Images().First()->ColorMap().Count(), 256);
    }
}

TEST(GIFRender, DitheredRenderingKeepsCubeColoursAndBigFramesRender)
{
    TGIFImage p;
    // Clearing automatic dithering leaves dithering on: DoDither must still report true.
    p.DrawOptions &= static_cast<TGIFPaintOptions>(~PaintOption(doAutoDither));
    ASSERT_TRUE(p.DoDither());
    TBitmap b(6, 3, pf8bit);
    // All three entries are multiples of 51, so dithering to the cube reproduces them exactly.
    b.SetPalette({RGB(0, 51, 102), RGB(255, 204, 153), RGB(51, 51, 51)});
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x) b.ScanLine(y)[x] = static_cast<uint8_t>((x + y) % 3);
    p.Add(b);
    TGIFSubImage& f = *p.Images().First();
    // Dropping the frame's bitmap makes Bitmap() render it again from the index data under the
    // dithered options.
    f.FreeBitmap();
    const QImage shown = f.Bitmap()->ToImage();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(FromQRgb(shown.pixel(x, y)), b.Palette()[static_cast<size_t>((x + y) % 3)]);

    TGIFImage big;
    TBitmap large(1000, 600, pf8bit);
    // A 1000 × 600 frame must still render to a bitmap of its full width.
    big.Add(large);
    ASSERT_NE(big.Images().First()->Bitmap(), nullptr);
    EXPECT_EQ(big.Images().First()->Bitmap()->Width(), 1000);
}

// A 2 x 2 transparent frame (index 1 see-through) in a picture.
std::unique_ptr<TGIFImage> TransparentPicture(int transparentIndex)
{
    auto p = std::make_unique<TGIFImage>();
    TBitmap b(2, 2, pf8bit);
    b.SetPalette({clRed, clLime});
    // Every pixel starts at index 0 (red). Only pixel (1, 0) is then set to index 1.
    for (int y = 0; y < 2; ++y) std::memset(b.ScanLine(y), 0, 2);
    b.ScanLine(0)[1] = 1;
    p->Add(b);
    TGIFSubImage& f = *p->Images().First();
    // The control extension is made for this frame and handed to the frame's extension list, which
    // then owns it.
    auto gce = std::make_unique<TGIFGraphicControlExtension>(&f);
    gce->SetTransparent(true);
    gce->SetTransparentColorIndex(transparentIndex);
    f.Extensions().Add(std::move(gce));
    return p;
}

TEST(GIFRender, TransparentPixelsKeepTheDestination)
{
    auto p = TransparentPicture(1);
    TBitmap target(2, 2, pf24bit);
    target.Canvas().Brush.Color = clBlue;
    target.Canvas().FillRect(Rect(0, 0, 2, 2));
    target.Canvas().Font.Color = clGreen;
    p->Draw(target.Canvas(), Rect(0, 0, 2, 2));
    // A second draw over the first result must still leave the see-through pixel showing the blue
    // fill.
    p->Draw(target.Canvas(), Rect(0, 0, 2, 2));
    target.Canvas().Release();
    const QImage img = target.ToImage();
    EXPECT_EQ(FromQRgb(img.pixel(0, 0)), clRed);
    EXPECT_EQ(FromQRgb(img.pixel(1, 0)), clBlue);  // see-through
    // Draw must leave the canvas brush and font colours as they were before drawing.
    EXPECT_EQ(target.Canvas().Brush.Color, clBlue);
    EXPECT_EQ(target.Canvas().Font.Color, clGreen);
    // A transparent index that no pixel uses: no mask, drawn opaque.
    auto q = TransparentPicture(0);
    // Once every pixel uses index 1, the transparent index 0 is used by no pixel.
    q->Images().First()->Data()[0] = 1;
    q->Images().First()->Data()[1] = 1;
    q->Images().First()->Data()[2] = 1;
    q->Images().First()->Data()[3] = 1;
    // Freeing the cached bitmap and mask makes HasMask work out again whether a mask is needed.
    q->Images().First()->FreeBitmap();
    q->Images().First()->FreeMask();
    EXPECT_FALSE(q->Images().First()->HasMask());
}

// Every edit that drops a drawn transparent frame's bitmap: the next drawing renders bitmap and
// mask again, and the see-through pixel still keeps the destination.
TEST(GIFRender, EditsOfADrawnTransparentFrameDrawAgainWithTheirMask)
{
    // Each edit drops the frame's rendered bitmap. Setting the width or height to its current
    // value, or giving an empty palette, still counts as an edit.
    const std::vector<std::pair<const char*, std::function<void(TGIFSubImage&)>>> edits = {
        {"SetColor", [](TGIFSubImage& f) { f.ColorMap().SetColor(0, clMaroon); }},
        {"SortByUse", [](TGIFSubImage& f) { f.ColorMap().SortByUse(); }},
        {"SetWidth", [](TGIFSubImage& f) { f.SetWidth(f.Width()); }},
        {"SetHeight", [](TGIFSubImage& f) { f.SetHeight(f.Height()); }},
        {"SetPalette", [](TGIFSubImage& f) { f.SetPalette({clYellow, clAqua}); }},
        {"SetPalette none", [](TGIFSubImage& f) { f.SetPalette({}); }},
        {"FreeBitmap", [](TGIFSubImage& f) { f.FreeBitmap(); }},
    };
    for (const auto& [name, edit] : edits) {
        auto p = TransparentPicture(1);
        // With dithering off, the frame is drawn in its own palette colours.
        p->DrawOptions &= static_cast<TGIFPaintOptions>(~PaintOption(doDither));
        TGIFSubImage& f = *p->Images().First();
        TBitmap target(2, 2, pf24bit);
        target.Canvas().Brush.Color = clBlue;
        target.Canvas().FillRect(Rect(0, 0, 2, 2));
        f.Draw(target.Canvas(), Rect(0, 0, 2, 2), false, true);
        edit(f);
        // The index is read after the edit because sorting by use may move the see-through colour
        // to another index.
        const int seeThrough = f.Data()[1];  // sorting may renumber it
        ASSERT_TRUE(f.Transparent()) << name;
        ASSERT_EQ(f.GraphicControlExtension()->TransparentIndex, seeThrough) << name;
        f.Draw(target.Canvas(), Rect(0, 0, 2, 2), false, true);
        target.Canvas().Release();
        const QImage img = target.ToImage();
        EXPECT_EQ(FromQRgb(img.pixel(1, 0)), clBlue) << name;
        // The opaque pixel must be painted over the blue fill.
        EXPECT_NE(FromQRgb(img.pixel(0, 0)), clBlue) << name;
        EXPECT_TRUE(f.HasMask()) << name;
    }
}

TEST(GIFRender, TilingAndScaling)
{
    TGIFImage p;
    // The logical screen is 20 × 20, twice the 10 × 10 frame, which is later placed at (2, 3).
    p.SetWidth(20);
    p.SetHeight(20);
    TBitmap b(10, 10, pf8bit);
    b.SetPalette({clRed});
    for (int y = 0; y < 10; ++y) std::memset(b.ScanLine(y), 0, 10);
    p.Add(b);
    TGIFSubImage& f = *p.Images().First();
    f.SetLeft(2);
    f.SetTop(3);
    TBitmap target(50, 50, pf24bit);
    f.Draw(target.Canvas(), Rect(0, 0, 50, 50), true, false);
    target.Canvas().Release();
    const QImage img = target.ToImage();
    // Tiles repeat every 20 pixels, the screen width, so the frame's left edge at 2 shows again at
    // 22 and 42. The pixel just left of each tile keeps the target's white.
    for (int at : {2, 22, 42}) {
        EXPECT_EQ(FromQRgb(img.pixel(at, 3)), clRed) << at;
        EXPECT_EQ(FromQRgb(img.pixel(at - 1, 3)), clWhite) << at;
    }
    for (int at : {3, 23, 43}) EXPECT_EQ(FromQRgb(img.pixel(2, at)), clRed) << at;
    // A 40 × 40 rectangle over a 20 × 20 screen doubles everything: the position (2, 3) becomes
    // (4, 6) and the 10-pixel sides become 20, giving (4, 6, 24, 26).
    EXPECT_EQ(f.ScaleRect(Rect(0, 0, 40, 40)), Rect(4, 6, 24, 26));

    // A screen of no size neither divides by zero nor tiles for ever.
    p.Header().Width = 0;
    p.Header().Height = 0;
    // With a screen of size zero, ScaleRect returns the frame's own rectangle unscaled.
    EXPECT_EQ(f.ScaleRect(Rect(0, 0, 40, 40)), Rect(2, 3, 12, 13));
    // The call only has to finish. Nothing is checked after it.
    f.Draw(target.Canvas(), Rect(0, 0, 50, 50), true, false);
    target.Canvas().Release();
}

} // namespace
