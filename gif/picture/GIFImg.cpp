// GIF model and stream format (GIF89a: header, logical screen descriptor, colour tables,
// extensions, image descriptors, trailer) and the picture class.
#include "gif/picture/GIFImg.h"
#include "gif/picture/GIFProgress.h"

#include "gif/picture/GIFCodec.h"
#include "gif/picture/GIFReduce.h"
#include "platform/runtime/FileSave.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <numeric>

namespace GIFImg {

// Library-wide settings held as atomics, so a value stored by one thread is seen by another
// without a lock.
std::atomic<int> GIFDelayUnit{12};
std::atomic<int> GIFDefaultDelay{10};
std::atomic<int> GIFMinimumDelay{3};
std::atomic<int> GIFMaximumDelay{1000};
std::atomic<int> GIFMaxRenderThreads{4};
std::atomic<int> GIFRenderWait{5000};
std::atomic<int> GIFRenderIdle{60000};
// Indexed by the version number that GetVersion returns; TGIFHeader::SaveToStream writes the entry
// after "GIF" and accepts only the numbers 1 and 2.
const char* const GIFVersions[3] = {"", "87a", "89a"};
const char* const TGIFImage::ClipboardFormatName = "GIF Image";

namespace {
// The three bytes that can start a block after the header; both the picture loader and the
// extension list decide what comes next by them.
constexpr uint8_t kExtensionIntroducer = 0x21;  // "!"
constexpr uint8_t kImageSeparator = 0x2C;       // ","
constexpr uint8_t kTrailer = 0x3B;              // ";"

// Exactly count bytes, or "Premature end of data".
std::span<const uint8_t> ReadExact(TByteReader& r, size_t count)
{
    // The length check comes before Take, so Take never runs past the data, and a short read
    // leaves the reader where it was.
    if (count > r.Remaining()) throw GIFException("Premature end of data");
    return r.Take(count);
}
uint8_t ReadByte(TByteReader& r) { return ReadExact(r, 1)[0]; }

// Undoes a one-byte peek. Callers read a byte with U8 to decide what follows, then put it back so
// that the next loader finds it. The reader must have consumed at least one byte.
void StepBack(TByteReader& r) { r.Seek(r.Position() - 1); }

// Data sub-blocks: strings of a text or comment extension.
void WriteStrings(TByteWriter& w, const std::vector<std::string>& strings)
{
    // A length byte can count at most 255, so each string is cut into sub-blocks. A 600-byte
    // string becomes blocks of 255, 255 and 90 bytes; an empty string writes nothing. The single
    // zero byte after all strings ends the block sequence.
    for (const std::string& s : strings)
        for (size_t at = 0; at < s.size(); at += 255) {
            const size_t n = std::min<size_t>(255, s.size() - at);
            w.U8(static_cast<uint8_t>(n));
            w.String(std::string_view(s).substr(at, n));
        }
    w.U8(0);
}

// Each sub-block becomes one string, cut at its first zero byte. Data that ends before the zero
// terminator ends the loop without error, while a block longer than the bytes left throws through
// ReadExact.
void ReadStrings(TByteReader& r, std::vector<std::string>& strings)
{
    strings.clear();
    while (!r.AtEnd()) {
        const uint8_t n = r.U8();
        if (n == 0) break;
        const auto block = ReadExact(r, n);
        const auto end = std::find(block.begin(), block.end(), uint8_t(0));
        strings.emplace_back(block.begin(), end);
    }
}

// Like ReadStrings, but each sub-block is kept whole as raw bytes, zeros included.
void ReadBlocks(TByteReader& r, std::vector<std::vector<uint8_t>>& blocks)
{
    blocks.clear();
    while (!r.AtEnd()) {
        const uint8_t n = r.U8();
        if (n == 0) break;
        const auto block = ReadExact(r, n);
        blocks.emplace_back(block.begin(), block.end());
    }
}

// The size is cast to one byte, so each block has to hold 1 to 255 bytes to be read back as it was
// written.
void WriteBlocks(TByteWriter& w, const std::vector<std::vector<uint8_t>>& blocks)
{
    for (const auto& b : blocks) {
        w.U8(static_cast<uint8_t>(b.size()));
        w.Bytes(b.data(), b.size());
    }
    w.U8(0);
}

// Computed once and kept for the life of the process. Without a GUI application there is no
// screen, so the answer is false; otherwise the primary screen counts as a palette display at 8 or
// fewer bits per pixel.
bool PaletteDisplay()
{
    static const bool flag = [] {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen && screen->depth() < 9;
    }();
    return flag;
}

} // namespace

// --- Items -------------------------------------------------------------------------------------

void TGIFItem::Warning(TGIFSeverity severity, const std::string& message)
{
    // An item that belongs to no picture drops its warnings.
    if (image_) image_->Warning(this, severity, message);
}

void TGIFTrailer::LoadFromStream(TByteReader& stream)
{
    // Data that ends where the trailer belongs is accepted without a word; any other byte there
    // only warns. U8 consumes the byte either way.
    if (!stream.AtEnd() && stream.U8() != kTrailer) Warning(gsWarning, "Invalid Image trailer");
}

// --- Colour tables -----------------------------------------------------------------------------

void TGIFColorMap::SetCapacity(int n)
{
    // The table only grows. Sizes up to 16 become 16, larger ones are rounded up to a multiple of
    // 32 and capped at 256: 17 gives 32, 100 gives 128, 250 gives 256. Three bytes are kept for
    // each entry.
    if (n < table_.capacity) return;
    table_.capacity = n <= 16 ? 16 : std::min(256, (n + 31) / 32 * 32);
    table_.entries.resize(static_cast<size_t>(table_.capacity) * 3);
}

void TGIFColorMap::Clear()
{
    // Resets the table without calling Changed, unlike the methods that edit entries.
    table_ = {};
}

int TGIFColorMap::BitsPerPixel() const
{
    // The smallest width from 1 to 8 whose 2^b covers the count: 1 or 2 colours give 1, 3 gives 2,
    // 17 gives 5 and 256 gives 8. An empty table gives 0.
    if (table_.count == 0) return 0;
    int b = 1;
    while (b < 8 && (1 << b) < table_.count) ++b;
    return b;
}

int TGIFColorMap::IndexOf(TColor color) const
{
    // Only an exact RGB match counts. A sorted table returns the first matching index, an unsorted
    // one the last, and -1 means the colour is absent.
    const uint8_t r = static_cast<uint8_t>(GetRValue(color)), g = static_cast<uint8_t>(GetGValue(color)),
                  b = static_cast<uint8_t>(GetBValue(color));
    auto match = [&](int i) {
        const uint8_t* e = &table_.entries[static_cast<size_t>(i) * 3];
        return e[0] == r && e[1] == g && e[2] == b;
    };
    if (table_.sorted) {
        for (int i = 0; i < table_.count; ++i)
            if (match(i)) return i;
    } else {
        for (int i = table_.count - 1; i >= 0; --i)
            if (match(i)) return i;
    }
    return -1;
}

int TGIFColorMap::Add(TColor color)
{
    // A colour that is already present returns its index and the table does not grow, so adding
    // the same colour twice uses one entry.
    const int found = IndexOf(color);
    if (found >= 0) return found;
    if (table_.count >= 256) throw GIFException("Color table overflow");
    SetCapacity(table_.count + 1);
    uint8_t* e = &table_.entries[static_cast<size_t>(table_.count) * 3];
    e[0] = static_cast<uint8_t>(GetRValue(color));
    e[1] = static_cast<uint8_t>(GetGValue(color));
    e[2] = static_cast<uint8_t>(GetBValue(color));
    ++table_.count;
    // A new entry at the end breaks the order by use, so the sort flag is dropped.
    table_.sorted = false;
    Changed();
    return table_.count - 1;
}

TColor TGIFColorMap::Colors(int index) const
{
    // An index out of range warns and falls back to entry 0. Only an empty table, which has no
    // entry 0, throws.
    if (index < 0 || index >= table_.count) {
        Warning(gsWarning, "Invalid color index");
        if (table_.count == 0) throw GIFException("Color table is empty");
        index = 0;
    }
    const uint8_t* e = &table_.entries[static_cast<size_t>(index) * 3];
    return RGB(e[0], e[1], e[2]);
}

void TGIFColorMap::SetColor(int index, TColor color)
{
    // An index out of range only warns, and the table stays unchanged.
    if (index < 0 || index >= table_.count) {
        Warning(gsWarning, "Invalid color index");
        return;
    }
    uint8_t* e = &table_.entries[static_cast<size_t>(index) * 3];
    e[0] = static_cast<uint8_t>(GetRValue(color));
    e[1] = static_cast<uint8_t>(GetGValue(color));
    e[2] = static_cast<uint8_t>(GetBValue(color));
    Changed();
}

void TGIFColorMap::Assign(const TGIFColorMap& source)
{
    // Returns early on self-assignment; any other copy calls Changed, even when the source holds
    // the same entries.
    if (&source == this) return;
    table_ = source.table_;
    Changed();
}

void TGIFColorMap::ImportPalette(const TGIFPalette& palette)
{
    // Palettes with more than 256 colours are cut to their first 256.
    Clear();
    const int n = std::min<int>(256, static_cast<int>(palette.size()));
    SetCapacity(n);
    for (int i = 0; i < n; ++i) {
        uint8_t* e = &table_.entries[static_cast<size_t>(i) * 3];
        e[0] = static_cast<uint8_t>(GetRValue(palette[static_cast<size_t>(i)]));
        e[1] = static_cast<uint8_t>(GetGValue(palette[static_cast<size_t>(i)]));
        e[2] = static_cast<uint8_t>(GetBValue(palette[static_cast<size_t>(i)]));
    }
    table_.count = n;
    Changed();
}

TGIFPalette TGIFColorMap::ExportPalette() const
{
    TGIFPalette p;
    p.reserve(static_cast<size_t>(table_.count));
    for (int i = 0; i < table_.count; ++i) {
        const uint8_t* e = &table_.entries[static_cast<size_t>(i) * 3];
        p.push_back(RGB(e[0], e[1], e[2]));
    }
    return p;
}

void TGIFColorMap::SaveToStream(TByteWriter& stream, int bits) const
{
    // A GIF colour table must hold a power of two entries, so the table is padded with black
    // entries up to 2^max(bits, own bits). For example, 5 colours with bits 4 write 15 bytes of
    // colour and 33 zero bytes. An empty table writes nothing.
    if (table_.count == 0) return;
    stream.Bytes(table_.entries.data(), static_cast<size_t>(table_.count) * 3);
    const int entries = 1 << std::max(bits, BitsPerPixel());
    stream.Fill(0, static_cast<size_t>(entries - table_.count) * 3);
}

void TGIFColorMap::LoadFromStream(TByteReader& stream, int count)
{
    // The table is cleared first, so a short read that throws in ReadExact leaves it empty.
    Clear();
    SetCapacity(count);
    const auto bytes = ReadExact(stream, static_cast<size_t>(count) * 3);
    std::memcpy(table_.entries.data(), bytes.data(), bytes.size());
    table_.count = count;
    Changed();
}

bool TGIFColorMap::SortByUseOf(TGIFSubImage& frame, bool trim)
{
    // Counts how often each index occurs in the frame, orders the entries by count, largest first,
    // and then renumbers the pixels to match. stable_sort keeps equal counts in their old order.
    // Uses of 5, 9 and 0 for entries 0, 1 and 2 give the order 1, 0, 2, so pixel index 1 becomes
    // 0, 0 becomes 1, and 2 stays 2.
    if (table_.count <= 1) return false;
    table_.sorted = true;
    // 256 slots cover every byte value, so pixels whose index lies past the table are counted
    // without going out of bounds.
    std::array<int64_t, 256> uses{};
    const uint8_t* pixels = frame.Data();
    for (int64_t i = 0; i < frame.DataSize(); ++i) ++uses[pixels[i]];
    std::vector<int> order(static_cast<size_t>(table_.count));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return uses[static_cast<size_t>(a)] > uses[static_cast<size_t>(b)]; });
    // When the order already holds, only the sort flag changes: no pixel is rewritten, no entry is
    // trimmed and Changed is not called.
    if (std::is_sorted(order.begin(), order.end())) return true;

    std::array<uint8_t, 256> renumber{};
    std::iota(renumber.begin(), renumber.end(), 0);  // indexes past the table stay as they are
    std::vector<uint8_t> entries(table_.entries.size());
    for (int i = 0; i < table_.count; ++i) {
        const int old = order[static_cast<size_t>(i)];
        renumber[static_cast<size_t>(old)] = static_cast<uint8_t>(i);
        std::memcpy(&entries[static_cast<size_t>(i) * 3], &table_.entries[static_cast<size_t>(old) * 3], 3);
    }
    uint8_t* data = frame.Data();
    for (int64_t i = 0; i < frame.DataSize(); ++i) data[i] = renumber[data[i]];
    // The transparent index gets the same renumbering, so the colour that was transparent stays
    // transparent.
    if (frame.Transparent() && frame.GraphicControlExtension()) {
        TGIFGraphicControlExtension* gce = frame.GraphicControlExtension();
        gce->TransparentIndex = renumber[gce->TransparentIndex];
    }
    table_.entries = std::move(entries);
    // After sorting, every unused entry sits at the end, so lowering the count to the number of
    // used entries drops exactly those. With 8 entries of which 5 are used, the count becomes 5,
    // and every pixel already points below 5.
    if (trim) {
        int used = 0;
        for (int i = 0; i < table_.count; ++i) used += uses[static_cast<size_t>(i)] > 0;
        if (used < table_.count) table_.count = used;
    }
    // The pixel indexes have changed, so any cached rendering of the frame is discarded.
    frame.FreeBitmap();
    Changed();
    return true;
}

