#include "RpxFile.h"

#include "RpxDraw.h"
#include "RpxPicture.h"
#include "RpxText.h"

#include "platform/runtime/ByteIO.h"
#include "platform/runtime/FileSave.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {

// Offsets live in vectors of kChunk entries each, so index 2500 is slot 500 of chunk 2.
constexpr int32_t kChunk = 1000;

// The 37-byte fixed page-setup record of older files (36 bytes without the collate byte).
void WriteFixedSetup(TByteWriter& w, const TRpxPrinterSetup& s, bool withCollate)
{
    // The two paper dimensions are written as the raw bits of 8-byte values, all other fields
    // narrowed to 16 bits: 2 + 2 + 8 + 8 + 8 × 2 = 36 bytes, 37 with the collate byte.
    w.I16(static_cast<int16_t>(s.Orientation));
    w.I16(static_cast<int16_t>(s.PaperSize));
    w.U64(std::bit_cast<uint64_t>(s.PaperLength));
    w.U64(std::bit_cast<uint64_t>(s.PaperWidth));
    w.I16(static_cast<int16_t>(s.Scale));
    w.I16(static_cast<int16_t>(s.Copies));
    w.I16(static_cast<int16_t>(s.DefaultSource));
    w.I16(static_cast<int16_t>(s.PrintQuality));
    w.I16(static_cast<int16_t>(s.Color));
    w.I16(static_cast<int16_t>(s.Duplex));
    w.I16(static_cast<int16_t>(s.YResolution));
    w.I16(static_cast<int16_t>(s.TTOption));
    if (withCollate) w.U8(s.Collate);
}

// Reads exactly count bytes of the record stream (EReadError when it ends first), refusing
// a count larger than what remains before anything is allocated.
std::vector<uint8_t> ReadExact(TStream& s, int64_t count)
{
    // Both a negative count and one larger than Size() - Position() are refused, so a damaged
    // length such as 2^31 - 1 raises instead of allocating gigabytes.
    if (count < 0 || count > s.Size() - s.Position()) throw EReadError("Record runs past the end of the page data");
    std::vector<uint8_t> bytes(static_cast<size_t>(count));
    s.ReadBuffer(bytes.data(), count);
    return bytes;
}

// Four signed 16-bit values in Left, Top, Right, Bottom order, the order WriteRect emits.
TRpxRect ReadRect(TStream& s)
{
    TRpxRect r;
    r.Left = s.ReadI16();
    r.Top = s.ReadI16();
    r.Right = s.ReadI16();
    r.Bottom = s.ReadI16();
    return r;
}

} // namespace

// --- TRpxList --------------------------------------------------------------------------------

int32_t TRpxList::Add(int32_t offset)
{
    // A chunk is opened when the count reaches a multiple of kChunk: with 1000 entries, adding the
    // 1001st (1001 > 1 × 1000) creates chunk 1. The index returned is the count before the
    // increment.
    if (count_ + 1 > static_cast<int32_t>(chunks_.size()) * kChunk) {
        chunks_.emplace_back();
        chunks_.back().reserve(kChunk);
    }
    chunks_.back().push_back(offset);
    return count_++;
}

int32_t TRpxList::Get(int32_t index) const
{
    // The bounds check uses count_, so reserved but unfilled slots of the last chunk are never
    // read.
    if (index < 0 || index >= count_) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return chunks_[static_cast<size_t>(index / kChunk)][static_cast<size_t>(index % kChunk)];
}

void TRpxList::Set(int32_t index, int32_t offset)
{
    if (index < 0 || index >= count_) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    chunks_[static_cast<size_t>(index / kChunk)][static_cast<size_t>(index % kChunk)] = offset;
}

void TRpxList::Clear()
{
    chunks_.clear();
    count_ = 0;
}

// --- TRpxFile --------------------------------------------------------------------------------

TRpxFile::TRpxFile() : Stream(std::make_unique<TRpxStream>()), PrinterSetup(std::make_unique<TRpxPrinterSetup>()) {}
TRpxFile::~TRpxFile() = default;

// The base class supports none of these; a subclass overrides the ones it supports, and calling
// any other raises EAbstractError.
void TRpxFile::TakeDocument(TRpxRpxFile&) { throw EAbstractError("Abstract Error"); }
void TRpxFile::TakePage(TRpxRpxFile&, int) { throw EAbstractError("Abstract Error"); }
void TRpxFile::TakeRange(TRpxRpxFile&, int, int) { throw EAbstractError("Abstract Error"); }
void TRpxFile::LoadFromFile(const std::string&) { throw EAbstractError("Abstract Error"); }
void TRpxFile::LoadFromStream(TStream&) { throw EAbstractError("Abstract Error"); }
void TRpxFile::SendDocument(TRpxFile&) { throw EAbstractError("Abstract Error"); }
void TRpxFile::SendPage(TRpxFile&, int) { throw EAbstractError("Abstract Error"); }
void TRpxFile::SendRange(TRpxFile&, int, int) { throw EAbstractError("Abstract Error"); }
void TRpxFile::SaveToFile(const std::string&) { throw EAbstractError("Abstract Error"); }
void TRpxFile::SaveToStream(TStream&) { throw EAbstractError("Abstract Error"); }
void TRpxFile::PlayPage(TRpxDevice&, int) { throw EAbstractError("Abstract Error"); }

