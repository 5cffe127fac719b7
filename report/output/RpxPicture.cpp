/*
 * Turns the picture bytes a report records into drawable pixels and recognises each kind. BMP
 * files, device-independent bitmaps, icons and JPEG images are decoded into TRpxImage pixel
 * arrays. Metafiles are only recognised, not decoded. GraphicFromBytes tries each kind in turn and
 * returns a TRpxPicture or null with the first kind's reason. TRpxBitmap keeps a loaded BMP's
 * resolution so Draw can scale it to the device's pixels per inch. Every check that refuses goes
 * through Refuse, so a caller passing a why pointer learns what was wrong.
 */
#include "RpxPicture.h"

#include "platform/runtime/BmpDecoder.h"
#include "platform/runtime/ByteIO.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace {

// False, with why (when given) saying what was wrong.
bool Refuse(std::string* why, std::string reason)
{
    // A null why just drops the reason; the caller still gets false.
    if (why) *why = std::move(reason);
    return false;
}

// A device-independent bitmap as a report draws it: an info or core header, uncompressed,
// run-length coded at 8 and 4 bits, or with colour masks at 16 and 32 bits.
bool DecodeReportDib(std::span<const uint8_t> dib, TRpxImage& image, bool forIcon, size_t bitsOffset,
                     TDibHeader* header, std::string* why)
{
    // Cleared first, and only filled after DecodeDib succeeds, so every refusal leaves the image
    // empty.
    image = {};
    try {
        TByteReader r(dib);
        // The header is read here only to refuse kinds this code does not draw before the full
        // decode; a truncated header throws EReadError, whose message becomes the reason.
        const TDibHeader h = ReadDibHeader(r);
        // Only the 12-byte core and 40-byte info headers pass, so a 108- or 124-byte header is
        // refused by its size.
        if (h.Size != 12 && h.Size != 40)
            return Refuse(why, "a bitmap header of " + std::to_string(h.Size) + " bytes is not supported");
        // Run-length coding passes only at its own depth: RLE8 declared at 4 bits is refused
        // below.
        const bool runs = (h.Compression == kDibRle8 && h.Bits == 8) || (h.Compression == kDibRle4 && h.Bits == 4);
        const bool masks = h.Compression == kDibBitFields && (h.Bits == 16 || h.Bits == 32);
        if (h.Compression != kDibRgb && !runs && !masks)
            return Refuse(why, "compression " + std::to_string(h.Compression) + " is not supported at " +
                                   std::to_string(h.Bits) + " bits a pixel");
    } catch (const EReadError& e) {
        return Refuse(why, e.Message());
    }
    TDibOptions o;
    o.ForIcon = forIcon;
    o.BitsOffset = bitsOffset;
    // The same pixel limit DecodeJpeg checks before it allocates.
    o.MaxPixels = kRpxMaxPicturePixels;
    TDibImage decoded;
    if (!DecodeDib(dib, decoded, o, why)) return false;
    image.Width = decoded.Width;
    image.Height = decoded.Height;
    image.Pixels = std::move(decoded.Pixels);
    // The header is written only on success, so callers must check the result before reading it.
    if (header) *header = decoded.Header;
    return true;
}

} // namespace

// --- TRpxBitmap ------------------------------------------------------------------------------

void TRpxBitmap::Clear()
{
    // Resetting every field means a failed load leaves no stale size, resolution or header kind
    // behind.
    image_ = {};
    PixelWidth = PixelHeight = 0;
    Monochrome = false;
    HeaderKind = 0;
    ResolutionX = ResolutionY = 0;
}

void TRpxBitmap::LoadFromStream(TStream& stream)
{
    Clear();
    // Only the bytes from the current position to the end are read; under 14 bytes, the file
    // header's size, leaves the bitmap empty.
    const int64_t left = stream.Size() - stream.Position();
    if (left < 14) return;
    std::vector<uint8_t> bytes(static_cast<size_t>(left));
    // Trimmed to what Read returned, so a short read is not padded with zeros.
    bytes.resize(static_cast<size_t>(stream.Read(bytes.data(), left)));
    // The result is dropped; a refused file just leaves the bitmap empty.
    LoadFromBytes(bytes);
}