// A warning names its sender as its owner holds it: writable, though read here through const.
void TGIFGlobalColorMap::Warning(TGIFSeverity severity, const std::string& message) const
{
    // A global table reports through the header's picture, and drops the warning when the header
    // has none.
    if (header_->Image()) header_->Image()->Warning(&header_->ColorMap(), severity, message);
}

bool TGIFGlobalColorMap::SortByUse()
{
    TGIFImage* image = header_->Image();
    // The pixels of one frame decide the order; with more frames the others would point at
    // moved colours, and a frame with a table of its own does not use this one.
    if (!image || image->Images().Count() != 1) return false;
    TGIFSubImage& frame = *image->Images().First();
    if (frame.ColorMap().Count() > 0) return false;
    return SortByUseOf(frame, true);
}

void TGIFGlobalColorMap::Changed()
{
    // Clears the picture's palette. TGIFImage::SetPalette does nothing when that palette is
    // already empty; otherwise it stops drawing and may drop the cached bitmap.
    if (header_->Image()) header_->Image()->SetPalette({});
}

void TGIFLocalColorMap::Warning(TGIFSeverity severity, const std::string& message) const
{
    // A local table reports through its frame's picture, naming the frame's table as the sender.
    if (frame_->Image()) frame_->Image()->Warning(&frame_->ColorMap(), severity, message);
}

