// The GIF model and stream format: signatures, block quirks, versions, colour tables, and the
// picture class (size, frames, palette, assignment, registration).
#include "gif/picture/GIFCodec.h"
#include "gif/picture/GIFImg.h"
#include "gif/picture/GifPeers.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstring>
#include <functional>
#include <algorithm>

using namespace GIFImg;
using gifpeers::Load;
using gifpeers::Loaded;
using gifpeers::Save;

namespace {



// Joins the parts in the order given into one buffer, so a test can put a stream together from
// named pieces; an empty list gives an empty buffer.
std::vector<uint8_t> Bytes(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Copies the characters as bytes with no terminating zero, so "GIF89a" gives exactly the six
// signature bytes.
std::vector<uint8_t> Text(std::string_view s) { return {s.begin(), s.end()}; }

// A 2 x 2 picture with a 2-colour global table.
const std::vector<uint8_t> kScreen = {2, 0, 2, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255};
// One 2 x 2 frame of pixels 0, 1, 1, 0.
std::vector<uint8_t> EncodedFrame()
{
    // Writes an image descriptor (separator 0x2C, left and top 0, width and height 2, packed byte
    // 0 so no local table), then the LZW data for the four pixels. Frames built this way therefore
    // take their colours from kScreen's global table.
    TByteWriter w;
    w.Bytes(std::vector<uint8_t>{0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0});
    const uint8_t pixels[4] = {0, 1, 1, 0};
    TLZWEncoder().Encode(w, 1, 2, pixels, false, 2, 2);
    return w.TakeBytes();
}
// Built once when the file starts up; tests that change a frame copy it first, as the width-zero
// test does, so kFrame itself never changes.
const std::vector<uint8_t> kFrame = EncodedFrame();

// Each case loads its bytes and checks three things: the error text ("" when none), the warnings
// in the order they were raised, and the number of frames. The reader accepts a lower-case
// signature, bytes before the signature, a missing trailer and zero bytes between blocks. Any byte
// it does not know after a frame gives two warnings but keeps the frame already read.
TEST(GIFImg, SignatureAndTrailerQuirks)
{
    const auto gif = Text("GIF89a");
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string error;
        std::vector<std::string> warnings;
        int frames;
    };
    const Case cases[] = {
        {"plain", Bytes({gif, kScreen, kFrame, {0x3B}}), "", {}, 1},
        {"lower-case signature", Bytes({Text("gif87a"), kScreen, kFrame, {0x3B}}), "", {}, 1},
        {"four bytes ahead", Bytes({{1, 2, 3, 4}, gif, kScreen, kFrame, {0x3B}}), "", {}, 1},
        {"no signature", Bytes({{1, 2, 3, 4}, Text("GIT89a"), kScreen, kFrame}), "Invalid GIF signature", {}, 0},
        {"no trailer", Bytes({gif, kScreen, kFrame}), "", {}, 1},
        {"wrong trailer", Bytes({gif, kScreen, kFrame, {0x3A}}), "", {"Unknown GIF block type", "Invalid Image trailer"}, 1},
        {"unknown block", Bytes({gif, kScreen, kFrame, {0x2A, 0x3B}}), "", {"Unknown GIF block type", "Invalid Image trailer"}, 1},
        {"zeros between blocks", Bytes({gif, kScreen, {0, 0}, kFrame, {0, 0x3B}}), "", {}, 1},
        {"unknown extension label", Bytes({gif, kScreen, {0x21, 0x02, 0}, kFrame, {0x3B}}), "Unknown extension type", {}, 0},
        {"bad loop block", Bytes({gif, kScreen, {0x21, 0xFF, 11}, Text("NETSCAPE2.0"), {3, 2, 0, 0, 0}, kFrame}),
         "Invalid GIF data", {}, 0},
        {"short application block", Bytes({gif, kScreen, {0x21, 0xFF, 5, 1, 2, 3, 4, 5, 0}, kFrame}),
         "Unsupported Application Extension block size", {}, 0},
        {"truncated table", Bytes({gif, {2, 0, 2, 0, 0x87, 0, 0, 1, 2, 3}}), "Premature end of data", {}, 0},
    };
    for (const Case& c : cases) {
        Loaded l = Load(c.bytes);
        EXPECT_EQ(l.error, c.error) << c.what;
        EXPECT_EQ(l.warnings, c.warnings) << c.what;
        // The picture is read even in the error cases, so this test relies on Load always
        // returning a picture. In the truncated case the packed byte 0x87 asks for 2^(7+1) = 256
        // colours, which is 768 bytes, but only 3 follow.
        EXPECT_EQ(l.picture->Images().Count(), c.frames) << c.what;
    }
}

TEST(GIFImg, FrameOfWidthZeroTakesTheScreenSize)
{
    std::vector<uint8_t> frame = kFrame;
    // Index 5 is the low byte of the frame width in the descriptor. The high byte at index 6 is
    // already 0, so the frame is 0 pixels wide.
    frame[5] = 0;  // width 0
    Loaded l = Load(Bytes({Text("GIF89a"), kScreen, frame, {0x3B}}));
    ASSERT_EQ(l.error, "");
    EXPECT_EQ(l.warnings, std::vector<std::string>{"Image exceeds Logical Screen size"});
    // A width of 0 is replaced by the screen width of 2, yet the reader still warns that the frame
    // exceeds the logical screen.
    EXPECT_EQ(l.picture->Images().First()->Width(), 2);
}

TEST(GIFImg, ExtensionsRoundTripAndSetTheVersion)
{
    // A comment after the last frame becomes a frame without image; "ANIMEXTS1.0" reads as a loop
    // and is written back under its own name; an application block larger than 11 bytes is kept.
    const auto anim = Bytes({{0x21, 0xFF, 11}, Text("ANIMEXTS1.0"), {3, 1, 5, 0, 0}});
    // This block's size byte is 13, not the usual 11, so its data is longer than a standard
    // application block. The reader keeps it as a generic application extension rather than
    // rejecting it.
    const auto big = Bytes({{0x21, 0xFF, 13}, Text("BELVORXX1.0"), {9, 9, 2, 7, 7, 0}});
    // The packed byte 0x05 sets bit 0, the transparency flag, so Transparent() is true. Its
    // disposal field, (0x05 >> 2) & 7, gives 1, which the test checks below.
    const auto gce = std::vector<uint8_t>{0x21, 0xF9, 4, 0x05, 10, 0, 1, 0};
    const auto text = Bytes({{0x21, 0x01, 12, 0, 0, 0, 0, 8, 0, 8, 0, 4, 4, 1, 0, 2}, Text("hi"), {0}});
    const auto comment = Bytes({{0x21, 0xFE, 3}, Text("end"), {0}});
    // All four extensions come before kFrame, so they attach to that frame in file order. The
    // comment comes after the frame and has no image of its own, so it forms a second, empty
    // frame.
    const auto file = Bytes({Text("GIF89a"), kScreen, anim, big, gce, text, kFrame, comment, {0x3B}});
    Loaded l = Load(file);
    ASSERT_EQ(l.error, "");
    EXPECT_TRUE(l.warnings.empty());
    ASSERT_EQ(l.picture->Images().Count(), 2);
    TGIFSubImage& f = *l.picture->Images().First();
    ASSERT_EQ(f.Extensions().Count(), 4);
    auto* loop = dynamic_cast<TGIFAppExtNSLoop*>(f.Extensions().Items(0));
    ASSERT_NE(loop, nullptr);
    // The loop count is stored as two bytes, low byte first. The bytes 5, 0 read back as 5.
    EXPECT_EQ(loop->Loops, 5);
    EXPECT_NE(dynamic_cast<TGIFApplicationExtension*>(f.Extensions().Items(1)), nullptr);
    // The accessor returns the same object held in the extension list, not a copy. That is why the
    // check compares pointers.
    ASSERT_EQ(f.GraphicControlExtension(), f.Extensions().Items(2));
    EXPECT_TRUE(f.Transparent());
    EXPECT_EQ(f.GraphicControlExtension()->Disposal(), 1);
    EXPECT_EQ(dynamic_cast<TGIFTextExtension*>(f.Extensions().Items(3))->Text, std::vector<std::string>{"hi"});
    EXPECT_TRUE(l.picture->Images().Items(1)->Empty());
    // Written back byte for byte: the frame's pixels take the same codes.
    EXPECT_EQ(Save(*l.picture), file);
}

// The version a saved picture carries follows its frames alone: an extension or a sorted
// table of a frame needs GIF89a; the screen's sorted table and aspect ratio are kept in a
// GIF87a file, as giflib reads them back.
TEST(GIFImg, VersionFollowsTheFrames)
{
    const auto withControl = [](TGIFSubImage& f) { f.Extensions().Add(std::make_unique<TGIFGraphicControlExtension>(&f)); };
    struct Case {
        const char* what;
        std::function<void(TGIFImage&)> change;
        const char* signature;
        bool sortedGlobal;
        int aspect;
    };
    const Case cases[] = {
        {"one plain frame", [](TGIFImage&) {}, "GIF87a", false, 0},
        {"a sorted global table", [](TGIFImage& p) { p.GlobalColorMap().SetSorted(true); }, "GIF87a", true, 0},
        {"an aspect ratio", [](TGIFImage& p) { p.Header().AspectRatio = 49; }, "GIF87a", false, 49},
        {"a graphic control extension", [&](TGIFImage& p) { withControl(*p.Images().First()); }, "GIF89a", false, 0},
        {"a sorted local table",
         [](TGIFImage& p) {
             TGIFColorMap& local = p.Images().First()->ColorMap();
             local.Add(clBlack);
             local.Add(clWhite);
             local.SetSorted(true);
         },
         "GIF89a", false, 0},
        {"an extension on the second frame",
         [&](TGIFImage& p) { withControl(*p.Images().Items(p.Add(*p.Images().First()))); }, "GIF89a", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh load of a GIF89a file. The "GIF87a" expectations show that
        // the signature read in is not carried over when the picture is saved.
        Loaded l = Load(Bytes({Text("GIF89a"), kScreen, kFrame, {0x3B}}));
        ASSERT_EQ(l.error, "");
        c.change(*l.picture);
        const std::vector<uint8_t> saved = Save(*l.picture);
        // The first six bytes of the saved stream are the signature.
        EXPECT_EQ(std::string(saved.begin(), saved.begin() + 6), c.signature);
        const gifpeers::Decoded g = gifpeers::GiflibDecode(saved);
        ASSERT_TRUE(g.ok) << g.error;
        EXPECT_EQ(g.sortedGlobalTable, c.sortedGlobal);
        EXPECT_EQ(g.aspect, c.aspect);
    }
    // A picture with no frames throws when saved, rather than writing a file with no images.
    TGIFImage empty;
    TByteWriter w;
    EXPECT_THROW(empty.SaveToBytes(w), GIFException);
}

TEST(GIFImg, GlobalTableIsPaddedToItsBitCount)
{
    TGIFImage p;
    // Five colours need 3 bits. The table is therefore written with 2^3 = 8 entries, and the three
    // extra entries are padding.
    for (int i = 0; i < 5; ++i) p.GlobalColorMap().Add(RGB(i, i, i));
    TBitmap b(3, 1, pf8bit);
    b.SetPalette({RGB(0, 0, 0), RGB(1, 1, 1), RGB(4, 4, 4)});
    b.ScanLine(0)[0] = 0;
    b.ScanLine(0)[1] = 1;
    b.ScanLine(0)[2] = 2;
    p.Add(b);
    // Clearing the frame's own table makes the frame use the global table when it is saved.
    p.Images().First()->ColorMap().Clear();  // the frame uses the global table
    const std::vector<uint8_t> bytes = Save(p);
    EXPECT_EQ(bytes[10] & 0x87, 0x82);  // table present, size bits 2: 8 entries
    // The header is 13 bytes: 6 for the signature and 7 for the screen descriptor. Entries 5 to 7
    // then sit at offsets 15 to 24 of the table, and all nine of those bytes must be zero.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 13 + 15, bytes.begin() + 13 + 24), std::vector<uint8_t>(9, 0));
    const gifpeers::Decoded g = gifpeers::GiflibDecode(bytes);
    ASSERT_TRUE(g.ok);
    // The third expected colour is RGB(2,2,2), which is global entry 2, not the bitmap's
    // RGB(4,4,4). This shows the frame really uses the global table.
    EXPECT_EQ(g.frames[0].colours, (std::vector<TColor>{RGB(0, 0, 0), RGB(1, 1, 1), RGB(2, 2, 2)}));
}

TEST(GIFImg, ColorTable)
{
    TGIFImage p;
    std::vector<std::string> warnings;
    p.OnWarning = [&](TGIFObject*, TGIFSeverity, const std::string& m) { warnings.push_back(m); };
    TGIFColorMap& m = p.GlobalColorMap();
    // Reading from an empty table throws instead of warning. Any warning raised by that throw is
    // then cleared, so the final check sees only the later one.
    EXPECT_THROW(m.Colors(0), GIFException);
    warnings.clear();
    for (int i = 0; i < 256; ++i) EXPECT_EQ(m.Add(RGB(i, 0, 0)), i);
    // Adding a colour that is already present returns its existing index, 7, and does not grow the
    // table. That is why a full table of 256 entries still accepts it.
    EXPECT_EQ(m.Add(RGB(7, 0, 0)), 7);
    EXPECT_EQ(m.BitsPerPixel(), 8);
    try {
        // The colour is new and all 256 slots are taken, so Add throws instead of dropping the
        // colour.
        m.Add(clBlue);
        FAIL();
    } catch (const GIFException& e) {
        EXPECT_STREQ(e.what(), "Color table overflow");
    }
    // For an index past the end, the table returns entry 0 and warns once. Here entry 0 is
    // RGB(0,0,0), and the const-table test below shows the same behaviour.
    EXPECT_EQ(m.Colors(300), RGB(0, 0, 0));
    EXPECT_EQ(warnings, std::vector<std::string>{"Invalid color index"});
}

// A copied table has every entry, the capacity and the sort flag of its source.
TEST(GIFImg, ColorTableAssignCopiesTheWholeTable)
{
    TGIFImage p;
    TGIFColorMap& source = p.GlobalColorMap();
    for (TColor c : {clRed, clLime, clBlue}) source.Add(c);
    source.SetSorted(true);
    TGIFImage q;
    TGIFColorMap& copy = q.GlobalColorMap();
    // Assign runs on a table owned by a different picture. The checks below compare the whole
    // storage of 16 slots, unused slots included, not just the three colours in use.
    copy.Assign(source);
    EXPECT_EQ(copy.Count(), 3);
    EXPECT_EQ(copy.Capacity(), 16);
    EXPECT_TRUE(copy.Sorted());
    EXPECT_EQ(std::vector<uint8_t>(copy.Data(), copy.Data() + 16 * 3),
              std::vector<uint8_t>(source.Data(), source.Data() + 16 * 3));
    EXPECT_EQ(copy.Colors(2), clBlue);
}

// Reading a colour does not change a table: it works on a const one, and a bad index still
// warns, naming the table it was read from (the global one or a frame's own).
TEST(GIFImg, ColorsReadFromAConstTableWarnNamingTheTable)
{
    TGIFImage p;
    TBitmap b(2, 1, pf8bit);
    b.SetPalette({clRed, clLime});
    p.Add(b);
    p.GlobalColorMap().Add(clBlue);
    struct Case {
        const char* table;
        const TGIFColorMap& map;
        TColor first;
    };
    const Case cases[] = {
        {"global", p.GlobalColorMap(), clBlue},
        {"local", p.Images().First()->ColorMap(), clRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        std::vector<const TGIFObject*> senders;
        // The handler is replaced for each case, so senders holds only the warnings from the table
        // under test.
        p.OnWarning = [&](TGIFObject* sender, TGIFSeverity, const std::string& m) {
            EXPECT_EQ(m, "Invalid color index");
            senders.push_back(sender);
        };
        EXPECT_EQ(c.map.Colors(0), c.first);
        EXPECT_EQ(c.map.Colors(99), c.first);
        // Index 0 is valid and raises no warning. Index 99 raises exactly one, whose sender is the
        // table that was read.
        EXPECT_EQ(senders, std::vector<const TGIFObject*>{&c.map});
    }
}

TEST(GIFImg, SortByUseReordersAndRenumbers)
{
    TGIFImage p;
    TBitmap b(4, 1, pf8bit);
    b.SetPalette({clRed, clGreen, clBlue});
    // Blue (index 2) is used three times, green (index 1) once and red (index 0) never.
    const uint8_t px[4] = {2, 1, 2, 2};
    std::memcpy(b.ScanLine(0), px, 4);
    p.Add(b);
    TGIFSubImage& f = *p.Images().First();
    ASSERT_EQ(f.ColorMap().Count(), 3);
    EXPECT_TRUE(f.ColorMap().SortByUse());
    EXPECT_EQ(f.ColorMap().Count(), 2);  // red is unused
    EXPECT_EQ(f.ColorMap().Colors(0), clBlue);
    EXPECT_EQ(f.ColorMap().Colors(1), clGreen);
    // After sorting, blue becomes 0 and green becomes 1, and the unused red is dropped. The pixels
    // 2,1,2,2 are rewritten to 0,1,0,0 so they still show the same colours.
    EXPECT_EQ(std::vector<uint8_t>(f.Data(), f.Data() + 4), (std::vector<uint8_t>{0, 1, 0, 0}));
    // The global table sorts only for exactly one frame that uses it.
    p.Add(b);
    // Here the global table is not used by exactly one frame, so SortByUse makes no change and
    // returns false.
    EXPECT_FALSE(p.GlobalColorMap().SortByUse());
}

TEST(GIFImg, PictureSizeAndFrames)
{
    TGIFImage p;
    std::vector<std::string> warnings;
    p.OnWarning = [&](TGIFObject*, TGIFSeverity, const std::string& m) { warnings.push_back(m); };
    p.SetWidth(100);
    p.SetHeight(100);
    TBitmap b(300, 200, pf8bit);
    // A frame larger than the 100 x 100 screen enlarges the picture to the frame's size. It also
    // gives the three warnings below, in that order.
    EXPECT_EQ(p.Add(b), 0);
    EXPECT_EQ(p.Width(), 300);
    EXPECT_EQ(p.Height(), 200);
    EXPECT_EQ(warnings, (std::vector<std::string>{"Image width too small for contained frames",
                                                  "Image height too small for contained frames",
                                                  "Image exceeds Logical Screen size"}));
    try {
        p.SetWidth(299);
        FAIL();
    } catch (const GIFException& e) {
        EXPECT_STREQ(e.what(), "Image width too small for contained frames");
    }
    // A failed SetWidth leaves the width as it was.
    EXPECT_EQ(p.Width(), 300);
    TGIFImage q;
    EXPECT_FALSE(p.Equals(q));
    EXPECT_TRUE(p.Equals(p));
}

TEST(GIFImg, AssignCopiesFramesAndOptionsButKeepsCompression)
{
    TGIFImage p;
    TBitmap b(5, 4, pf8bit);
    b.SetPalette({clRed, clLime});
    b.ScanLine(2)[3] = 1;
    p.Add(b);
    p.ColorReduction = rdGray256;
    p.Compression = gcRLE;
    p.AnimationSpeed = 50;
    TGIFImage q;
    q.Compression = gcLZW;
    // Assign copies the frames and ColorReduction but keeps q's own Compression. Per the
    // expectations below, AnimationSpeed comes out as 100, not p's 50.
    q.Assign(&p);
    EXPECT_EQ(q.Images().Count(), 1);
    EXPECT_EQ(q.ColorReduction, rdGray256);
    EXPECT_EQ(q.Compression, gcLZW);
    EXPECT_EQ(q.AnimationSpeed, 100);
    // Pixels are stored row by row, so row 2, column 3 of a frame 5 pixels wide is at index 2 * 5
    // + 3 = 13.
    EXPECT_EQ(q.Images().First()->Data()[2 * 5 + 3], 1);
}

// Every field of the logical screen descriptor reaches the copy, each set apart from its default
// and from the others.
TEST(GIFImg, AssignCopiesTheWholeLogicalScreenDescriptor)
{
    TGIFImage p;
    TBitmap b(5, 4, pf8bit);
    b.SetPalette({clRed, clLime});
    p.Add(b);
    // Each field gets a distinct value. A field that was missed, or copied into the wrong place,
    // would therefore fail its own check.
    TGIFScreenDescriptor& screen = p.Header().Screen();
    screen.Width = 40;
    screen.Height = 30;
    screen.Packed = 0xF1;
    screen.BackgroundColorIndex = 7;
    screen.AspectRatio = 49;
    TGIFImage q;
    q.Assign(&p);
    const TGIFScreenDescriptor& copied = q.Header().Screen();
    EXPECT_EQ(copied.Width, 40);
    EXPECT_EQ(copied.Height, 30);
    EXPECT_EQ(copied.Packed, 0xF1);
    EXPECT_EQ(copied.BackgroundColorIndex, 7);
    EXPECT_EQ(copied.AspectRatio, 49);
    EXPECT_TRUE(copied == screen);
}

// Likewise every field of a frame's image descriptor reaches the frame copied from it.
TEST(GIFImg, FrameAssignCopiesTheWholeImageDescriptor)
{
    TGIFImage p;
    TBitmap b(5, 4, pf8bit);
    b.SetPalette({clRed, clLime});
    p.Add(b);
    TGIFSubImage& frame = *p.Images().First();
    frame.SetLeft(3);
    frame.SetTop(2);
    frame.SetPacked(0x5A);
    // The copy belongs to p but is not in p's frame list, so assigning to it leaves p's frames
    // unchanged.
    TGIFSubImage copy(&p);
    copy.Assign(frame);
    EXPECT_EQ(copy.Left(), 3);
    EXPECT_EQ(copy.Top(), 2);
    EXPECT_EQ(copy.Width(), 5);
    EXPECT_EQ(copy.Height(), 4);
    EXPECT_EQ(copy.Packed(), 0x5A);
    EXPECT_TRUE(copy.Descriptor() == frame.Descriptor());
}

// A progress handler that cancels (EAbort) at the starting or the ending report of each
// operation: loading, saving, converting and copying pass the abort to their caller, rendering
// keeps the frame without a bitmap; none of them ends the program. The ending report still comes
// when the operation itself fails.
TEST(GIFImg, ProgressHandlerMayAbortAtTheStartAndAtTheEnd)
{
    TBitmap source(4, 3, pf8bit);
    source.SetPalette({clRed, clLime});
    source.ScanLine(1)[2] = 1;
    TGIFImage original;
    original.Add(source);
    // The file is saved before any progress handler is set, so making it cannot trigger an abort.
    const std::vector<uint8_t> file = Save(original);

    struct TOperation {
        const char* message;
        bool abortReachesCaller;
        std::function<void(TGIFImage& picture)> run;
    };
    const std::vector<TOperation> operations = {
        {"Loading...", true, [&](TGIFImage& p) {
             TByteReader r(file);
             p.LoadFromBytes(r);
         }},
        {"Saving...", true, [&](TGIFImage& p) { Save(p); }},
        {"Converting...", true, [&](TGIFImage& p) { p.Add(source); }},
        {"Copying...", true, [&](TGIFImage& p) {
             TGIFImage copy;
             copy.Assign(&p);
         }},
        {"Rendering...", false, [&](TGIFImage& p) {
             p.Images().First()->FreeBitmap();
             EXPECT_EQ(p.Images().First()->Bitmap(), nullptr);
         }},
    };
    // Each of the five operations is tested twice, aborting once at the starting report and once
    // at the ending report, each time on a freshly loaded picture.
    for (const TOperation& op : operations)
        for (const TProgressStage stage : {psStarting, psEnding}) {
            SCOPED_TRACE(std::string(op.message) + (stage == psStarting ? " at the start" : " at the end"));
            TGIFImage picture;
            TByteReader r(file);
            picture.LoadFromBytes(r);
            std::vector<TProgressStage> seen;
            // Set after loading, so the load above never calls it. Reports with other messages,
            // such as those from an operation run inside another, are ignored and never abort.
            picture.OnProgress = [&](TGIFObject*, TProgressStage s, int, bool, const std::string& message) {
                if (message != op.message) return;
                seen.push_back(s);
                // Throwing here cancels the operation when the report matches the chosen stage.
                if (s == stage) throw EAbort();
            };
            bool aborted = false;
            try {
                op.run(picture);
            } catch (const EAbort&) {
                aborted = true;
            }
            EXPECT_EQ(aborted, op.abortReachesCaller);
            ASSERT_FALSE(seen.empty());
            EXPECT_EQ(seen.back(), stage);
            // Aborting at the start means no ending report follows. Aborting at the end means
            // exactly one ending report was seen.
            EXPECT_EQ(std::count(seen.begin(), seen.end(), psEnding), stage == psEnding ? 1 : 0);
        }

    // A damaged file: the ending report (0 %) comes while the error leaves, and an abort raised
    // there is dropped in favour of the error.
    TGIFImage damaged;
    std::vector<int> endings;
    damaged.OnProgress = [&](TGIFObject*, TProgressStage s, int percent, bool, const std::string&) {
        if (s != psEnding) return;
        endings.push_back(percent);
        throw EAbort();
    };
    const std::vector<uint8_t> notGif = Text("NOTAGIF.......");
    TByteReader bad(notGif);
    EXPECT_THROW(damaged.LoadFromBytes(bad), GIFException);
    // The ending report comes once, at 0 %, and the exception that reaches the caller is the
    // GIFException, not the EAbort thrown from the handler.
    EXPECT_EQ(endings, std::vector<int>{0});
}

TEST(GIFImg, PaletteOfAPictureWithoutGlobalTableIsItsFramesAndNotStored)
{
    TGIFImage p;
    TBitmap b(2, 2, pf1bit);
    b.SetPalette({clNavy, clYellow});
    p.Add(b);
    const TGIFPalette palette = p.GetPalette();
    // With no global table, the palette comes from the first frame's table, so its first two
    // entries are the bitmap's colours.
    ASSERT_GE(palette.size(), 2u);
    EXPECT_EQ(palette[0], clNavy);
    EXPECT_EQ(palette[1], clYellow);
}

// Setting a rendered frame's palette to none drops its bitmap, marks the palette modified and
// reports a change of the picture; a first frame that does not cover the screen gives a picture
// bitmap that carries the picture's palette.
TEST(GIFImg, FramePaletteOfNoneAndTheOffsetFramesBitmapPalette)
{
    TGIFImage p;
    // Turns off the doDither paint option before any frame is rendered. The exact-colour pixel
    // checks at the end depend on it.
    p.DrawOptions &= static_cast<TGIFPaintOptions>(~PaintOption(doDither));
    TBitmap b(4, 2, pf8bit);
    b.SetPalette({clNavy, clYellow});
    for (int y = 0; y < 2; ++y) std::memset(b.ScanLine(y), 0, 4);
    b.ScanLine(1)[3] = 1;
    p.Add(b);
    TGIFSubImage& f = *p.Images().First();
    ASSERT_NE(f.Bitmap(), nullptr);
    int changes = 0;
    p.OnChange = [&](TGraphic&) { ++changes; };
    // Cleared first, so the true value checked below can only come from SetPalette.
    p.SetPaletteModified(false);
    f.SetPalette({});
    EXPECT_FALSE(f.Rendered());
    EXPECT_TRUE(p.PaletteModified());
    // One change report, so clearing the palette counts as a single change of the picture.
    EXPECT_EQ(changes, 1);

    // The handler is removed so the later size and position changes are not counted.
    p.OnChange = nullptr;
    p.GlobalColorMap().ImportPalette({clNavy, clYellow, clRed});
    p.SetWidth(6);
    p.SetHeight(5);
    f.SetLeft(1);
    // The frame is 4 x 2 and placed at (1, 2) on a 6 x 5 screen, so it does not cover the whole
    // screen.
    f.SetTop(2);
    TBitmap* whole = p.Bitmap();
    ASSERT_NE(whole, nullptr);
    const TGIFPalette palette = whole->Palette();
    ASSERT_GE(palette.size(), 3u);
    EXPECT_EQ(TGIFPalette(palette.begin(), palette.begin() + 3), (TGIFPalette{clNavy, clYellow, clRed}));
    const QImage shown = whole->ToImage();
    // Screen pixel (1, 2) is frame pixel (0, 0), which holds index 0 (navy). Screen pixel (4, 3)
    // is frame pixel (3, 1), which was set to 1 (yellow).
    EXPECT_EQ(FromQRgb(shown.pixel(1, 2)), clNavy);
    EXPECT_EQ(FromQRgb(shown.pixel(4, 3)), clYellow);
}

TEST(GIFImg, ClipboardFormatCarriesTheFileAndTheBitmap)
{
    TGIFImage p;
    TBitmap b(3, 3, pf8bit);
    b.SetPalette({clRed, clBlue});
    p.Add(b);
    std::vector<uint8_t> data;
    TBitmap shown;
    // Gives both the GIF bytes and a bitmap of the picture. The bitmap is 3 pixels wide, the width
    // of the single frame.
    ASSERT_TRUE(p.SaveToClipboardFormat(data, shown));
    EXPECT_EQ(shown.Width(), 3);
    TGIFImage q;
    q.LoadFromClipboardFormat(TGIFImage::ClipboardFormatName, data);
    EXPECT_EQ(q.Images().Count(), 1);
    // A clipboard that holds only a bitmap gives a one-frame picture.
    TMemoryStream m;
    shown.SaveToStream(m);
    std::vector<uint8_t> bmp(static_cast<size_t>(m.Size()));
    m.SetPosition(0);
    m.ReadBuffer(bmp.data(), m.Size());
    TGIFImage r;
    // Given the name "Bitmap", the same loader reads bitmap bytes instead of GIF data and builds a
    // one-frame picture of the bitmap's size.
    r.LoadFromClipboardFormat("Bitmap", bmp);
    EXPECT_EQ(r.Images().Count(), 1);
    EXPECT_EQ(r.Width(), 3);
}

TEST(GIFImg, SystemClipboardHoldsTheBitmapAndTheGifImageFormat)
{
    TGIFImage p;
    TBitmap b(4, 3, pf8bit);
    b.SetPalette({clRed, clBlue});
    // Every pixel is set to index 1, so any pixel read back after pasting should be blue.
    for (int y = 0; y < 3; ++y) std::memset(b.ScanLine(y), 1, 4);
    p.Add(b);
    ASSERT_TRUE(CopyToClipboard(p));
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_TRUE(mime->hasImage());
    EXPECT_EQ(gifpeers::GiflibDecode([&] {
                  // The GIF data is looked up under the "GIF Image" format name. giflib must
                  // decode it into a single frame.
                  const QByteArray gif = mime->data("application/x-qt-windows-mime;value=\"GIF Image\"");
                  return std::vector<uint8_t>(gif.begin(), gif.end());
              }()).frames.size(),
              1u);
    TGIFImage q;
    ASSERT_TRUE(PasteFromClipboard(q));
    EXPECT_EQ(q.Images().Count(), 1);
    // The first pixel's index is looked up in the frame's own table and must give blue.
    EXPECT_EQ(q.Images().First()->ColorMap().Colors(q.Images().First()->Data()[0]), clBlue);
    // Only a bitmap there: a one-frame picture.
    QImage image(5, 2, QImage::Format_RGB32);
    image.fill(Qt::green);
    // This replaces the clipboard contents, so no GIF data is left and pasting must build the
    // picture from the image alone.
    QGuiApplication::clipboard()->setImage(image);
    TGIFImage r;
    ASSERT_TRUE(PasteFromClipboard(r));
    EXPECT_EQ(r.Images().Count(), 1);
    EXPECT_EQ(r.Width(), 5);
}

TEST(GIFImg, RegisteredForGifAndTheGifImageClipboardFormat)
{
    RegisterGIFImage();
    // Registering a second time must not fail or stop creating a picture from "GIF" from working.
    RegisterGIFImage();
    auto g = TPicture::CreateGraphic("GIF");
    EXPECT_NE(dynamic_cast<TGIFImage*>(g.get()), nullptr);
    // The format is the one registered under the name: a program that registers "GIF Image"
    // itself gets the same number.
    EXPECT_EQ(CF_GIF(), RegisterClipboardFormat("GIF Image"));
    // The number maps back to the name it was registered under, and the picture side recognises it
    // and creates a TGIFImage for it.
    EXPECT_EQ(ClipboardFormatName(CF_GIF()), "GIF Image");
    EXPECT_TRUE(SupportsPictureClipboardFormat(CF_GIF()));
    EXPECT_NE(dynamic_cast<TGIFImage*>(CreateGraphicForClipboardFormat(CF_GIF()).get()), nullptr);
}

} // namespace