// A fresh record stream replaces the old one, so offsets held in Pages would point into nothing;
// both are reset together.
void TRpxFile::Clear()
{
    Stream = std::make_unique<TRpxStream>();
    Pages.Clear();
}

// Rich-text records are always read, but drawn only when this hook has been set.
constinit TRpxRichTextRenderer RpxRichTextRenderer = nullptr;

// Clamps to 1..CompletePages: n = 0 gives 1, n = 9 with 5 complete pages gives 5; with no complete
// page the max still gives 1.
int ClampPage(const TRpxRpxFile& document, int n) { return std::max(1, std::min(n, document.CompletePages())); }

// --- TRpxRpxFile: recording ------------------------------------------------------------------

TRpxRpxFile::TRpxRpxFile() = default;
TRpxRpxFile::~TRpxRpxFile() = default;

// While recording, the last offset belongs to the page still being written, so 3 offsets count as
// 2 complete pages.
int32_t TRpxRpxFile::CompletePages() const { return Recording ? PageCount() - 1 : PageCount(); }

void TRpxRpxFile::WriteRecordBytes(const std::vector<uint8_t>& bytes)
{
    Stream->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

void TRpxRpxFile::WriteCode(int16_t code)
{
    Emit([&](TByteWriter& w) { w.I16(code); });
}

// Takes a 64-bit value so callers can pass anything; it is narrowed by SaturateI16 to the 16-bit
// field.
void TRpxRpxFile::WriteCoord(int64_t v)
{
    Emit([&](TByteWriter& w) { w.I16(SaturateI16(v)); });
}

void TRpxRpxFile::WriteI32(int32_t v)
{
    Emit([&](TByteWriter& w) { w.I32(v); });
}

void TRpxRpxFile::WriteByte(uint8_t v)
{
    Emit([&](TByteWriter& w) { w.U8(v); });
}

void TRpxRpxFile::WriteRect(const TRpxRect& r)
{
    Emit([&](TByteWriter& w) {
        for (int v : {r.Left, r.Top, r.Right, r.Bottom}) w.I16(SaturateI16(v));
    });
}

void TRpxRpxFile::WriteString(std::string_view utf8)
{
    // Stored text is CP1252, and the 32-bit length prefix counts the converted bytes, not the
    // UTF-8 ones; ReadRecordString converts back.
    const std::string bytes = Utf8ToCp1252(utf8);
    Emit([&](TByteWriter& w) {
        w.I32(static_cast<int32_t>(bytes.size()));
        w.String(bytes);
    });
}

void TRpxRpxFile::WriteBlob(const std::vector<uint8_t>& blob)
{
    Emit([&](TByteWriter& w) {
        w.I32(static_cast<int32_t>(blob.size()));
        w.Bytes(blob);
    });
}

void TRpxRpxFile::WriteBlob(TStream& blob)
{
    // The length prefix is the blob's whole size, and the bytes follow directly with no padding.
    WriteI32(static_cast<int32_t>(blob.Size()));
    if (blob.Size() > 0) Stream->CopyFrom(blob, 0);
}

// Version 4 is chosen so each page starts with a full setup record, the form ReadPageSetup and the
// player expect.
void TRpxRpxFile::BeginRecording()
{
    Progress = 0;
    version_ = 4.0f;
    Stream = std::make_unique<TRpxStream>();
    Pages.Clear();
    Objects.clear();
    CurrentRecordFont = CurrentRecordPen = CurrentRecordBrush = -1;
    // A copy of the setup at the start, which EndRecording saves with or restores.
    InitialSetup = std::make_unique<TRpxPrinterSetup>();
    InitialSetup->Assign(*PrinterSetup);
    // Page 1 starts at offset 0 of the record stream, with its setup record before its start code.
    Pages.Add(0);
    PrinterSetup->WriteRecord(*Stream);
    WriteCode(rcPageStart);
    Recording = true;
}

// Each new page gets its own setup record, and the current font, pen and brush are reselected
// after its start code, because PlayPage resets the play selections and device objects for every
// page; a page must not depend on an earlier one.
void TRpxRpxFile::RecordNewPage()
{
    WriteCode(rcPageEnd);
    Pages.Add(static_cast<int32_t>(Stream->Position()));
    PrinterSetup->WriteRecord(*Stream);
    WriteCode(rcPageStart);
    for (int index : {CurrentRecordFont, CurrentRecordPen, CurrentRecordBrush}) {
        if (index < 0) continue;
        WriteCode(rcSelectObject);
        WriteCoord(index);
    }
}

void TRpxRpxFile::EndRecording()
{
    // Closes the last page so it counts as complete once Recording is cleared.
    WriteCode(rcPageEnd);
    Recording = false;
    Progress = 100.0f;
    // The recording has ended even when the file cannot be written; that error goes on.
    std::unique_ptr<TRpxPrinterSetup> initial = std::move(InitialSetup);
    if (!initial) return;
    if (SaveOnEnd) SaveFileWith(*initial);
    else PrinterSetup->Assign(*initial);
}

int TRpxRpxFile::FindOrAdd(TRpxObjectKind kind, std::vector<uint8_t> payload, size_t compare)
{
    // A linear search: a match needs the same kind, the same payload size and the same first
    // compare bytes; compare must not exceed the payload size. New objects are appended, so
    // indices already recorded stay valid.
    for (size_t i = 0; i < Objects.size(); ++i) {
        const auto& o = Objects[i];
        if (o.Kind == kind && o.Payload.size() == payload.size() &&
            std::equal(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(compare), o.Payload.begin()))
            return static_cast<int>(i);
    }
    Objects.push_back({kind, std::move(payload)});
    return static_cast<int>(Objects.size() - 1);
}

void TRpxRpxFile::RecordFont(const TRpxFont& font)
{
    // The face name is part of the compared bytes: an exact, case-sensitive match.
    CurrentRecordFont = FindOrAdd(rokFont, FontPayload(font), kFontPayload);
    WriteCode(rcSelectObject);
    // The index is written as a 16-bit operand, so it is capped at 32767, the largest positive
    // 16-bit value.
    WriteCoord(std::min(CurrentRecordFont, 32767));
}

void TRpxRpxFile::RecordPen(const TRpxPen& pen)
{
    CurrentRecordPen = FindOrAdd(rokPen, PenPayload(pen), kPenPayload);
    WriteCode(rcSelectObject);
    WriteCoord(std::min(CurrentRecordPen, 32767));
}

void TRpxRpxFile::RecordBrush(const TRpxBrush& brush)
{
    CurrentRecordBrush = FindOrAdd(rokBrush, BrushPayload(brush), kBrushPayload);
    WriteCode(rcSelectObject);
    WriteCoord(std::min(CurrentRecordBrush, 32767));
}

// --- Page setups -----------------------------------------------------------------------------

bool TRpxRpxFile::ReadPageSetup(TRpxPrinterSetup& setup, int n)
{
    // With no complete page yet, the live setup is copied and false returned.
    if (PageCount() == 0 || (Recording && PageCount() < 2)) {
        setup.Assign(*PrinterSetup);
        return false;
    }
    n = ClampPage(*this, n);
    const int64_t saved = Stream->Position();
    bool ok = false;
    // Reads the first record of page n: a fixed legacy record or a full setup record; any other
    // code leaves ok false. The code is consumed before ReadRecord, as everywhere in this file.
    try {
        Stream->SetPosition(Pages.Get(n - 1));
        const int16_t code = Stream->ReadI16();
        if (code == rcLegacySetup) {
            const auto bytes = ReadExact(*Stream, kLegacySetupSize);
            setup.LoadFixedRecord(bytes.data(), bytes.size());
            ok = true;
        } else if (code == rcPrinterSetup) {
            ok = setup.ReadRecord(*Stream);
        }
    } catch (const EReadError&) {
        ok = false;
    }
    // The position is restored so reading a setup while recording does not disturb where the next
    // record is appended.
    Stream->SetPosition(saved);
    return ok;
}

// --- Saving ----------------------------------------------------------------------------------

std::vector<uint8_t> TRpxRpxFile::FilePrefix(const TRpxPrinterSetup& setup)
{
    TByteWriter w;
    w.String("RPX");
    w.I32(kRpxIdentifier);
    // The version float is stored as its raw 32-bit pattern.
    w.U32(std::bit_cast<uint32_t>(version_));
    const size_t offsetAt = w.Position();
    // Placeholder for the prefix length, patched at the end; it marks where the record stream
    // begins.
    w.I32(0);
    const std::string title = Utf8ToCp1252(Title);
    // The CP1252 title is cut to kRpxTitleChars bytes and zero-padded to kRpxTitleChars + 1, so at
    // least one zero always follows it: a 5-byte title gets kRpxTitleChars - 4 zeros.
    const size_t titleBytes = std::min(title.size(), kRpxTitleChars);
    w.String(std::string_view(title).substr(0, titleBytes));
    w.Fill(0, kRpxTitleChars + 1 - titleBytes);
    w.I32(PageCount());
    // The object count is capped at 65535, the same cap the table loop below uses, so header and
    // table agree.
    w.U16(static_cast<uint16_t>(std::min<size_t>(Objects.size(), 65535)));
    w.I16(PixelsPerInchX);
    w.I16(PixelsPerInchY);
    // Matches Parse: version 4 and later carry a full setup record, version 3 the 37-byte fixed
    // one, older versions 36 bytes.
    if (version_ >= 4.0f) {
        TMemoryStream m;
        setup.WriteRecord(m);
        w.Bytes(m.Bytes());
    } else {
        // An older document keeps its own form so that it reloads as it was.
        WriteFixedSetup(w, setup, version_ >= 3.0f);
    }
    w.I32(static_cast<int32_t>(ExtraData.Size()));
    w.Bytes(ExtraData.Bytes());
    // Offsets are relative to the start of the record stream, which Parse checks them against.
    for (int32_t i = 0; i < PageCount(); ++i) w.I32(Pages.Get(i));
    for (size_t i = 0; i < std::min<size_t>(Objects.size(), 65535); ++i) {
        w.I16(FileKindOf(Objects[i].Kind));
        w.Bytes(Objects[i].Payload);
    }
    // The patched value is the whole prefix length.
    w.PatchU32(offsetAt, static_cast<uint32_t>(w.Position()));
    return w.TakeBytes();
}

void TRpxRpxFile::SaveWith(TStream& out, const TRpxPrinterSetup& setup)
{
    // The prefix goes out first, then the record stream from its start in 64 KiB pieces; the
    // stream position is restored afterwards.
    const auto prefix = FilePrefix(setup);
    out.WriteBuffer(prefix.data(), static_cast<int64_t>(prefix.size()));
    const int64_t saved = Stream->Position();
    Stream->SetPosition(0);
    std::vector<uint8_t> buf(65536);
    int64_t left = Stream->Size();
    while (left > 0) {
        const int64_t n = std::min<int64_t>(left, static_cast<int64_t>(buf.size()));
        Stream->ReadBuffer(buf.data(), n);
        out.WriteBuffer(buf.data(), n);
        left -= n;
    }
    Stream->SetPosition(saved);
}

void TRpxRpxFile::SaveFileWith(const TRpxPrinterSetup& setup)
{
    TMemoryStream m;
    SaveWith(m, setup);
    // The whole file is built in memory before SaveFileAtomically writes it, under the document's
    // own FileName.
    SaveFileAtomically(FileName, m.Bytes());
}

void TRpxRpxFile::SaveToStream(TStream& stream)
{
    // Nothing is written while recording, since the last page is still open.
    if (Recording) return;
    SaveWith(stream, *PrinterSetup);
}

void TRpxRpxFile::SaveToFile(const std::string& fileName)
{
    if (Recording) return;
    TMemoryStream m;
    SaveWith(m, *PrinterSetup);
    SaveFileAtomically(fileName, m.Bytes());
}

void TRpxRpxFile::SendDocument(TRpxFile& target) { target.TakeDocument(*this); }
void TRpxRpxFile::SendPage(TRpxFile& target, int n) { target.TakePage(*this, n); }
void TRpxRpxFile::SendRange(TRpxFile& target, int first, int last) { target.TakeRange(*this, first, last); }

// --- Loading ---------------------------------------------------------------------------------

void TRpxRpxFile::Clear()
{
    TRpxFile::Clear();
    CurrentPlayFont = CurrentPlayPen = CurrentPlayBrush = -1;
    CurrentRecordFont = CurrentRecordPen = CurrentRecordBrush = -1;
    Objects.clear();
    ExtraData.Clear();
    Recording = false;
    version_ = 4.0f;
}

void TRpxRpxFile::LoadFromFile(const std::string& fileName)
{
    // Loading replaces everything, including any recording in progress, because LoadFromStream
    // clears first.
    TFileStream f(fileName, fmOpenRead);
    LoadFromStream(f);
}

void TRpxRpxFile::LoadFromStream(TStream& stream)
{
    Clear();
    TMemoryStream file;
    // Only the bytes from the stream's current position on are taken; an empty remainder still
    // goes to Parse, which raises on a short header.
    const int64_t left = stream.Size() - stream.Position();
    if (left > 0) file.CopyFrom(stream, left);
    try {
        Parse(file);
    } catch (const EReadError&) {
        // A failed parse leaves an empty, untitled document before the error goes on; Clear alone
        // keeps Title.
        Clear();
        Title.clear();
        throw;
    }
}

void TRpxRpxFile::Parse(TMemoryStream& file)
{
    TByteReader r(file.Memory(), static_cast<size_t>(file.Size()));
    // The fixed header must be wholly present before any field is read.
    if (r.Remaining() < kRpxHeaderSize) throw EReadError("Report file is shorter than its header");
    r.Skip(3);
    // A wrong identifier is not an error: the caller has already cleared the document, so it stays
    // empty.
    if (r.I32() != kRpxIdentifier) return;   // not a report document: stays empty
    version_ = std::bit_cast<float>(r.U32());
    // The version is compared against 1, 3 and 4 later, which a NaN or infinity would make
    // meaningless.
    if (!std::isfinite(version_)) throw EReadError("Report file has an invalid version");
    r.I32();   // the record-stream offset: the record stream is what follows the table
    const auto title = r.Take(kRpxTitleChars + 1);
    // The title ends at its first zero within its first kRpxTitleChars bytes; the final byte is
    // never searched, as it is the padding byte FilePrefix adds.
    Title = Cp1252ToUtf8(std::string(title.begin(), std::find(title.begin(), title.end() - 1, uint8_t{0})));
    const int32_t pages = r.I32();
    const uint16_t objects = r.U16();
    PixelsPerInchX = r.I16();
    PixelsPerInchY = r.I16();
    if (pages < 0) throw EReadError("Report file has a negative page count");
    if (PixelsPerInchX <= 0 || PixelsPerInchY <= 0) throw EReadError("Report file has an invalid resolution");

    if (version_ >= 4.0f) {
        if (r.I16() != rcPrinterSetup) throw EReadError("Report file has no page setup record");
        // The setup record is read through the stream, then the reader is moved to where that read
        // stopped.
        file.SetPosition(static_cast<int64_t>(r.Position()));
        PrinterSetup->ReadRecord(file);
        r.Seek(static_cast<uint64_t>(file.Position()));
    } else {
        // Version 3 and later store the 37-byte record with its collate byte, older files 36
        // bytes.
        const size_t n = version_ >= 3.0f ? kLegacySetupSize : kLegacySetupSize - 1;
        const auto setup = r.Take(n);
        PrinterSetup->LoadFixedRecord(setup.data(), setup.size());
    }
    const int32_t extra = r.I32();
    // A negative or zero extra-data length reads nothing.
    if (extra > 0) {
        const auto bytes = r.Take(static_cast<uint64_t>(extra));
        ExtraData.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    }
    // Checks pages × 4 bytes remain before allocating the offset vector, so a page count of 2^31 -
    // 1 raises instead of allocating.
    r.Require(static_cast<uint64_t>(pages) * 4);
    std::vector<int32_t> offsets(static_cast<size_t>(pages));
    for (auto& o : offsets) o = r.I32();
    // Each object needs at least its 2-byte kind; payload sizes are checked as each is taken.
    r.Require(static_cast<uint64_t>(objects) * 2);
    for (uint16_t i = 0; i < objects; ++i) {
        const TRpxObjectKind kind = MemoryKindOf(r.I16());
        const auto payload = r.Take(PayloadSize(kind));
        Objects.push_back({kind, std::vector<uint8_t>(payload.begin(), payload.end())});
    }
    const auto records = r.Rest();
    // An offset must fall inside the record stream: with 100 record bytes, offset 100 is refused.
    for (int32_t o : offsets) {
        if (o < 0 || static_cast<uint64_t>(o) >= records.size())
            throw EReadError("Report file has a page outside its records");
        Pages.Add(o);
    }
    // Written in pieces, so that the stream spills to its temporary file as it does while
    // recording and a long document does not stay wholly in memory.
    constexpr size_t kPiece = 64 * 1024;
    for (size_t at = 0; at < records.size(); at += kPiece) {
        const size_t n = std::min(kPiece, records.size() - at);
        Stream->WriteBuffer(records.data() + at, static_cast<int64_t>(n));
    }
    // Back to the start so later reads begin at a known place.
    Stream->SetPosition(0);
    Progress = 100.0f;
}

// --- Playing ---------------------------------------------------------------------------------

std::string TRpxRpxFile::ReadRecordString()
{
    // Version 4 and later store a 32-bit length, older files a 16-bit one; a negative length reads
    // as 0.
    const int64_t count = version_ >= 4.0f ? Stream->ReadI32() : Stream->ReadI16();
    const auto bytes = ReadExact(*Stream, std::max<int64_t>(0, count));
    return Cp1252ToUtf8({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

std::vector<uint8_t> TRpxRpxFile::ReadRecordBlob() { return ReadExact(*Stream, std::max(0, Stream->ReadI32())); }

const TRpxRpxFileObject* TRpxRpxFile::ObjectAt(int index, TRpxObjectKind kind) const
{
    // An index out of range, of the wrong kind or with a payload of the wrong size yields null,
    // which the player treats as no object selected.
    if (index < 0 || static_cast<size_t>(index) >= Objects.size()) return nullptr;
    const auto& o = Objects[static_cast<size_t>(index)];
    return o.Kind == kind && o.Payload.size() == PayloadSize(kind) ? &o : nullptr;
}

// Plays the records of one page, one small function per record kind. Coordinates scale from
// the recording resolution to the target's (X, Y: the device's pixels per inch, zoomed).
class TRpxPagePlayer {
public:
    // Resolutions below 1 are raised to 1 so sx and sy never divide by zero.
    TRpxPagePlayer(TRpxRpxFile& doc, TRpxDevice& dc, int X, int Y)
        : doc_(doc), s_(*doc.Stream), dc_(dc), X_(X), Y_(Y), ppiX_(std::max<int>(1, doc.PixelsPerInchX)),
          ppiY_(std::max<int>(1, doc.PixelsPerInchY))
    {
    }

    // Until the page's end record or the end of the stream.
    void Play()
    {
        // A code needs two bytes; a single trailing byte is left unread.
        while (s_.Position() + 2 <= s_.Size()) {
            const int16_t code = s_.ReadI16();
            if (code == rcPageEnd) return;
            PlayRecord(code);
        }
    }

private:
    void PlayRecord(int16_t code)
    {
        switch (code) {
        case rcSelectObject: SelectObject(); break;
        case rcPageStart: break;
        case rcTextAlign: dc_.SetTextAlign(s_.ReadU16()); break;
        case rcTextOut: TextOut(); break;
        case rcMoveTo:
        case rcLineTo: MoveOrLineTo(code); break;
        case rcTextOutLong: TextOutLong(); break;
        case rcExtTextOut: ExtTextOut(); break;
        case rcTextRect: TextRect(); break;
        case rcFillRect: FillRect(); break;
        case rcRectangle:
        case rcEllipse: RectangleOrEllipse(code); break;
        case rcRoundRect: RoundRect(); break;
        case rcDrawGraphic:
        case rcStretchGraphic: Graphic(code); break;
        case rcShadeRect: ShadeRectRecord(); break;
        case rcBkColor: dc_.SetBkColor(s_.ReadI32()); break;
        case rcTextInRect: TextInRect(); break;
        case rcDrawBitmap:
        case rcStretchBitmap: Bitmap(code); break;
        case rcRichText: RichText(); break;
        case rcCheckBox: CheckBox(); break;
        case rcArc: Arc(); break;
        case rcPoly: Poly(); break;
        case rcBarCode39:
        case rcBarCode25: BarCode(code); break;
        case rcLegacySetup: LegacySetup(); break;
        case rcPrinterSetup: doc_.PrinterSetup->ReadRecord(s_); break;
        default: break;   // an unknown code alone is skipped
        }
    }

    // A record that is skipped as damaged: the page's first such reason is kept.
    void Skipped(std::string why)
    {
        if (doc_.PlayFault.empty()) doc_.PlayFault = std::move(why);
    }

    // Recorded at 96 pixels per inch and played at 300, sx(96) = MulDiv(96, 300, 96) = 300.
    int sx(int v) const { return MulDiv(v, X_, ppiX_); }
    int sy(int v) const { return MulDiv(v, Y_, ppiY_); }
    // The size is scaled on its own instead of scaling both edges: at 150/100, a rectangle 1..2
    // becomes 2..4, while scaling each edge would give 2..3 since 1.5 rounds to 2 and 3 stays 3.
    TRpxRect Scale(const TRpxRect& r) const
    {
        const int l = sx(r.Left), t = sy(r.Top);
        return TRpxRect{l, t, l + sx(r.Right - r.Left), t + sy(r.Bottom - r.Top)};
    }
    TRpxRect ReadScaledRect() { return Scale(ReadRect(s_)); }
    std::string ReadLongText()
    {
        const auto bytes = ReadExact(s_, std::max(0, s_.ReadI32()));
        return Cp1252ToUtf8(std::string(bytes.begin(), bytes.end()));
    }
    const TRpxRpxFileObject* CurrentBrush() const { return doc_.ObjectAt(doc_.CurrentPlayBrush, rokBrush); }

    // Shapes draw with a pen whose width scales as x.
    template <class F>
    void WithScaledPen(F draw)
    {
        // The old pen is put back after drawing, so the next shape scales the recorded width again
        // instead of an already-scaled one: width 1 at 96 to 300 becomes 3 each time.
        const TRpxLogPen old = dc_.Pen();
        TRpxLogPen p = old;
        p.Width = sx(p.Width);
        dc_.SelectPen(p);
        draw();
        dc_.SelectPen(old);
    }

    void SelectObject()
    {
        // An index that is out of range, or an object whose payload has the wrong size or kind
        // none, leaves the previous selection in place.
        const int index = s_.ReadI16();
        if (index < 0 || static_cast<size_t>(index) >= doc_.Objects.size()) return;
        const auto& o = doc_.Objects[static_cast<size_t>(index)];
        if (o.Payload.size() != PayloadSize(o.Kind) || o.Kind == rokNone) return;
        if (o.Kind == rokBrush) {
            // A brush also sets the background colour and mode: a solid brush makes text opaque,
            // any other style transparent.
            const TRpxLogBrush b = BrushOfPayload(o.Payload);
            dc_.SelectBrush(b);
            dc_.SetBkColor(b.Color);
            dc_.SetBkMode(b.Style == rbsSolid ? OPAQUE : TRANSPARENT);
            doc_.CurrentPlayBrush = index;
        } else if (o.Kind == rokFont) {
            const TRpxLogFont f = FontOfPayload(o.Payload, Y_);
            dc_.SelectFont(f);
            // The text colour comes from the font payload's Color.
            dc_.SetTextColor(f.Color);
            doc_.CurrentPlayFont = index;
        } else {
            // Any other valid kind is taken as a pen.
            dc_.SelectPen(PenOfPayload(o.Payload));
            doc_.CurrentPlayPen = index;
        }
    }

    void TextOut()
    {
        const int px = s_.ReadI16(), py = s_.ReadI16();
        dc_.TextOut(sx(px), sy(py), doc_.ReadRecordString());
    }

    void MoveOrLineTo(int16_t code)
    {
        const int px = s_.ReadI16(), py = s_.ReadI16();
        if (code == rcMoveTo) dc_.MoveTo(sx(px), sy(py));
        else dc_.LineTo(sx(px), sy(py));
    }

    void TextOutLong()
    {
        const int px = s_.ReadI16(), py = s_.ReadI16();
        dc_.TextOut(sx(px), sy(py), ReadLongText());
    }

    void ExtTextOut()
    {
        const int px = s_.ReadI16(), py = s_.ReadI16();
        // Zero-extended through uint16_t, so a stored -1 becomes 0xFFFF rather than a
        // sign-extended value.
        const unsigned options = static_cast<uint16_t>(s_.ReadI16());
        const TRpxRect r = ReadScaledRect();
        const std::string text = ReadLongText();
        dc_.ExtTextOut(sx(px), sy(py), options, &r, text);
    }

    // Text clipped to its rectangle, also opaque with a current brush that is not clear.
    void TextRect()
    {
        // In this record the rectangle comes before the point.
        const TRpxRect r = ReadScaledRect();
        const int px = s_.ReadI16(), py = s_.ReadI16();
        const std::string text = doc_.ReadRecordString();
        const auto* b = CurrentBrush();
        const bool opaque = b && BrushOfPayload(b->Payload).Style != rbsClear;
        dc_.ExtTextOut(sx(px), sy(py), ETO_CLIPPED | (opaque ? ETO_OPAQUE : 0u), &r, text);
    }

    // With a current brush; on a screen an empty rectangle is widened to a pixel.
    void FillRect()
    {
        // The rectangle is read even when no brush is selected, so the stream stays in step with
        // the records.
        TRpxRect r = ReadScaledRect();
        if (!CurrentBrush()) return;
        if (IsScreenLike(dc_)) {
            if (r.Right == r.Left) ++r.Right;
            if (r.Bottom == r.Top) ++r.Bottom;
        }
        dc_.FillRect(r);
    }

    void RectangleOrEllipse(int16_t code)
    {
        const TRpxRect r = ReadScaledRect();
        WithScaledPen([&] {
            if (code == rcRectangle) dc_.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
            else dc_.Ellipse(r.Left, r.Top, r.Right, r.Bottom);
        });
    }

    void RoundRect()
    {
        const TRpxRect r = ReadScaledRect();
        const int cw = s_.ReadI16(), ch = s_.ReadI16();
        WithScaledPen([&] { dc_.RoundRect(r.Left, r.Top, r.Right, r.Bottom, sx(cw), sy(ch)); });
    }

    // A picture at its natural size scaled (32) or stretched into a rectangle (33).
    void Graphic(int16_t code)
    {
        // The draw form stores only an unscaled top-left corner; its size comes from the picture
        // once decoded.
        TRpxRect r;
        if (code == rcDrawGraphic) {
            r.Left = s_.ReadI16();
            r.Top = s_.ReadI16();
        } else {
            r = ReadScaledRect();
        }
        s_.ReadI16();   // the picture's kind: the bytes say what it is
        const auto blob = doc_.ReadRecordBlob();
        std::string why;
        const auto picture = GraphicFromBytes(blob, &why);
        // The blob has already been consumed, so a picture that fails to decode only notes the
        // reason and play goes on with the next record.
        if (!picture) return Skipped("Picture not drawn: " + why);
        if (code == rcDrawGraphic) {
            const int l = sx(r.Left), t = sy(r.Top);
            r = {l, t, l + sx(picture->Width()), t + sy(picture->Height())};
        }
        picture->Draw(dc_, r);
    }

    void ShadeRectRecord()
    {
        const TRpxRect r = ReadScaledRect();
        ShadeRect(dc_, r, s_.ReadI16());
    }

    // One memo line, with a current font.
    void TextInRect()
    {
        const TRpxRect line = ReadScaledRect();
        const int px = s_.ReadI16(), py = s_.ReadI16();
        const std::string text = doc_.ReadRecordString();
        // Files newer than version 1 carry a separate bounds rectangle; older ones use the line
        // rectangle.
        const bool noJustify = s_.ReadU8() != 0;
        const TRpxRect bounds = doc_.Version() > 1.0f ? ReadScaledRect() : line;
        if (doc_.ObjectAt(doc_.CurrentPlayFont, rokFont)) DrawJustifiedLine(dc_, line, sx(px), bounds, noJustify, text, sy(py));
    }

    void Bitmap(int16_t code)
    {
        TRpxRect r;
        if (code == rcDrawBitmap) {
            r.Left = s_.ReadI16();
            r.Top = s_.ReadI16();
        } else {
            r = ReadScaledRect();
        }
        TRpxBitmap bmp;
        std::string why;
        if (!bmp.LoadFromBytes(doc_.ReadRecordBlob(), &why)) return Skipped("Bitmap not drawn: " + why);
        // The bitmap learns the recording resolution so it can scale from it.
        bmp.DesignResolution = doc_.PixelsPerInchX;
        // Drawn at the zoomed target resolution, so that a bitmap with its own
        // resolution scales with the page.
        if (code == rcDrawBitmap) bmp.Draw(dc_, sx(r.Left), sy(r.Top), X_, Y_);
        else bmp.StretchDraw(dc_, r);
    }

    void RichText()
    {
        // Every field is read before the hook is checked, so the stream stays in step when no
        // renderer is set.
        TRpxRichText t;
        t.FirstChar = s_.ReadI32();
        t.Rect = ReadScaledRect();
        t.UseFont = s_.ReadU8() != 0;
        t.RangeStart = s_.ReadI32();
        t.RangeEnd = s_.ReadI32();
        t.Rtf = doc_.ReadRecordBlob();
        if (!RpxRichTextRenderer) return;
        t.HasFont = doc_.ObjectAt(doc_.CurrentPlayFont, rokFont) != nullptr;
        t.Font = dc_.Font();
        t.ResolutionX = X_;
        t.ResolutionY = Y_;
        RpxRichTextRenderer(dc_, t);
    }

    void CheckBox()
    {
        const TRpxRect r = ReadScaledRect();
        // The operand order is rectangle, style, a 32-bit colour, then the width; only the width
        // is scaled.
        const int style = s_.ReadI16();
        const TRpxColor colour = s_.ReadI32();
        const int width = s_.ReadI16();
        DrawCheck(dc_, r, style, sx(width), colour);
    }

    void Arc()
    {
        // Arc coordinates are 32-bit: all four X values first, then all four Y values.
        const int kind = s_.ReadU8();
        int xs[4], ys[4];
        for (int& v : xs) v = sx(s_.ReadI32());
        for (int& v : ys) v = sy(s_.ReadI32());
        WithScaledPen([&] { dc_.Arc(kind, xs[0], ys[0], xs[1], ys[1], xs[2], ys[2], xs[3], ys[3]); });
    }

    void Poly()
    {
        const int kind = s_.ReadU8();
        const int count = s_.ReadI16();
        // Each point takes two 32-bit values, so 10 points need 80 bytes left; a larger count
        // raises before the vector is allocated.
        if (count < 0 || static_cast<int64_t>(count) * 8 > s_.Size() - s_.Position())
            throw EReadError("Polygon record runs past the page data");
        std::vector<TRpxPoint> points(static_cast<size_t>(count));
        for (auto& p : points) {
            p.X = sx(s_.ReadI32());
            p.Y = sy(s_.ReadI32());
        }
        WithScaledPen([&] {
            if (kind == 0) dc_.Polygon(points);
            else dc_.Polyline(points);
        });
    }

    // A 3-of-9 (44) or 2-of-5 (45) bar code, drawn with the current brush.
    void BarCode(int16_t code)
    {
        // All operands are read before the brush check, so a missing brush still leaves the stream
        // in step.
        const int px = s_.ReadI16(), py = s_.ReadI16();
        const int barWidth = s_.ReadI16(), barHeight = s_.ReadI16();
        const int narrow = s_.ReadI16(), wide = s_.ReadI16();
        const bool inMils = s_.ReadU8() != 0, vertical = s_.ReadU8() != 0;
        const std::string text = doc_.ReadRecordString();
        const auto* b = CurrentBrush();
        if (!b) return;
        TRpx3of9BarCode c39;
        TRpx2of5BarCode c25;
        TRpxBarCode& bc = code == rcBarCode39 ? static_cast<TRpxBarCode&>(c39) : c25;
        bc.BarWidth = sx(barWidth);
        bc.BarHeight = sy(barHeight);
        bc.Vertical = vertical;
        bc.InMils = inMils;
        if (inMils) {
            // Thousandths of an inch at the zoomed resolution.
            bc.NarrowWidth = narrow;
            bc.WideWidth = wide;
            bc.MilsResolutionX = X_;
            bc.MilsResolutionY = Y_;
        } else {
            // A vertical code lays its bars out along y, so its widths scale as y.
            bc.NarrowWidth = vertical ? sy(narrow) : sx(narrow);
            bc.WideWidth = vertical ? sy(wide) : sx(wide);
        }
        bc.Draw(dc_, BrushOfPayload(b->Payload), sx(px), sy(py), text);
    }

    void LegacySetup()
    {
        // A legacy setup record inside a page is stored in the document, not applied to the
        // device.
        const auto bytes = ReadExact(s_, kLegacySetupSize);
        std::copy(bytes.begin(), bytes.end(), doc_.LegacySetup.begin());
    }

    TRpxRpxFile& doc_;
    TRpxStream& s_;
    TRpxDevice& dc_;
    const int X_, Y_;
    const int ppiX_, ppiY_;
};

void TRpxRpxFile::PlayPage(TRpxDevice& dc, int n)
{
    PlayFault.clear();
    // While recording, only complete pages 1..PageCount - 1 play, and an out-of-range request
    // draws nothing; otherwise n is clamped.
    if (PageCount() == 0 || (Recording && (PageCount() < 2 || n < 1 || n > PageCount() - 1))) return;
    n = ClampPage(*this, n);
    // Zoom scales the target resolution: 96 pixels per inch at ZoomX 150 plays at 144.
    int x = dc.LogPixelsX(), y = dc.LogPixelsY();
    if (ZoomX != 100) x = MulDiv(x, ZoomX, 100);
    if (ZoomY != 100) y = MulDiv(y, ZoomY, 100);
    // The stream position is restored afterwards, so playing during recording does not move where
    // the next record is appended.
    const int64_t saved = Stream->Position();
    CurrentPlayFont = CurrentPlayPen = CurrentPlayBrush = -1;
    try {
        Stream->SetPosition(Pages.Get(n - 1));
        TRpxPagePlayer(*this, dc, x, y).Play();
    } catch (const EReadError& e) {
        // A damaged page ends where its records stop making sense.
        if (PlayFault.empty()) PlayFault = e.Message();
    }
    // The stock objects are reselected whether the page ended normally or not, so the page's font,
    // pen and brush do not carry over to later drawing on dc.
    dc.SelectStockObjects();
    Stream->SetPosition(saved);
}

// --- TRpxFiler -------------------------------------------------------------------------------

void TRpxFiler::SetDocument(std::shared_ptr<TRpxRpxFile> document) { Document = std::move(document); }

void TRpxFiler::LoadFromStream(TStream& stream)
{
    uint8_t header[kRpxHeaderSize];
    const int64_t start = stream.Position();
    // The header is peeked and the position put back, so the document's own load reads from the
    // same start.
    const bool whole = stream.Read(header, sizeof header) == static_cast<int64_t>(sizeof header);
    stream.SetPosition(start);
    // The identifier follows the 3 signature bytes; anything else leaves the current document
    // untouched.
    if (!whole || static_cast<int32_t>(LoadLE32(header + 3)) != kRpxIdentifier) return;
    auto doc = std::make_shared<TRpxRpxFile>();
    // The old document is released first, so a load that raises leaves no document.
    Document.reset();
    doc->LoadFromStream(stream);   // a damaged file raises; the half-loaded document goes with doc
    Document = std::move(doc);
}

void TRpxFiler::LoadFromFile(const std::string& fileName)
{
    TFileStream f(fileName, fmOpenRead);
    LoadFromStream(f);
}

void TRpxFiler::SaveToFile(const std::string& fileName)
{
    if (Document) Document->SaveToFile(fileName);
}
void TRpxFiler::SaveToStream(TStream& stream)
{
    if (Document) Document->SaveToStream(stream);
}
void TRpxFiler::SendDocument(TRpxFile& target)
{
    if (Document) Document->SendDocument(target);
}
void TRpxFiler::SendPage(TRpxFile& target, int n)
{
    if (Document) Document->SendPage(target, n);
}
void TRpxFiler::SendRange(TRpxFile& target, int first, int last)
{
    if (Document) Document->SendRange(target, first, last);
}

// --- TRpxDeviceContext -----------------------------------------------------------------------

void TRpxDeviceContext::TakePage(TRpxRpxFile& document, int n)
{
    // Nothing happens without a target device; the page number is clamped before playing.
    if (TargetDC) document.PlayPage(*TargetDC, ClampPage(document, n));
}

void TRpxPageTaker::LoadFromFile(const std::string& fileName)
{
    TFileStream f(fileName, fmOpenRead);
    LoadFromStream(f);
}