// A local table belongs to one frame, so that frame's pixels decide its order and unused entries
// are trimmed.
bool TGIFLocalColorMap::SortByUse() { return SortByUseOf(*frame_, true); }

// A frame's cached palette comes from its table, so it is cleared here.
void TGIFLocalColorMap::Changed() { frame_->SetPalette({}); }

// --- Header ------------------------------------------------------------------------------------

int TGIFHeader::GetVersion() const { return colorMap_.Sorted() || AspectRatio != 0 ? 2 : 1; }

void TGIFHeader::LoadFromStream(TByteReader& stream)
{
    // Only the first three bytes are compared, without regard to case; the three version bytes
    // after them are read but not checked.
    const size_t start = stream.Position();
    auto signatureOk = [](std::span<const uint8_t> s) {
        return UpperCase(std::string_view(reinterpret_cast<const char*>(s.data()), 3)) == "GIF";
    };
    // Some files carry four bytes ahead of the signature.
    if (!signatureOk(ReadExact(stream, 6))) {
        stream.Seek(start);
        if (stream.Remaining() < 4) throw GIFException("Invalid GIF signature");
        stream.Skip(4);
        if (!signatureOk(ReadExact(stream, 6))) throw GIFException("Invalid GIF signature");
    }
    // Logical screen descriptor
    const auto d = ReadExact(stream, 7);
    // The logical screen descriptor holds little-endian 16-bit sizes, then the packed flags, the
    // background index and the aspect ratio byte.
    Width = LoadLE16(&d[0]);
    Height = LoadLE16(&d[2]);
    Packed = d[4];
    BackgroundColorIndex = d[5];
    AspectRatio = d[6];
    // The low three bits give the table size as 2 << n entries: 0 gives 2 entries and 7 gives 256.
    if (Packed & 0x80)  // global colour table flag
        colorMap_.LoadFromStream(stream, 2 << (Packed & 7));
    else
        colorMap_.Clear();
}

void TGIFHeader::SaveToStream(TByteWriter& stream)
{
    TGIFImage* image = Image();
    // A header attached to a picture takes the version of the whole picture; only a detached
    // header falls back to its own rule.
    const int version = image ? image->GetVersion() : GetVersion();
    if (version < 1 || version > 2) throw GIFException("Unsupported GIF version");
    stream.String("GIF");
    stream.String(GIFVersions[version]);
    // The table is padded to the picture-wide bit count, which frames without a table of their
    // own are encoded with: every index they hold lies inside the table.
    const int bits = image ? image->BitsPerPixel() : colorMap_.BitsPerPixel();
    const int resolution = image ? image->ColorResolution() : std::max(0, colorMap_.BitsPerPixel() - 1);
    const bool table = colorMap_.Count() > 0;
    // The packed byte is rebuilt from the current state, so flag bits kept from loading are not
    // written back.
    Packed = 0;
    if (table) Packed |= 0x80;                               // global colour table flag
    Packed |= static_cast<uint8_t>((resolution & 7) << 4);   // colour resolution
    if (colorMap_.Sorted()) Packed |= 0x08;                   // sort flag
    // The size field is the bit count minus one; bits 5 writes 4, which declares 32 entries.
    // SaveToStream pads the table to the same 2^bits entries, so the declared size and the written
    // size agree.
    if (table) Packed |= static_cast<uint8_t>((bits - 1) & 7);  // size of the global colour table
    stream.U16(Width);
    stream.U16(Height);
    stream.U8(Packed);
    stream.U8(BackgroundColorIndex);
    stream.U8(AspectRatio);
    if (table) colorMap_.SaveToStream(stream, bits);
}

void TGIFHeader::AssignTo(TGIFHeader& dest) const
{
    // Copies the colour table through Assign, so the destination's Changed runs, and then the
    // screen fields as one value.
    dest.colorMap_.Assign(colorMap_);
    dest.Screen() = Screen();
}

// --- Extensions --------------------------------------------------------------------------------

TGIFExtension::TGIFExtension(TGIFSubImage* subImage)
    : TGIFItem(subImage ? subImage->Image() : nullptr), subImage_(subImage)
{
}

void TGIFExtension::ReadIntroducer(TByteReader& stream)
{
    // FindExtension chose this class by the label, so a label that differs from the class's own
    // type throws instead of being read with the wrong layout.
    const auto b = ReadExact(stream, 2);
    if (b[0] != kExtensionIntroducer) throw GIFException("Invalid extension introducer");
    if (b[1] != GetExtensionType())
        throw GIFException("Internal error: Extension Instance does not match Extension Label");
}