bool TRpxBitmap::LoadFromBytes(std::span<const uint8_t> file, std::string* why)
{
    Clear();
    if (file.size() < 14)
        return Refuse(why, "a bitmap file of " + std::to_string(file.size()) + " bytes is shorter than its header");
    if (LoadLE16(file.data()) != 19778) return Refuse(why, "not a bitmap file (no \"BM\" at its start)");
    // offBits counts from the file's start, while dib starts after the 14-byte file header. For
    // example, offBits 54 gives 40, just past a 40-byte info header with no colour table.
    const uint32_t offBits = LoadLE32(file.data() + 10);
    const auto dib = file.subspan(14);
    // The pixels start where the file header says when that lies inside the file; failing
    // that, right after the colour table. The reason told is the first one's.
    const size_t bitsOffset = offBits > 14 && offBits < file.size() ? offBits - 14 : 0;
    TDibHeader h;
    // The retry runs only when a header offset was tried, since with 0 both attempts would be the
    // same.
    if (!DecodeReportDib(dib, image_, false, bitsOffset, &h, why) &&
        !(bitsOffset && DecodeReportDib(dib, image_, false, 0, &h, nullptr)))
        return false;
    PixelWidth = image_.Width;
    PixelHeight = image_.Height;
    // 2 marks a core header, 1 an info header.
    HeaderKind = h.Core() ? 2 : 1;
    Monochrome = h.Planes == 1 && h.Bits == 1;
    // Pixels per metre to pixels per inch; a value that rounds to 0 gives none.
    ResolutionX = static_cast<int>(static_cast<int64_t>(std::max(0, h.PixelsPerMeterX)) * 254 / 10000);
    ResolutionY = static_cast<int>(static_cast<int64_t>(std::max(0, h.PixelsPerMeterY)) * 254 / 10000);
    return true;
}

int TRpxBitmap::DrawWidth(int ppiX) const
{
    // The file's own resolution is used first, then DesignResolution, else native pixels. For
    // example, 200 pixels at 96 on a 600-ppi device draw MulDiv(200, 600, 96) = 1250 wide.
    const int r = ResolutionX > 0 ? ResolutionX : DesignResolution;
    return r > 0 ? MulDiv(PixelWidth, ppiX, r) : PixelWidth;
}

int TRpxBitmap::DrawHeight(int ppiY) const
{
    const int r = ResolutionY > 0 ? ResolutionY : DesignResolution;
    return r > 0 ? MulDiv(PixelHeight, ppiY, r) : PixelHeight;
}

void TRpxBitmap::StretchDraw(TRpxDevice& dc, const TRpxRect& r) const
{
    if (Empty()) return;
    // The rectangle's right and bottom are inclusive (Draw builds x + w - 1), so one is added to
    // cover exactly w by h device pixels.
    dc.DrawImage({r.Left, r.Top, r.Right + 1, r.Bottom + 1}, image_);
}

void TRpxBitmap::Draw(TRpxDevice& dc, int x, int y, int ppiX, int ppiY) const
{
    if (Empty()) return;
    // A resolution of 0 means the device's own logical pixels per inch.
    const int w = DrawWidth(ppiX ? ppiX : dc.LogPixelsX());
    const int h = DrawHeight(ppiY ? ppiY : dc.LogPixelsY());
    StretchDraw(dc, {x, y, x + w - 1, y + h - 1});
}

// --- Recognising pictures --------------------------------------------------------------------

namespace {

// Manager must stay first, so the jpeg_error_mgr pointer libjpeg passes back can be cast to the
// whole struct.
struct JpegError {
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];  // the decoder's own words for what stopped it
};

// libjpeg's error_exit must not return: the message is saved and control jumps back to
// DecodeJpeg's setjmp.
void JpegFail(j_common_ptr info)
{
    auto* e = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, e->Message);
    std::longjmp(e->Jump, 1);
}

// Warnings and trace messages are ignored, so a recoverable oddity does not stop decoding.
void JpegSilent(j_common_ptr, int) {}

