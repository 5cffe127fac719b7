#include "platform/runtime/BmpDecoder.h"

#include <algorithm>
#include <string>

namespace {

bool KnownHeaderSize(uint32_t size)
{
    return size == 12 || size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

uint32_t MaskShift(uint32_t mask)
{
    uint32_t s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

// A channel under its mask, widened to 0..255.
uint8_t MaskChannel(uint32_t v, uint32_t mask)
{
    if (!mask) return 0;
    const uint32_t shift = MaskShift(mask);
    const uint32_t max = mask >> shift;
    return static_cast<uint8_t>(((v & mask) >> shift) * 255u / max);
}

// The colour masks of BI_BITFIELDS follow a 40-byte header (three, or four with alpha); the
// longer headers hold them. Without them, 16 bits are 5-5-5 and 32 bits are 8-8-8.
void ReadMasks(TByteReader& r, TDibHeader& h)
{
    const bool fields = h.Compression == kDibBitFields || h.Compression == kDibAlphaBitFields;
    if (fields && h.Size == 40) {
        for (int i = 0; i < (h.Compression == kDibAlphaBitFields ? 4 : 3); ++i) h.Masks[i] = r.U32();
    } else if (!fields) {
        for (auto& m : h.Masks) m = 0;
        if (h.Bits == 16) {
            h.Masks[0] = 0x7C00;
            h.Masks[1] = 0x03E0;
            h.Masks[2] = 0x001F;
        } else if (h.Bits == 32) {
            h.Masks[0] = 0xFF0000;
            h.Masks[1] = 0xFF00;
            h.Masks[2] = 0xFF;
        }
    }
}

// The colour table: RGBTRIPLEs after a core header, RGBQUADs after the others.
std::vector<uint32_t> ReadColourTable(TByteReader& r, const TDibHeader& h)
{
    uint64_t colours = h.ColorsUsed;
    if (colours == 0 && h.Bits <= 8) colours = 1u << h.Bits;
    const uint32_t entry = h.Core() ? 3 : 4;
    r.Require(colours * entry);
    std::vector<uint32_t> palette;
    for (uint64_t i = 0; i < colours; ++i) {
        const uint8_t blue = r.U8(), green = r.U8(), red = r.U8();
        if (!h.Core()) r.U8();
        if (i < 256) palette.push_back(0xFF000000u | (uint32_t(red) << 16) | (uint32_t(green) << 8) | blue);
    }
    return palette;
}

void Allocate(TDibImage& image, const TDibHeader& h, int64_t height)
{
    const size_t count = static_cast<size_t>(h.Width * height);
    if (h.Bits <= 8) image.Indices.assign(count, 0);
    image.Pixels.assign(count, 0xFF000000u);
}

// Uncompressed rows, bottom up unless the header says top down.
void ReadRows(TByteReader& r, const TDibHeader& h, const TDibOptions& o, int64_t height, TDibImage& image)
{
    const int b = h.Bits;
    const uint64_t width = static_cast<uint64_t>(h.Width);
    const uint64_t stride = (width * uint64_t(b) + 31) / 32 * 4;
    const uint64_t lastRow = o.LastRowPadded ? stride : (width * uint64_t(b) + 7) / 8;
    r.Require(stride * uint64_t(height - 1) + lastRow);  // before the pixels are allocated
    const uint8_t* bits = r.Data() + r.Position();
    r.Skip(stride * uint64_t(height - 1) + lastRow);
    Allocate(image, h, height);
    for (int64_t y = 0; y < height; ++y) {
        const int64_t srcRow = h.TopDown ? y : height - 1 - y;
        const uint8_t* row = bits + srcRow * static_cast<int64_t>(stride);
        uint32_t* out = image.Pixels.data() + y * h.Width;
        for (int64_t x = 0; x < h.Width; ++x) {
            if (b <= 8) {
                const int64_t bit = x * b;
                const uint8_t index = static_cast<uint8_t>((row[bit / 8] >> (8 - b - bit % 8)) & ((1u << b) - 1));
                image.Indices[static_cast<size_t>(y * h.Width + x)] = index;
            } else if (b == 24) {
                const uint8_t* p = row + x * 3;
                out[x] = 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
            } else {
                const uint32_t v = b == 16 ? LoadLE16(row + x * 2) : LoadLE32(row + x * 4);
                const uint32_t alpha = h.Masks[3] ? MaskChannel(v, h.Masks[3]) : 0xFFu;
                out[x] = (alpha << 24) | (uint32_t(MaskChannel(v, h.Masks[0])) << 16) |
                         (uint32_t(MaskChannel(v, h.Masks[1])) << 8) | MaskChannel(v, h.Masks[2]);
            }
        }
    }
}

// BI_RLE8 and BI_RLE4: runs and literal stretches of indices, rows bottom up, with escapes for
// the end of a row, the end of the bitmap and a jump. Pixels no code reaches keep index 0; the
// bytes ending early end the bitmap there.
// A run describes at most 255 pixels in two bytes: a bitmap larger than its codes could describe
// that way (filled by jumps, or ended early) is refused before its pixels are allocated.
constexpr uint64_t kRunLengthPixelsPerByte = 256;

void ReadRunLength(TByteReader& r, const TDibHeader& h, int64_t height, TDibImage& image)
{
    if (static_cast<uint64_t>(h.Width * height) > kRunLengthPixelsPerByte * r.Remaining())
        throw EReadError("a run-length bitmap larger than its codes could describe");
    Allocate(image, h, height);
    const bool four = h.Compression == kDibRle4;
    int64_t x = 0, y = 0;  // y counts rows from the bottom
    auto put = [&](uint8_t index) {
        if (x < h.Width && y < height) image.Indices[static_cast<size_t>((height - 1 - y) * h.Width + x)] = index;
        ++x;
    };
    while (y < height && r.Remaining() >= 2) {
        const uint8_t count = r.U8(), code = r.U8();
        if (count > 0) {  // a run: one index, or two alternating
            for (int i = 0; i < count; ++i) put(four ? ((i & 1) ? code & 0x0F : code >> 4) : code);
        } else if (code == 0) {  // end of row
            x = 0;
            ++y;
        } else if (code == 1) {  // end of bitmap
            break;
        } else if (code == 2) {  // jump right and up
            const uint8_t dx = r.U8(), dy = r.U8();
            x += dx;
            y += dy;
        } else {  // a literal stretch of `code` indices, padded to a whole word
            const uint64_t bytes = four ? (code + 1u) / 2 : code;
            r.Require(bytes);
            for (int i = 0; i < code; ++i) {
                const uint8_t v = r.Data()[r.Position() + (four ? i / 2 : i)];
                put(four ? ((i & 1) ? v & 0x0F : v >> 4) : v);
            }
            r.Skip(bytes);
            if (bytes & 1) r.Skip(std::min<uint64_t>(1, r.Remaining()));
        }
    }
}

// Clears the pixels an icon's AND mask marks: transparent where its bit is set.
void ApplyIconMask(TByteReader& r, const TDibHeader& h, int64_t height, TDibImage& image)
{
    const uint64_t maskStride = (static_cast<uint64_t>(h.Width) + 31) / 32 * 4;
    if (r.Remaining() < maskStride * static_cast<uint64_t>(height)) return;  // an icon without its mask
    const uint8_t* mask = r.Data() + r.Position();
    for (int64_t y = 0; y < height; ++y) {
        const int64_t srcRow = h.TopDown ? y : height - 1 - y;
        const uint8_t* m = mask + srcRow * static_cast<int64_t>(maskStride);
        for (int64_t x = 0; x < h.Width; ++x)
            if ((m[x / 8] >> (7 - x % 8)) & 1) image.Pixels[static_cast<size_t>(y * h.Width + x)] &= 0x00FFFFFFu;
    }
}

} // namespace

TDibHeader ReadDibHeader(TByteReader& r)
{
    const size_t start = r.Position();
    TDibHeader h;
    h.Size = r.U32();
    if (!KnownHeaderSize(h.Size)) throw EReadError("a header of " + std::to_string(h.Size) + " bytes, which no version has");
    if (h.Core()) {
        h.Width = r.U16();
        h.Height = r.I16();
        h.Planes = r.U16();
        h.Bits = r.U16();
    } else {
        h.Width = r.I32();
        h.Height = r.I32();
        h.Planes = r.U16();
        h.Bits = r.U16();
        h.Compression = r.U32();
        r.U32();  // image size: the rows are sized from the dimensions
        h.PixelsPerMeterX = r.I32();
        h.PixelsPerMeterY = r.I32();
        h.ColorsUsed = r.U32();
        r.U32();  // colours important
        if (h.Size >= 52)
            for (int i = 0; i < 3; ++i) h.Masks[i] = r.U32();
        if (h.Size >= 56) h.Masks[3] = r.U32();
        r.Seek(start + h.Size);  // colour space and profile: not used
    }
    if (h.Height < 0) {
        h.TopDown = true;
        h.Height = -h.Height;
    }
    return h;
}

bool DecodeDib(std::span<const uint8_t> dib, TDibImage& image, const TDibOptions& o, std::string* why)
{
    image = {};
    auto refuse = [&](std::string reason) {
        image = {};
        if (why) *why = std::move(reason);
        return false;
    };
    try {
        TByteReader r(dib);
        TDibHeader h = ReadDibHeader(r);
        const int64_t height = o.ForIcon ? h.Height / 2 : h.Height;
        const int b = h.Bits;
        if (b != 1 && b != 4 && b != 8 && b != 16 && b != 24 && b != 32)
            return refuse(std::to_string(b) + " bits a pixel are not supported");
        if (h.Width <= 0 || height <= 0)
            return refuse("no pixels (" + std::to_string(h.Width) + " x " + std::to_string(height) + ")");
        if (h.Width * height > o.MaxPixels)
            return refuse("too large (" + std::to_string(h.Width) + " x " + std::to_string(height) + " pixels)");
        const bool fields = h.Compression == kDibBitFields || h.Compression == kDibAlphaBitFields;
        const bool runs = (h.Compression == kDibRle8 && b == 8) || (h.Compression == kDibRle4 && b == 4);
        if (!(h.Compression == kDibRgb || runs || (fields && (b == 16 || b == 32))))
            return refuse("compression " + std::to_string(h.Compression) + " is not supported at " + std::to_string(b) +
                          " bits a pixel");
        if (runs && h.TopDown) return refuse("a run-length bitmap stored top down");

        ReadMasks(r, h);
        image.Palette = ReadColourTable(r, h);
        if (o.BitsOffset) r.Seek(o.BitsOffset);

        image.Header = h;
        image.Width = static_cast<int>(h.Width);
        image.Height = static_cast<int>(height);
        if (runs)
            ReadRunLength(r, h, height, image);
        else
            ReadRows(r, h, o, height, image);
        if (b <= 8)
            for (size_t i = 0; i < image.Indices.size(); ++i) {
                const uint8_t index = image.Indices[i];
                image.Pixels[i] = index < image.Palette.size() ? image.Palette[index] : 0xFF000000u;
            }
        if (o.ForIcon) ApplyIconMask(r, h, height, image);
        return true;
    } catch (const EReadError& e) {
        return refuse(e.Message());
    }
}