void TGIFExtension::WriteIntroducer(TByteWriter& stream) const
{
    stream.U8(kExtensionIntroducer);
    stream.U8(GetExtensionType());
}

TGIFGraphicControlExtension::TGIFGraphicControlExtension(TGIFSubImage* subImage) : TGIFExtension(subImage)
{
    // Only the first control extension becomes the frame's; a later one read into the same frame
    // stays in the list without replacing it.
    if (subImage && !subImage->GraphicControlExtension()) subImage->SetGraphicControlExtension(this);
}

TGIFGraphicControlExtension::~TGIFGraphicControlExtension()
{
    // The transparent flag is cleared whenever this extension was transparent, but the frame's
    // pointer is reset only if it pointed here.
    if (TGIFSubImage* s = SubImage()) {
        if (Transparent()) s->SetTransparentFlag(false);
        if (s->GraphicControlExtension() == this) s->SetGraphicControlExtension(nullptr);
    }
}

void TGIFGraphicControlExtension::SetTransparent(bool v)
{
    // Bit 0 of the packed byte is the transparency flag. The frame's own flag follows it only when
    // this is the frame's active control extension.
    Packed = static_cast<uint8_t>(v ? Packed | 1 : Packed & ~1);
    if (SubImage() && SubImage()->GraphicControlExtension() == this) SubImage()->SetTransparentFlag(v);
}

void TGIFGraphicControlExtension::SetTransparentColorIndex(int index)
{
    // The index is checked against the frame's active table. An empty table accepts any index; an
    // index past a non-empty table warns and becomes 0.
    if (SubImage()) {
        const int count = SubImage()->ActiveColorMap().Count();
        if (count > 0 && index >= count) {
            Warning(gsWarning, "Invalid color index");
            index = 0;
        }
    }
    TransparentIndex = static_cast<uint8_t>(index);
}

void TGIFGraphicControlExtension::LoadFromStream(TByteReader& stream)
{
    // Reads the six fixed bytes as far as the data goes. Bytes that are missing stay zero and only
    // warn, so a cut-off extension still loads. The block size byte is stored as read and not
    // checked.
    ReadIntroducer(stream);
    std::array<uint8_t, 6> b{};
    const size_t n = std::min<size_t>(6, stream.Remaining());
    stream.Bytes(b.data(), n);
    if (n < 6) Warning(gsWarning, "Premature end of data");
    BlockSize = b[0];
    Packed = b[1];  // disposal method (bits 2-4), user input flag, transparent colour flag (bit 0)
    DelayTime = LoadLE16(&b[2]);
    TransparentIndex = b[4];
    Terminator = b[5];
    // Marks the owning frame transparent as soon as the flag is read, before its pixels are
    // decoded, so that the frame's loader prefills them with the transparent index.
    if (Transparent() && SubImage()) SubImage()->SetTransparentFlag(true);
}

void TGIFGraphicControlExtension::SaveToStream(TByteWriter& stream)
{
    WriteIntroducer(stream);
    stream.U8(BlockSize);
    stream.U8(Packed);
    stream.U16(DelayTime);
    stream.U8(TransparentIndex);
    stream.U8(Terminator);
}

void TGIFTextExtension::LoadFromStream(TByteReader& stream)
{
    ReadIntroducer(stream);
    // The 13 fixed bytes are cut out first, so short data throws before any field is set; the
    // fields are then read from that slice.
    TByteReader b(ReadExact(stream, 13));
    BlockSize = b.U8();
    Left = b.U16();  // text grid left and top position
    Top = b.U16();
    GridWidth = b.U16();
    GridHeight = b.U16();
    CellWidth = b.U8();
    CellHeight = b.U8();
    TextFGColorIndex = b.U8();
    TextBGColorIndex = b.U8();
    ReadStrings(stream, Text);
}

void TGIFTextExtension::SaveToStream(TByteWriter& stream)
{
    WriteIntroducer(stream);
    stream.U8(BlockSize);
    stream.U16(Left);
    stream.U16(Top);
    stream.U16(GridWidth);
    stream.U16(GridHeight);
    stream.U8(CellWidth);
    stream.U8(CellHeight);
    stream.U8(TextFGColorIndex);
    stream.U8(TextBGColorIndex);
    WriteStrings(stream, Text);
}

void TGIFCommentExtension::LoadFromStream(TByteReader& stream)
{
    ReadIntroducer(stream);
    ReadStrings(stream, Comment);
}

void TGIFCommentExtension::SaveToStream(TByteWriter& stream)
{
    WriteIntroducer(stream);
    WriteStrings(stream, Comment);
}

// Reads the size byte after the introducer. A block of 10 holds an identifier one byte short and
// loads with the 11th byte zero, a block under 10 throws, and bytes past 11 are kept only when
// KeepsExtraBytes says so. The class then reads its sub-blocks through LoadData.
void TGIFApplicationExtension::LoadFromStream(TByteReader& stream)
{
    ReadIntroducer(stream);
    const uint8_t size = ReadByte(stream);
    Identifier.fill(0);
    ExtraBytes.clear();
    if (size == 10) {
        const auto id = ReadExact(stream, 10);
        std::copy(id.begin(), id.end(), Identifier.begin());
    } else if (size < 11) {
        throw GIFException("Unsupported Application Extension block size");
    } else {
        const auto id = ReadExact(stream, 11);
        std::copy(id.begin(), id.end(), Identifier.begin());
        const auto extra = ReadExact(stream, size - 11u);
        if (KeepsExtraBytes()) ExtraBytes.assign(extra.begin(), extra.end());
    }
    LoadData(stream);
}

void TGIFApplicationExtension::SaveToStream(TByteWriter& stream)
{
    WriteIntroducer(stream);
    // The identifier is always written as 11 bytes, so a loaded 10-byte identifier saves with a
    // zero last byte. Identifier and extra bytes together have to fit in the one size byte.
    stream.U8(static_cast<uint8_t>(11 + ExtraBytes.size()));
    stream.Bytes(Identifier.data(), Identifier.size());
    stream.Bytes(ExtraBytes.data(), ExtraBytes.size());
    SaveData(stream);
}

void TGIFApplicationExtension::LoadData(TByteReader& stream) { ReadBlocks(stream, Blocks); }

void TGIFApplicationExtension::SaveData(TByteWriter& stream) { WriteBlocks(stream, Blocks); }

TGIFAppExtNSLoop::TGIFAppExtNSLoop(TGIFSubImage* subImage) : TGIFApplicationExtension(subImage)
{
    // The loop extension presets its identifier, so a newly made one saves as a NETSCAPE2.0 block
    // without further setup.
    Identifier = IdentifierOf("NETSCAPE2.0");
}