bool IsEnhancedMetafile(std::span<const uint8_t> b, std::string* why)
{
    // Bytes without these two values at offsets 0 and 40 do not claim to be this kind and get no
    // reason; bytes that claim it but stop by byte 100 are refused.
    if (b.size() < 44 || LoadLE32(b.data()) != 1 || LoadLE32(b.data() + 40) != 0x464D4520) return false;
    if (b.size() <= 100) return Refuse(why, "an enhanced metafile of " + std::to_string(b.size()) + " bytes is shorter than its header");
    return true;
}

bool IsPlaceableMetafile(std::span<const uint8_t> b, std::string* why)
{
    if (b.size() < 4 || LoadLE32(b.data()) != 0x9AC6CDD7u) return false;
    if (b.size() <= 22) return Refuse(why, "a placeable metafile of " + std::to_string(b.size()) + " bytes is shorter than its header");
    uint16_t x = 0;
    // The header's checksum is the XOR of its first ten 16-bit words, compared with the word at
    // byte 20.
    for (int i = 0; i < 10; ++i) x ^= LoadLE16(b.data() + 2 * i);
    if (x != LoadLE16(b.data() + 20))
        return Refuse(why, "the placeable metafile header's checksum " + std::to_string(LoadLE16(b.data() + 20)) +
                               " is not that of its words (" + std::to_string(x) + ")");
    return true;
}

// An icon file: the directory's first image, a device-independent bitmap with its mask.
bool DecodeIcon(std::span<const uint8_t> b, TRpxImage& image, std::string* why)
{
    try {
        TByteReader r(b);
        // These are the directory's reserved and type words, followed by the image count; then the
        // first entry's 8 leading bytes are skipped to reach its size and offset.
        r.U16();
        r.U16();
        if (r.U16() == 0) return Refuse(why, "an icon file that lists no image");
        r.Skip(8);
        const uint32_t size = r.U32(), offset = r.U32();
        // Subtracting from the size rather than adding offset and size cannot wrap. For example,
        // offset 4000 with size 4294967295 is refused.
        if (offset > b.size() || size > b.size() - offset)
            return Refuse(why, "the icon's image (" + std::to_string(size) + " bytes at offset " + std::to_string(offset) +
                                   ") lies outside the file of " + std::to_string(b.size()) + " bytes");
        return DecodeReportDib(b.subspan(offset, size), image, true, 0, nullptr, why);
    } catch (const EReadError& e) {
        return Refuse(why, e.Message());
    }
}

} // namespace

