// Writes the seed corpus of the report targets into <dir>/rpx and <dir>/picture: documents
// recorded by our own recorder and pictures in every pixel layout the reader knows.
#include "report/output/RpxOutput.h"
#ifdef MW_REPORT_RTF
#include "report/core/DaxPageSetup.h"
#include "report/rtf/DaxRtf.h"
#endif

#include "platform/runtime/ByteIO.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <jpeglib.h>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

namespace {

void WriteAll(const std::filesystem::path& name, const Bytes& b)
{
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// A small BMP: bits per pixel, with a colour table for the indexed layouts.
Bytes Bmp(int bits, int width, int height)
{
    // Only layouts of 8 bits or fewer get a colour table, of 2^bits entries, so bits 16, 24 and 32
    // write none.
    const int colours = bits <= 8 ? 1 << bits : 0;
    // Rows are padded to a multiple of 4 bytes: width 5 at 24 bits gives (120 + 31) / 32 * 4 = 16
    // bytes, and at 1 bit gives 4.
    const int stride = ((width * bits + 31) / 32) * 4;
    TByteWriter w;
    w.U16(19778);
    // File size and, two fields on, the pixel offset both count the 14 + 40 fixed bytes plus 4 per
    // colour entry; for Bmp(8, 4, 4) the offset is 1078 and the size 1078 + 16 = 1094.
    w.U32(uint32_t(14 + 40 + colours * 4 + stride * height));
    w.U32(0);
    w.U32(uint32_t(14 + 40 + colours * 4));
    w.U32(40);
    w.I32(width);
    w.I32(height);
    w.U16(1);
    w.U16(uint16_t(bits));
    w.U32(0);
    w.U32(uint32_t(stride * height));
    w.I32(3780);
    w.I32(3780);
    w.U32(0);
    w.U32(0);
    // The table spreads greys evenly up to 0xFFFFFF: with 2 entries the step is 255, so entry 1 is
    // 0x010101 * 255; with 16 entries the step is 17.
    for (int i = 0; i < colours; ++i) w.U32(uint32_t(i * 0x010101 * (255 / std::max(1, colours - 1))));
    // Pixel bytes follow a repeating pattern rather than zeros, so decoders see varied indices and
    // colours.
    for (int i = 0; i < stride * height; ++i) w.U8(uint8_t(i * 37));
    return w.TakeBytes();
}

Bytes Jpeg(int width, int height)
{
    jpeg_compress_struct c{};
    jpeg_error_mgr e{};
    c.err = jpeg_std_error(&e);
    jpeg_create_compress(&c);
    // jpeg_mem_dest allocates the output buffer and sets its size when compression finishes; it is
    // copied out before being freed below.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(width);
    c.image_height = JDIMENSION(height);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(size_t(width) * 3);
    while (c.next_scanline < c.image_height) {
        // Mixing next_scanline into each row makes every row of the picture different.
        for (size_t i = 0; i < row.size(); ++i) row[i] = uint8_t(i * 7 + c.next_scanline * 3);
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    Bytes b(out, out + size);
    jpeg_destroy_compress(&c);
    // The buffer from jpeg_mem_dest is released with free, after the compressor that filled it is
    // destroyed.
    std::free(out);
    return b;
}

Bytes Report(const Bytes& bmp, const Bytes& jpeg)
{
    TRpxOutput out;
    out.SetOutputMode(1);
    out.Title = "Seed";
    out.BeginOutput();
    TRpxCanvas& c = out.Canvas();
    c.SetFont(TRpxFont{});
    c.SetBrush(TRpxBrush{0xC0C0C0, rbsSolid});
    c.SetPen(TRpxPen{0, rpsDot, 2, rpmCopy});
    c.TextOut(10, 10, "Line loss");
    c.TextRect({0, 0, 50, 20}, 2, 2, "clipped");
    c.FillRect({0, 30, 40, 40});
    c.ShadeRect({0, 50, 40, 60}, 2);
    c.TextInRect({0, 70, 200, 90}, 0, {0, 70, 200, 90}, false, "a justified line", 70);
    c.CheckBox({0, 100, 10, 110}, 1, 1, 0);
    out.AdvancePage();
    c.MoveTo(0, 0);
    c.LineTo(100, 100);
    c.SetTextAlign(TA_RIGHT);
    // One JPEG and two BMP placements put both picture kinds the reader knows into the recorded
    // document.
    c.DrawGraphic(10, 10, 3, jpeg);
    c.StretchGraphic({0, 0, 20, 20}, 1, bmp);
    TMemoryStream s;
    s.WriteBuffer(bmp.data(), int64_t(bmp.size()));
    // The same BMP also goes in as a stream, a third way a picture enters the report.
    c.DrawBitmap(5, 5, &s);
    out.EndOutput();
    TMemoryStream m;
    out.Document->SaveToStream(m);
    return m.Bytes();
}

#ifdef MW_REPORT_RTF
// A report as our RTF writer makes it: fonts, tab stops, a box, an underline, a page break,
// escapes and the page setup.
void WriteRtfSeed(const std::filesystem::path& name)
{
    // The writer is given the path and writes the file itself, finishing it in Finish.
    TDaxRtfFile f(name.string());
    TDaxPageSetup ps;
    ps.SetOrientation(poLandscape);
    ps.SetSize(psA4);
    f.SetPageSetup(ps);
    TRpxFont bold;
    bold.Name = "Times New Roman";
    bold.Bold = true;
    bold.PitchAndFamily = 18;
    for (int row = 0; row < 4; ++row) {
        // Rows 2 and 3 get a bottom border, row 2 also a page break, and row % 3 varies the second
        // tab stop's kind.
        f.BorderBottom = row >= 2;
        f.BeginBorder();
        f.PageBreakPending = row == 2;
        f.StartParagraph();
        f.AddTabStop(1440, 0);
        f.AddTabStop(4320, row % 3);
        f.SelectFont(bold);
        f.Tab();
        // The braces, backslash and UTF-8 letters make the writer emit its escapes.
        f.WriteText("Row {" + std::to_string(row) + "} \\ caf\xC3\xA9 \xCE\xA9");
        f.SelectFont(RtfDefaultFont());
        f.Tab();
        f.WriteText("value");
        f.EndParagraph();
        f.EndBorder();
    }
    f.Finish();
}
#endif

}  // namespace

int main(int argc, char** argv)
{
    // Exactly one argument, the output directory, is required; otherwise exit status 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_report_seeds <dir>\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    std::filesystem::create_directories(root / "rpx");
    std::filesystem::create_directories(root / "picture");
    // One BMP per bit depth, each 5 by 3, named by its bits.
    for (int bits : {1, 4, 8, 16, 24, 32}) WriteAll(root / "picture" / ("bmp" + std::to_string(bits)), Bmp(bits, 5, 3));
    const Bytes jpeg = Jpeg(9, 7);
    WriteAll(root / "picture" / "jpeg", jpeg);
    const Bytes report = Report(Bmp(8, 4, 4), jpeg);
    WriteAll(root / "rpx" / "report", report);
    // A copy cut to two thirds of the report gives a seed for the truncated-document paths.
    WriteAll(root / "rpx" / "report_cut", Bytes(report.begin(), report.begin() + std::ptrdiff_t(report.size() * 2 / 3)));
#ifdef MW_REPORT_RTF
    std::filesystem::create_directories(root / "rtf");
    WriteRtfSeed(root / "rtf" / "report");
#endif
    return 0;
}