void TGIFAppExtNSLoop::SaveData(TByteWriter& stream)
{
    // Writes one sub-block of 3 bytes, the sub-block id 1 and the 16-bit loop count, followed by
    // the zero terminator.
    stream.U8(3);  // sub-block size
    stream.U8(1);  // loop sub-block id
    stream.U16(Loops);
    stream.U8(0);  // terminator
}

void TGIFAppExtNSLoop::LoadData(TByteReader& stream)
{
    // Accepts only this layout. Any other sub-block size, id or terminator throws, and data that
    // ends early throws through ReadByte.
    if (ReadByte(stream) != 3 || ReadByte(stream) != 1) throw GIFException("Invalid GIF data");
    Loops = LoadLE16(ReadExact(stream, 2).data());
    if (ReadByte(stream) != 0) throw GIFException("Invalid GIF data");
}

TGIFExtensionList::TGIFExtensionList(TGIFSubImage* subImage)
    : TGIFList<TGIFExtension>(subImage->Image()), subImage_(subImage)
{
}

void TGIFExtensionList::LoadFromStream(TByteReader& stream, TGIFSubImage* parent)
{
    // Loads extensions until the next byte is an image separator or the trailer, and leaves the
    // stream on that byte for the caller.
    if (stream.AtEnd()) return;
    uint8_t b = stream.U8();
    while (b != kImageSeparator && b != kTrailer) {
        if (b != kExtensionIntroducer) {
            // Any other byte stops the list with a warning; the StepBack below leaves that byte in
            // the stream.
            Warning(gsWarning, "Invalid extension introducer");
            break;
        }
        // FindExtension reads from just past the introducer and returns the stream to where it
        // started, so StepBack then puts the introducer back for the extension's own
        // ReadIntroducer.
        const TGIFExtensionClass* cls = TGIFExtension::FindExtension(stream);
        // A label that no registered class claims throws, which ends the whole load.
        if (!cls) throw GIFException("Unknown extension type");
        StepBack(stream);
        // An explicit parent chooses the owning frame; without one the list's own frame owns the
        // extension.
        std::unique_ptr<TGIFExtension> ext = cls->Create(parent ? parent : subImage_);
        ext->LoadFromStream(stream);
        Add(std::move(ext));
        // Nothing was peeked at the end of the data, so the function returns without stepping
        // back.
        if (stream.AtEnd()) return;
        b = stream.U8();
    }
    StepBack(stream);
}

// --- Frames ------------------------------------------------------------------------------------

TGIFSubImage::TGIFSubImage(TGIFImage* image) : TGIFItem(image), extensions_(this), colorMap_(this) {}

TGIFSubImage::~TGIFSubImage() { Clear(); }

void TGIFSubImage::Clear()
{
    // Extensions go first. Destroying a control extension resets the frame's transparency and
    // pointer, and the two lines below reset them again whatever that destructor did.
    extensions_.Clear();
    colorMap_.Clear();
    data_ = {};
    descriptor_.Width = descriptor_.Height = 0;
    transparent_ = false;
    gce_ = nullptr;
    FreeBitmap();
    FreeMask();
}

void TGIFSubImage::SetWidth(int v)
{
    // Only the descriptor and the cached bitmap change; the pixel data keeps its old size.
    descriptor_.Width = static_cast<uint16_t>(v);
    FreeBitmap();
}

void TGIFSubImage::SetHeight(int v)
{
    descriptor_.Height = static_cast<uint16_t>(v);
    FreeBitmap();
}

// The old data is dropped first. A size above the frame cap throws and leaves the frame empty; a
// zero width or height leaves it empty too. Otherwise every pixel starts at index 0.
void TGIFSubImage::AllocData()
{
    data_ = {};
    const int64_t n = int64_t(descriptor_.Width) * descriptor_.Height;
    if (n > kMaxFramePixels) throw GIFException("Image too large");
    if (n > 0) data_.assign(static_cast<size_t>(n), 0);
}

// A sorted local table or any extension makes the frame need version 2; otherwise version 1 will
// do.
int TGIFSubImage::GetVersion() const { return colorMap_.Sorted() || extensions_.Count() > 0 ? 2 : 1; }

// The frame's own table when it has entries, else the picture's global table when that has
// entries, else the empty local table.
TGIFColorMap& TGIFSubImage::ActiveColorMap()
{
    if (colorMap_.Count() > 0 || !Image()) return colorMap_;
    if (Image()->GlobalColorMap().Count() > 0) return Image()->GlobalColorMap();
    return colorMap_;
}

void TGIFSubImage::LoadFromFile(const std::string& fileName)
{
    // Reads the whole file into memory and parses it from there.
    TFileStream f(fileName, fmOpenRead);
    const int64_t size = f.Size();
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max<int64_t>(size, 0)));
    if (size > 0) f.ReadBuffer(bytes.data(), size);
    TByteReader r(bytes);
    LoadFromStream(r);
}

void TGIFSubImage::LoadFromStream(TByteReader& stream)
{
    // Extensions come first in the stream because they belong to the frame that follows them.
    Clear();
    extensions_.LoadFromStream(stream, this);
    // A frame may hold only the extensions ahead of the trailer.
    if (stream.AtEnd()) return;
    const uint8_t next = stream.U8();
    StepBack(stream);
    // A zero byte ends the frame here as well; the trailer is left for the picture's loader.
    if (next == kTrailer || next == 0) return;

    // Image descriptor
    TByteReader d(ReadExact(stream, 10));
    d.U8();  // image separator, taken as it is
    descriptor_.Left = d.U16();
    descriptor_.Top = d.U16();
    descriptor_.Width = d.U16();
    descriptor_.Height = d.U16();
    descriptor_.Packed = d.U8();  // local table flag, interlace flag, sort flag, reserved, size of local table
    // A frame of zero width or height takes the screen size, and warns even when no picture
    // supplies one.
    if (descriptor_.Width == 0 || descriptor_.Height == 0) {
        if (Image()) {
            descriptor_.Width = static_cast<uint16_t>(Image()->Width());
            descriptor_.Height = static_cast<uint16_t>(Image()->Height());
        }
        Warning(gsWarning, "Image exceeds Logical Screen size");
    }
    // Refused before any pixel or table is read: a small file must not ask for gigabytes.
    const int64_t pixels = int64_t(descriptor_.Width) * descriptor_.Height;
    // The running total covers every frame of the current load; LoadFromBytes resets it to zero.
    const int64_t earlier = Image() ? Image()->loadedPixels_ : 0;
    if (earlier + pixels > kMaxPicturePixels) throw GIFException("Image too large");
    if (Image()) Image()->loadedPixels_ = earlier + pixels;
    // A local table holds 2 << n entries, as in the header.
    if (descriptor_.Packed & 0x80) colorMap_.LoadFromStream(stream, 2 << (descriptor_.Packed & 7));

    AllocData();
    // A transparent frame starts with every pixel set to its transparent index, so data that ends
    // early leaves the missing pixels transparent rather than at index 0.
    if (!data_.empty() && transparent_ && gce_) std::fill(data_.begin(), data_.end(), gce_->TransparentIndex);
    DecodeImageData(stream, data_.data(), descriptor_.Width, descriptor_.Height, Interlaced(),
                    [this](const std::string& m) { Warning(gsWarning, m); });
}