bool DecodeJpeg(std::span<const uint8_t> bytes, TRpxImage& image, std::string* why)
{
    image = {};
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return Refuse(why, "not a JPEG image (no start-of-image marker)");
    jpeg_decompress_struct info{};
    JpegError err{};
    info.err = jpeg_std_error(&err.Manager);
    err.Manager.error_exit = JpegFail;
    err.Manager.emit_message = JpegSilent;
    // Everything the jump may skip lives outside this frame's locals that change after setjmp.
    static thread_local std::vector<uint8_t> row;
    // setjmp returns 0 on the way in; any later libjpeg error lands here, frees the decoder and
    // discards the partly filled image.
    if (setjmp(err.Jump)) {
        jpeg_destroy_decompress(&info);
        image = {};
        return Refuse(why, std::string("JPEG image: ") + err.Message);
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    // Checked before jpeg_start_decompress so no pixel memory is taken; the int64 product keeps,
    // say, 70000 x 70000 from wrapping.
    if (static_cast<int64_t>(info.image_width) * info.image_height > kRpxMaxPicturePixels || info.image_width == 0 ||
        info.image_height == 0) {
        const std::string size = std::to_string(info.image_width) + " x " + std::to_string(info.image_height);
        jpeg_destroy_decompress(&info);
        return Refuse(why, info.image_width == 0 || info.image_height == 0 ? "JPEG image with no pixels (" + size + ")"
                                                                           : "JPEG image too large (" + size + " pixels)");
    }
    jpeg_start_decompress(&info);
    image.Width = static_cast<int>(info.output_width);
    image.Height = static_cast<int>(info.output_height);
    image.Pixels.resize(static_cast<size_t>(image.Width) * static_cast<size_t>(image.Height));
    // One scanline: output_components bytes per pixel.
    row.resize(static_cast<size_t>(info.output_width) * static_cast<size_t>(info.output_components));
    while (info.output_scanline < info.output_height) {
        JSAMPROW rp = row.data();
        // Taken before jpeg_read_scanlines advances output_scanline.
        const unsigned y = info.output_scanline;
        jpeg_read_scanlines(&info, &rp, 1);
        uint32_t* out = image.Pixels.data() + static_cast<size_t>(y) * info.output_width;
        for (unsigned x = 0; x < info.output_width; ++x) {
            const uint8_t* p = row.data() + x * static_cast<unsigned>(info.output_components);
            // Packed as opaque 0xAARRGGBB. A single grey byte is multiplied by 0x010101 into all
            // three channels, so 0x80 becomes 0xFF808080.
            out[x] = info.output_components >= 3
                         ? 0xFF000000u | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]
                         : 0xFF000000u | (uint32_t(p[0]) * 0x010101u);
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

std::unique_ptr<TRpxPicture> GraphicFromBytes(std::span<const uint8_t> b, std::string* why)
{
    // A wrapper of two words 1 and 256 and the length of what follows.
    if (b.size() >= 8 && LoadLE16(b.data()) == 1 && LoadLE16(b.data() + 2) == 256 &&
        LoadLE32(b.data() + 4) == b.size() - 8)
        b = b.subspan(8);
    // Each kind tried in turn; the reason told is that of the first kind the bytes claimed to be.
    std::string first, reason;
    // Only the first reason recorded is kept; a check that did not claim its kind left reason
    // empty, so note records nothing for it.
    auto note = [&] {
        if (first.empty()) first = std::move(reason);
        reason.clear();
    };
    auto pic = std::make_unique<TRpxPicture>();
    if (b.size() >= 2 && LoadLE16(b.data()) == 19778) {
        TRpxBitmap bmp;
        if (bmp.LoadFromBytes(b, &reason)) {
            pic->PictureKind = TRpxPicture::pkBitmap;
            pic->Image = bmp.Image();
            return pic;
        }
        note();
    }
    // note runs before the placeable test so an enhanced metafile's reason stays ahead of the
    // placeable one.
    const bool enhanced = IsEnhancedMetafile(b, &reason);
    note();
    if (enhanced || IsPlaceableMetafile(b, &reason)) {
        // Only the kind is set here; the metafile's Image stays empty.
        pic->PictureKind = TRpxPicture::pkMetafile;
        return pic;
    }
    note();
    // Bytes whose second word is 0 or 1 are tried as an icon.
    if (b.size() >= 4 && LoadLE16(b.data() + 2) <= 1) {
        if (DecodeIcon(b, pic->Image, &reason)) {
            pic->PictureKind = TRpxPicture::pkIcon;
            return pic;
        }
        // Only an icon directory's own start (a reserved word of 0) claims to be an icon.
        if (LoadLE16(b.data()) == 0) note();
        // Cleared so a failed icon guess that did not start with 0 leaves no reason behind.
        reason.clear();
    }
    // Every byte sequence that reaches here is tried as JPEG last.
    if (DecodeJpeg(b, pic->Image, &reason)) {
        pic->PictureKind = TRpxPicture::pkJpeg;
        return pic;
    }
    // Bytes that claimed no kind get the plain answer, not the JPEG decoder's.
    if (first.empty() && b.size() >= 2 && b[0] == 0xFF && b[1] == 0xD8) first = std::move(reason);
    if (why) *why = first.empty() ? "not a bitmap, metafile, icon or JPEG image" : first;
    return nullptr;
}

std::unique_ptr<TRpxPicture> GraphicFromStream(TStream& stream)
{
    // The whole stream is read from its start whatever the position, which is restored afterwards;
    // the reason for a refusal is dropped.
    const int64_t start = stream.Position();
    stream.SetPosition(0);
    const int64_t size = stream.Size();
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max<int64_t>(0, size)));
    bytes.resize(static_cast<size_t>(stream.Read(bytes.data(), static_cast<int64_t>(bytes.size()))));
    stream.SetPosition(start);
    return GraphicFromBytes(bytes);
}