// The picture-wide bit count when the frame has a picture, else 8 bits.
void TGIFSubImage::SaveToStream(TByteWriter& stream) { SaveToStream(stream, Image() ? Image()->BitsPerPixel() : 8); }

void TGIFSubImage::SaveToStream(TByteWriter& stream, int pictureBits)
{
    extensions_.SaveToStream(stream);
    if (Empty()) return;
    // The descriptor's packed byte is rebuilt. With a local table it gets 0x80, keeps 0x58 (the
    // interlace and reserved bits), takes 0x20 from the table's sort state and its low three bits
    // from ColorResolution; without one, only the 0x58 bits stay.
    const bool local = colorMap_.Count() > 0;
    if (local)
        descriptor_.Packed = static_cast<uint8_t>(0x80 | (descriptor_.Packed & 0x58) | (colorMap_.Sorted() ? 0x20 : 0) |
                                                  (ColorResolution() & 7));
    else
        descriptor_.Packed &= 0x58;  // interlace flag and reserved bits
    // Image descriptor
    stream.U8(kImageSeparator);
    stream.U16(descriptor_.Left);
    stream.U16(descriptor_.Top);
    stream.U16(descriptor_.Width);
    stream.U16(descriptor_.Height);
    stream.U8(descriptor_.Packed);
    if (local) colorMap_.SaveToStream(stream);

    // A frame with a local table encodes at its own width and allows only indexes below that
    // table's count. Without one, every index below 2^pictureBits is allowed: pictureBits 4 allows
    // 0 to 15.
    const int bits = local ? BitsPerPixel() : pictureBits;
    const int colors = local ? colorMap_.Count() : 1 << bits;
    std::unique_ptr<TGIFEncoder> encoder;
    // Only the picture's Compression setting chooses the encoder, and LZW is the choice without a
    // picture.
    if (Image() && Image()->Compression == gcRLE)
        encoder = std::make_unique<TRLEEncoder>();
    else
        encoder = std::make_unique<TLZWEncoder>();
    encoder->Encode(stream, bits, colors, data_.data(), Interlaced(), descriptor_.Height, descriptor_.Width);
}

// --- The picture -------------------------------------------------------------------------------

TGIFImage::TGIFImage() : images_(this), header_(this) { Clear(); }

// Drawing stops and painters are detached before the frames go, and OnChange is cleared so that
// tearing down the frames calls no handler.
TGIFImage::~TGIFImage()
{
    StopDraw();
    DetachPainters();
    OnChange = nullptr;
    images_.Clear();
}

void TGIFImage::Warning(TGIFObject* sender, TGIFSeverity severity, const std::string& message)
{
    // Without a handler the warning is dropped.
    if (OnWarning) OnWarning(sender, severity, message);
}

void TGIFImage::Progress(TGIFObject* sender, TProgressStage stage, int percent, bool redrawNow,
                         const std::string& message)
{
    if (OnProgress) OnProgress(sender, stage, percent, redrawNow, message);
}

void TGIFImage::NotifyChanged(TGIFObject*) { Changed(); }

// Drawing is stopped before the bitmap and frames it could use are dropped.
void TGIFImage::Clear()
{
    StopDraw();
    DropBitmap();
    images_.Clear();
    header_.ColorMap().Clear();
    header_.Width = header_.Height = 0;
    header_.Packed = 0;
    SetPalette({});
}

int TGIFImage::BitsPerPixel() const
{
    // The widest of the global table and every frame, so one bit count covers every index of every
    // frame.
    int bits = header_.ColorMap().BitsPerPixel();
    for (int i = 0; i < images_.Count(); ++i) bits = std::max(bits, images_.Items(i)->BitsPerPixel());
    return bits;
}

int TGIFImage::ColorResolution() const
{
    // An empty global table starts at -1; the result is kept within the 0 to 7 that the three
    // header bits can hold.
    int resolution = header_.ColorMap().BitsPerPixel() - 1;
    for (int i = 0; i < images_.Count(); ++i) resolution = std::max(resolution, images_.Items(i)->ColorResolution());
    return std::clamp(resolution, 0, 7);
}

int TGIFImage::GetVersion() const
{
    // The frames decide alone: a sorted global table or an aspect ratio is written in an 87a
    // file as well.
    int version = 0;
    // The loop stops as soon as a frame needs version 2. With no frames the result is 0, which
    // SaveToBytes refuses.
    for (int i = 0; i < images_.Count() && version < 2; ++i) version = std::max(version, images_.Items(i)->GetVersion());
    return version;
}

// Goes through Colors: an index out of range warns and gives entry 0, and a picture without a
// global table throws.
TColor TGIFImage::BackgroundColor() const { return header_.ColorMap().Colors(header_.BackgroundColorIndex); }

bool TGIFImage::DoDither() const
{
    // Dithers only when doDither is set, and, if doAutoDither is set as well, only on a palette
    // display.
    return (DrawOptions & PaintOption(doDither)) && (!(DrawOptions & PaintOption(doAutoDither)) || PaletteDisplay());
}

void TGIFImage::LoadFromStream(TStream& stream)
{
    // Reads the rest of the stream into memory. Whether parsing succeeds or throws, the stream is
    // then set just past the bytes consumed: a start of 100 with 500 bytes consumed leaves it at
    // 600, so data after the GIF stays readable.
    const int64_t start = stream.Position();
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max<int64_t>(stream.Size() - start, 0)));
    if (!bytes.empty()) stream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    TByteReader reader(bytes);
    try {
        LoadFromBytes(reader);
    } catch (...) {
        stream.SetPosition(start + static_cast<int64_t>(reader.Position()));
        throw;
    }
    stream.SetPosition(start + static_cast<int64_t>(reader.Position()));
}

void TGIFImage::LoadFromBytes(TByteReader& reader)
{
    TGIFProgress progress(this, this, "Loading...");

    Clear();
    // The pixel budget counts only this load, not frames loaded earlier.
    loadedPixels_ = 0;
    header_.LoadFromStream(reader);
    // The picture is drawn at its screen's size (its bitmap, an animation's canvas): the screen
    // counts against the same budget as the frames.
    if (int64_t(header_.Width) * header_.Height > kMaxPicturePixels) throw GIFException("Image too large");
    // At least 1, so the percentage below never divides by zero on empty data.
    const size_t size = std::max<size_t>(reader.Size(), 1);
    // Zero bytes between blocks are skipped, here and after each frame.
    auto skipZeros = [&] {
        while (!reader.AtEnd() && reader.Rest()[0] == 0) reader.Skip(1);
    };
    skipZeros();
    while (!reader.AtEnd()) {
        const uint8_t b = reader.Rest()[0];
        if (b == kTrailer) break;
        // An unknown block byte stops loading with a warning; the frames read so far are kept.
        if (b != kExtensionIntroducer && b != kImageSeparator) {
            Warning(this, gsWarning, "Unknown GIF block type");
            break;
        }
        // Each frame reads the extensions ahead of its own descriptor, so a file that ends with
        // extensions gives a last frame that holds only extensions.
        auto frame = std::make_unique<TGIFSubImage>(this);
        frame->LoadFromStream(reader);
        Progress(this, psRunning, static_cast<int>(reader.Position() * 100 / size), false, "Loading...");
        images_.Add(std::move(frame));
        skipZeros();
    }
    // A temporary item checks the trailer and reports through this picture.
    TGIFTrailer(this).LoadFromStream(reader);
    progress.Done();
}

void TGIFImage::SaveToBytes(TByteWriter& writer)
{
    TGIFProgress progress(this, this, "Saving...");

    // A picture without frames has version 0 and is refused before any byte is written.
    if (GetVersion() == 0) throw GIFException("Unsupported GIF version");
    header_.SaveToStream(writer);
    const int count = images_.Count();
    const int bits = BitsPerPixel();   // over all frames: asked once, not once a frame
    for (int i = 0; i < count; ++i) {
        images_.Items(i)->SaveToStream(writer, bits);
        // count is at least 1 inside the loop, so the percentage is never a division by zero.
        Progress(this, psRunning, i * 100 / count, false, "Saving...");
    }
    TGIFTrailer(this).SaveToStream(writer);
    progress.Done();
}

void TGIFImage::SaveToStream(TStream& stream)
{
    // The whole file is built in memory first, so the stream receives nothing if encoding throws.
    TByteWriter writer;
    SaveToBytes(writer);
    stream.WriteBuffer(writer.Bytes().data(), static_cast<int64_t>(writer.Bytes().size()));
}

void TGIFImage::SaveToFile(const std::string& fileName)
{
    TByteWriter writer;
    SaveToBytes(writer);
    // Encoding finishes before the file is touched; a failed encode leaves the file as it was.
    SaveFileAtomically(fileName, writer.Bytes());
}

void TGIFImage::SetWidth(int w)
{
    // A width below any frame's right edge is refused: a frame at Left 10 that is 50 wide needs a
    // width of at least 60.
    StopDraw();
    for (int i = 0; i < images_.Count(); ++i)
        if (images_.Items(i)->Left() + images_.Items(i)->Width() > w)
            throw GIFException("Image width too small for contained frames");
    header_.Width = static_cast<uint16_t>(w);
    DropBitmap();
    Changed();
}

void TGIFImage::SetHeight(int h)
{
    StopDraw();
    for (int i = 0; i < images_.Count(); ++i)
        if (images_.Items(i)->Top() + images_.Items(i)->Height() > h)
            throw GIFException("Image height too small for contained frames");
    header_.Height = static_cast<uint16_t>(h);
    DropBitmap();
    Changed();
}

TGIFPalette TGIFImage::GetPalette()
{
    // A nested call during a look-up, such as through the first frame's GetPalette, throws instead
    // of recursing. TReset clears the flag on every return and every throw.
    if (querying_) throw GIFException("No global or local color table defined");
    querying_ = true;
    struct TReset {
        bool& flag;
        ~TReset() { flag = false; }
    } reset{querying_};
    // The order of sources: the bitmap's palette, the cached palette, the colour cube when
    // dithering, the global table, and then the first frame's palette.
    if (bitmap_ && !bitmap_->Palette().empty()) return bitmap_->Palette();
    if (!palette_.empty()) return palette_;
    if (DoDither()) return palette_ = CubePalette();
    if (header_.ColorMap().Count() > 0) return palette_ = header_.ColorMap().ExportPalette();
    if (images_.Count() > 0) return images_.First()->GetPalette();
    return {};
}

void TGIFImage::SetPalette(const TGIFPalette& palette)
{
    // An equal palette returns at once, without stopping drawing.
    if (palette == palette_) return;
    StopDraw();
    palette_ = palette;
    // The bitmap is dropped only when its palette differs from the new one, and only then is the
    // change reported.
    if (bitmap_ && bitmap_->Palette() != palette) {
        DropBitmap();
        paletteModified_ = true;
        Changed();
    }
}

int TGIFImage::Add(TBitmap& source)
{
    // The new frame is created owned by this picture before it copies the bitmap.
    auto frame = std::make_unique<TGIFSubImage>(this);
    frame->Assign(source);
    return AddFrame(std::move(frame));
}

int TGIFImage::Add(const TGIFSubImage& source)
{
    auto frame = std::make_unique<TGIFSubImage>(this);
    frame->Assign(source);
    return AddFrame(std::move(frame));
}

// Adds the frame and grows the screen to fit it, with warnings: a 100x100 screen with a frame at
// Left 80 that is 40 wide becomes 120 wide. f stays valid after the move because the list now owns
// the frame.
int TGIFImage::AddFrame(std::unique_ptr<TGIFSubImage> frame)
{
    TGIFSubImage* f = frame.get();
    const int index = images_.Add(std::move(frame));
    bool grew = false;
    if (f->Left() + f->Width() > header_.Width) {
        Warning(this, gsWarning, "Image width too small for contained frames");
        header_.Width = static_cast<uint16_t>(f->Left() + f->Width());
        grew = true;
    }
    if (f->Top() + f->Height() > header_.Height) {
        Warning(this, gsWarning, "Image height too small for contained frames");
        header_.Height = static_cast<uint16_t>(f->Top() + f->Height());
        grew = true;
    }
    if (grew) f->Warning(gsWarning, "Image exceeds Logical Screen size");
    DropBitmap();
    Changed();
    return index;
}

TBitmap* TGIFImage::Bitmap()
{
    // Built on first use and kept until DropBitmap. When the first frame covers the whole screen
    // and has a bitmap, that bitmap is copied; otherwise the first frame is drawn onto a 24-bit
    // bitmap of the screen size.
    if (Empty()) return nullptr;
    if (!bitmap_) {
        auto b = std::make_unique<TBitmap>();
        TGIFSubImage& first = *images_.First();
        if (first.Left() == 0 && first.Top() == 0 && first.Width() == Width() && first.Height() == Height() &&
            first.Bitmap()) {
            b->Assign(*first.Bitmap());
        } else {
            b->SetPixelFormat(pf24bit);
            b->SetSize(Width(), Height());
            // GetPalette throws when there is no colour table anywhere, and the bitmap then keeps
            // no palette.
            try {
                b->SetPalette(GetPalette());
            } catch (const GIFException&) {
                // no colour table anywhere: no palette to carry
            }
            first.Draw(b->Canvas(), Rect(0, 0, Width(), Height()), false, false);
            b->Canvas().Release();
        }
        // Edits made to the cached bitmap are reported as changes of the picture.
        b->OnChange = [this](TGraphic&) { Changed(); };
        bitmap_ = std::move(b);
    }
    return bitmap_.get();
}

void TGIFImage::AssignTo(TBitmap& dest)
{
    // An empty picture gives the destination a size of 0x0.
    if (TBitmap* b = Bitmap())
        dest.Assign(*b);
    else
        dest.SetSize(0, 0);
}

void TGIFImage::Assign(const TGIFImage* source)
{
    // The self check has to come before Clear, which would otherwise empty the source. Handlers
    // and drawing options are copied, and each frame is copied through Add, which also grows the
    // screen when a frame needs it.
    if (source == this) return;
    StopDraw();
    Clear();
    if (!source) return;
    OnProgress = source->OnProgress;
    OnWarning = source->OnWarning;
    TGIFProgress progress(this, this, "Copying...");
    source->header_.AssignTo(header_);
    ThreadPriority = source->ThreadPriority;
    DrawBackgroundColor = source->DrawBackgroundColor;
    DrawOptions = source->DrawOptions;
    ColorReduction = source->ColorReduction;
    DitherMode = source->DitherMode;
    const int count = source->images_.Count();
    for (int i = 0; i < count; ++i) {
        Add(*source->images_.Items(i));
        // Uses i + 1, so the last frame reports 100 percent.
        Progress(this, psRunning, (i + 1) * 100 / count, false, "Copying...");
    }
    progress.Done();
}

void TGIFImage::Assign(TBitmap& source)
{
    StopDraw();
    Clear();
    Add(source);
}

void TGIFImage::Assign(TGraphic& source)
{
    // Pictures and bitmaps take their own paths. Any other graphic is copied through AssignTo and,
    // when that throws, drawn onto a bitmap of its size.
    if (auto* gif = dynamic_cast<TGIFImage*>(&source)) return Assign(gif);
    if (auto* bitmap = dynamic_cast<TBitmap*>(&source)) return Assign(*bitmap);
    StopDraw();
    Clear();
    TBitmap b;
    try {
        source.AssignTo(b);
    } catch (const Exception&) {
        b.SetSize(source.Width(), source.Height());
        source.Draw(b.Canvas(), Rect(0, 0, source.Width(), source.Height()));
        b.Canvas().Release();
    }
    Add(b);
}

void TGIFImage::LoadFromClipboardFormat(const std::string& format, const std::vector<uint8_t>& data)
{
    // Data in the picture's own format is parsed as GIF bytes; anything else is loaded as a bitmap
    // stream.
    if (format == ClipboardFormatName) {
        TByteReader reader(data);
        LoadFromBytes(reader);
        return;
    }
    TMemoryStream m;
    if (!data.empty()) m.WriteBuffer(data.data(), static_cast<int64_t>(data.size()));
    m.SetPosition(0);
    TBitmap b;
    b.LoadFromStream(m);
    Assign(b);
}

bool TGIFImage::SaveToClipboardFormat(std::vector<uint8_t>& data, TBitmap& bitmap)
{
    // An empty picture fills nothing and returns false; otherwise both the bitmap and the GIF
    // bytes are filled.
    if (Empty()) return false;
    bitmap.Assign(*Bitmap());
    TByteWriter writer;
    SaveToBytes(writer);
    data = writer.TakeBytes();
    return true;
}

namespace {
// A clipboard format of the name "GIF Image", as Qt names formats registered by name.
QString ClipboardMime() { return QStringLiteral("application/x-qt-windows-mime;value=\"GIF Image\""); }

QClipboard* Clipboard()
{
    // A clipboard exists only under a GUI application, so null is returned otherwise.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}
} // namespace

bool CopyToClipboard(TGIFImage& picture)
{
    QClipboard* clipboard = Clipboard();
    std::vector<uint8_t> data;
    TBitmap bitmap;
    if (!clipboard || !picture.SaveToClipboardFormat(data, bitmap)) return false;
    // Offers a plain image for other programs and the whole GIF under its own format; setMimeData
    // hands ownership of the data to the clipboard.
    auto* mime = new QMimeData;
    mime->setImageData(bitmap.ToImage());
    mime->setData(ClipboardMime(), QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size())));
    clipboard->setMimeData(mime);
    return true;
}

bool PasteFromClipboard(TGIFImage& picture)
{
    QClipboard* clipboard = Clipboard();
    const QMimeData* mime = clipboard ? clipboard->mimeData() : nullptr;
    if (!mime) return false;
    // The GIF bytes win over the plain image, so frames and colour tables come through unchanged.
    if (mime->hasFormat(ClipboardMime())) {
        const QByteArray bytes = mime->data(ClipboardMime());
        picture.LoadFromClipboardFormat(TGIFImage::ClipboardFormatName,
                                        std::vector<uint8_t>(bytes.begin(), bytes.end()));
        return true;
    }
    if (!mime->hasImage()) return false;
    TBitmap bitmap;
    bitmap.AssignImage(qvariant_cast<QImage>(mime->imageData()));
    picture.Assign(bitmap);
    return true;
}

TClipboardFormat CF_GIF()
{
    // Registered on first use and kept for later calls.
    static const TClipboardFormat format = RegisterClipboardFormat(TGIFImage::ClipboardFormatName);
    return format;
}

void RegisterGIFImage()
{
    // call_once makes the registration run once, even when several threads call this at the same
    // time.
    static std::once_flag once;
    std::call_once(once, [] {
        TPicture::RegisterFileFormat<TGIFImage>("gif", "GIF Image");
        RegisterPictureClipboardFormat(CF_GIF(), typeid(TGIFImage), [] { return std::make_unique<TGIFImage>(); });
    });
}

} // namespace GIFImg
