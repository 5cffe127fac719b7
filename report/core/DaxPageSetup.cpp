/*
 * Holds a page's paper settings in two forms and moves them between the page, a printer code form,
 * the printer device and a tagged stream record. TDaxPageSetup keeps enums and lengths in the
 * page's chosen units; TRpxPrinterSetup keeps printer codes, lengths in inches and one set flag
 * per tag. ToPrinterSetup then ApplyToPrinter push page values to the device; ReadFromPrinter then
 * FromPrinterSetup pull device values back. Choices left at "use current" are not sent and not
 * overwritten. Records and the device carry lengths as whole tenths of a millimetre.
 */
#include "DaxPageSetup.h"

#include "DaxPage.h"
#include "DaxSetter.h"
#include "platform/runtime/ByteIO.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace {

// Inches to tenths of a millimetre, to nearest with ties to even, kept within int32.
int32_t TenthsMm(double inches)
{
    // Multiplying inches by 254 gives tenths of a millimetre, e.g. 8.5 in becomes 2159 and 11 in
    // becomes 2794.
    const double v = std::nearbyint(inches * 254.0);
    // NaN is the only value unequal to itself; it becomes 0.
    if (!(v == v)) return 0;
    // Clamping comes before the cast because converting an out-of-range double to int32 is
    // undefined.
    return static_cast<int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
}

// Keeps the low 16 bits as two's complement, e.g. 40000 becomes -25536 and 65537 becomes 1.
int16_t Low16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v) & 0xFFFF)); }

struct TPaperEntry {
    TDaxPaperSize size;
    double width, height;
    bool mm;
};

// Table paper sizes in portrait form; mm tells whether width and height are millimetres or inches.
// A size missing here makes TableSize return false.
constexpr TPaperEntry kPapers[] = {
    {psLetter, 8.5, 11, false},      {psLetterSmall, 8.5, 11, false}, {psNote, 8.5, 11, false},
    {psExecutive, 7.25, 10.5, false}, {psLegal, 8.5, 14, false},       {psA4, 210, 297, true},
    {psA4Small, 210, 297, true},     {psTabloid, 11, 17, false},      {ps11x17, 11, 17, false},
    {psLedger, 17, 11, false},       {psStatement, 5.5, 8.5, false},  {psA3, 297, 420, true},
    {psA5, 148, 210, true},          {psB4, 250, 354, true},          {psB5, 182, 257, true},
    {psFolio, 8.5, 13, false},       {psQuarto, 215, 275, true},      {ps10x14, 10, 14, false},
    {psEnv_9, 3.875, 8.875, false},  {psEnv_10, 4.125, 9.5, false},   {psEnv_11, 4.5, 10.375, false},
    {psEnv_12, 4.5, 11, false},      {psEnv_14, 5, 11.5, false},      {psCSheet, 17, 22, false},
    {psDSheet, 22, 34, false},       {psESheet, 34, 44, false},
};

// Indexed by TDaxPaperSize value: entry i is the printer code of size i. SizeCode reads it and
// SizeOfCode searches it, both only below psUseCurrent.
constexpr int32_t kSizeCodes[] = {1, 7, 5, 9, 256, 2, 3, 4, 6, 8, 10, 11, 12, 13, 14, 15, 16,
                                  17, 18, 19, 20, 21, 22, 23, 24, 25, 26};
// Indexed by TDaxPaperSource value, below ppsUseCurrent, giving the printer source code.
constexpr int32_t kSourceCodes[] = {1, 2, 7, 4, 5, 6, 14, 3, 9, 11, 8, 10};

} // namespace

// --- TDaxPreviewSettings ----------------------------------------------------------------

void TDaxPreviewSettings::Assign(const TDaxPreviewSettings& o)
{
    // Copies only the TDaxPreviewWindow part of the other settings.
    static_cast<TDaxPreviewWindow&>(*this) = o;
}

// --- TRpxPrinterSetup -------------------------------------------------------------------

void TRpxPrinterSetup::Assign(const TRpxPrinterSetup& o)
{
    // Self-assignment returns early, before anything is copied.
    if (&o == this) return;
    static_cast<TRpxPrinterSetupValues&>(*this) = o;
    Settings.Assign(o.Settings);
}

// Besides storing, each setter flags its tag in SetFlags. WriteRecord and ApplyToPrinter carry the
// optional values only when flagged.
MW_DEFINE_SETTER(TRpxPrinterSetup, Orientation, int32_t, Orientation, SetFlags[tagOrientation] = true)
MW_DEFINE_SETTER(TRpxPrinterSetup, PaperSize, int32_t, PaperSize, SetFlags[tagPaperSize] = true)
MW_DEFINE_SETTER(TRpxPrinterSetup, PaperLength, double, PaperLength, SetFlags[tagPaperLength] = true)
MW_DEFINE_SETTER(TRpxPrinterSetup, PaperWidth, double, PaperWidth, SetFlags[tagPaperWidth] = true)
MW_DEFINE_SETTER(TRpxPrinterSetup, Scale, int32_t, Scale, SetFlags[tagScale] = true)
MW_DEFINE_SETTER(TRpxPrinterSetup, Copies, int32_t, Copies, SetFlags[tagCopies] = true)
MW_DEFINE_SETTER(TRpxPrinterSetup, DefaultSource, int32_t, DefaultSource, SetFlags[tagDefaultSource] = true)
MW_DEFINE_SETTER(TRpxPrinterSetup, PrintQuality, int32_t, PrintQuality, SetFlags[tagPrintQuality] = true)
MW_DEFINE_SETTER(TRpxPrinterSetup, Color, int32_t, Color, SetFlags[tagColor] = true)
MW_DEFINE_SETTER(TRpxPrinterSetup, Duplex, int32_t, Duplex, SetFlags[tagDuplex] = true)
MW_DEFINE_SETTER(TRpxPrinterSetup, YResolution, int32_t, YResolution, SetFlags[tagYResolution] = true)
MW_DEFINE_SETTER(TRpxPrinterSetup, TTOption, int32_t, TTOption, SetFlags[tagTTOption] = true)
MW_DEFINE_SETTER(TRpxPrinterSetup, Collate, uint8_t, Collate, SetFlags[tagCollate] = true)
MW_DEFINE_SETTER(TRpxPrinterSetup, FormName, const std::string&, FormName, SetFlags[tagFormName] = true)

bool TRpxPrinterSetup::SameAs(const TRpxPrinterSetup& o) const
{
    // All fourteen values are compared; set flags and printer offsets are not.
    return Orientation == o.Orientation && PaperSize == o.PaperSize && PaperLength == o.PaperLength &&
           PaperWidth == o.PaperWidth && Scale == o.Scale && Copies == o.Copies &&
           DefaultSource == o.DefaultSource && PrintQuality == o.PrintQuality && Color == o.Color &&
           Duplex == o.Duplex && YResolution == o.YResolution && TTOption == o.TTOption &&
           Collate == o.Collate && FormName == o.FormName;
}

// Leaves out Scale, PrintQuality, Color, YResolution and TTOption.
bool TRpxPrinterSetup::SamePageFormat(const TRpxPrinterSetup& o) const
{
    return Orientation == o.Orientation && PaperSize == o.PaperSize && PaperLength == o.PaperLength &&
           PaperWidth == o.PaperWidth && Copies == o.Copies && DefaultSource == o.DefaultSource &&
           Duplex == o.Duplex && Collate == o.Collate && FormName == o.FormName;
}

// Fixed layout: 16-bit values at offsets 0 and 2, doubles at 4 and 12, and 16-bit values from 20
// to 34. A 37-byte record adds the collate byte at 36; the 36-byte form gives collate 1.
void TRpxPrinterSetup::LoadFixedRecord(const uint8_t* d, size_t size)
{
    if (!d || (size != 36 && size != 37)) throw EReadError("Printer setup record has a wrong size");
    TByteReader r(d, size);
    auto i16 = [&r](size_t at) {
        r.Seek(at);
        return r.I16();
    };
    auto f64 = [&r](size_t at) {
        r.Seek(at);
        return std::bit_cast<double>(r.U64());
    };
    // Both doubles are read and checked before any field is assigned, so a bad record throws and
    // leaves the setup unchanged.
    const double length = f64(4), width = f64(12);
    if (!std::isfinite(length) || !std::isfinite(width)) throw EReadError("Printer setup record holds an invalid paper size");
    Orientation = i16(0);
    PaperSize = i16(2);
    PaperLength = length;
    PaperWidth = width;
    Scale = i16(20);
    Copies = i16(22);
    DefaultSource = i16(24);
    PrintQuality = i16(26);
    Color = i16(28);
    Duplex = i16(30);
    YResolution = i16(32);
    TTOption = i16(34);
    Collate = size == 37 ? d[36] : 1;
    // A fixed record counts as setting every tag, so all values travel afterwards.
    SetFlags.fill(true);
}

// Writes the record code, a 32-bit length placeholder, then tag and value pairs. Orientation,
// PaperSize, DefaultSource and Duplex are always written; the others only when flagged.
void TRpxPrinterSetup::WriteRecord(TStream& s) const
{
    s.WriteI16(kPrinterSetupRecordCode);
    const int64_t lengthAt = s.Position();
    s.WriteI32(0);
    const int64_t start = s.Position();
    auto tag = [&](TRpxSetupTag t) { s.WriteI16(static_cast<int16_t>(t)); };
    auto entry16 = [&](TRpxSetupTag t, int32_t v) { tag(t); s.WriteI16(Low16(v)); };

    entry16(tagOrientation, Orientation);
    entry16(tagPaperSize, PaperSize);
    // Lengths go out as whole tenths of a millimetre, e.g. 8.5 in is written as 2159.
    if (SetFlags[tagPaperLength]) { tag(tagPaperLength); s.WriteI32(TenthsMm(PaperLength)); }
    if (SetFlags[tagPaperWidth]) { tag(tagPaperWidth); s.WriteI32(TenthsMm(PaperWidth)); }
    if (SetFlags[tagScale]) entry16(tagScale, Scale);
    if (SetFlags[tagCopies]) entry16(tagCopies, Copies);
    entry16(tagDefaultSource, DefaultSource);
    if (SetFlags[tagPrintQuality]) entry16(tagPrintQuality, PrintQuality);
    if (SetFlags[tagColor]) entry16(tagColor, Color);
    entry16(tagDuplex, Duplex);
    if (SetFlags[tagYResolution]) entry16(tagYResolution, YResolution);
    if (SetFlags[tagTTOption]) entry16(tagTTOption, TTOption);
    if (SetFlags[tagCollate]) { tag(tagCollate); s.WriteU8(Collate); }
    if (SetFlags[tagFormName]) {
        // Names longer than 255 bytes are cut to their first 255.
        const size_t n = std::min<size_t>(FormName.size(), 255);
        tag(tagFormName);
        s.WriteI16(static_cast<int16_t>(n));
        s.WriteBuffer(FormName.data(), static_cast<int64_t>(n));
    }

    // Back-patches the placeholder with the byte count of the entries alone, then returns to the
    // end. The stream must allow seeking back.
    const int64_t end = s.Position();
    s.SetPosition(lengthAt);
    s.WriteI32(static_cast<int32_t>(end - start));
    s.SetPosition(end);
}

bool TRpxPrinterSetup::ReadRecord(TStream& s)
{
    // Expects the stream just past the record code. A length of zero or less means no record; the
    // method returns false with only the length consumed.
    const int32_t length = s.ReadI32();
    if (length <= 0) return false;
    const int64_t start = s.Position();
    const int64_t end = start + length;
    // A declared length running past the stream's size throws before any entry is read.
    if (end > s.Size()) throw EReadError("Printer setup record runs past the end of the stream");
    ReadEntries(s, end);
    // Whatever the entries held, the next record starts here.
    s.SetPosition(end);
    return true;
}

void TRpxPrinterSetup::ReadEntries(TStream& s, int64_t end)
{
    // True when n more bytes fit before the record's end.
    auto room = [&](int64_t n) { return s.Position() + n <= end; };
    while (room(2)) {
        const int16_t t = s.ReadI16();
        switch (t) {
        case tagPaperLength:
        case tagPaperWidth: {
            if (!room(4)) return;
            // Tenths of a millimetre back to inches, e.g. 2159 / 254.0 gives 8.5. The setters also
            // flag the tag.
            const double inches = s.ReadI32() / 254.0;
            if (t == tagPaperLength) SetPaperLength(inches); else SetPaperWidth(inches);
            break;
        }
        case tagCollate:
            if (!room(1)) return;
            Collate = s.ReadU8();
            SetFlags[tagCollate] = true;
            break;
        case tagFormName: {
            if (!room(2)) return;
            const int16_t n = s.ReadI16();
            // A negative or overlong count stops reading the entries; ReadRecord still moves to
            // the record's end.
            if (n < 0 || !room(n)) return;
            std::string name(static_cast<size_t>(n), '\0');
            s.ReadBuffer(name.data(), n);
            FormName = std::move(name);
            SetFlags[tagFormName] = true;
            break;
        }
        case tagOrientation: case tagPaperSize: case tagScale: case tagCopies: case tagDefaultSource:
        case tagPrintQuality: case tagColor: case tagDuplex: case tagYResolution: case tagTTOption: {
            if (!room(2)) return;
            // The 16-bit value is sign-extended, so a code written through Low16 above 32767 comes
            // back negative.
            const int32_t v = s.ReadI16();
            switch (t) {
            case tagOrientation: SetOrientation(v); break;
            case tagPaperSize: SetPaperSize(v); break;
            case tagScale: SetScale(v); break;
            case tagCopies: SetCopies(v); break;
            case tagDefaultSource: SetDefaultSource(v); break;
            case tagPrintQuality: SetPrintQuality(v); break;
            case tagColor: SetColor(v); break;
            case tagDuplex: SetDuplex(v); break;
            case tagYResolution: SetYResolution(v); break;
            default: SetTTOption(v); break;
            }
            break;
        }
        default:
            return;   // an unknown tag: the rest of the record is skipped
        }
    }
}

void TRpxPrinterSetup::ApplyToPrinter()
{
    // With no printer installed, nothing is sent and the fields stay unchanged.
    if (PrinterCount() == 0) return;
    // Only what was set travels; the rest stays as the printer has it.
    Settings.ClearGiven();
    // The loop uses each array position as the SetFlags index, so this order must follow the tag
    // numbers 0 to 11.
    const int32_t values[12] = {Orientation, PaperSize, TenthsMm(PaperLength), TenthsMm(PaperWidth),
                                Scale, Copies, DefaultSource, PrintQuality, Color, Duplex,
                                YResolution, TTOption};
    for (int i = 0; i < 12; ++i)
        if (SetFlags[static_cast<size_t>(i)]) Settings.SetValueAt(i, values[i]);
    if (SetFlags[tagFormName]) Settings.SetFormName(FormName);
    Settings.WriteToPrinter();
    // Reading back makes the fields hold what the device kept.
    ReadFromPrinter();
}

void TRpxPrinterSetup::ReadFromPrinter()
{
    if (PrinterCount() == 0) return;
    Settings.ReadFromPrinter();
    const auto& g = Settings.Given;
    const auto& v = Settings.Values;
    // A value the device does not hold stays as it was.
    if (g[0]) Orientation = v[0];
    if (g[1]) PaperSize = v[1];
    // A length the device does not give becomes 0. A zero, negative or NaN length on either side
    // resets both to 8.5 by 11 inches.
    PaperLength = g[2] ? v[2] / 254.0 : 0.0;
    PaperWidth = g[3] ? v[3] / 254.0 : 0.0;
    if (!(PaperLength > 0) || !(PaperWidth > 0)) {
        PaperLength = 11.0;
        PaperWidth = 8.5;
    }
    if (g[4]) Scale = v[4];
    if (g[5]) Copies = v[5];
    if (g[6]) DefaultSource = v[6];
    if (g[7]) PrintQuality = v[7];
    if (g[8]) Color = v[8];
    if (g[9]) Duplex = v[9];
    if (g[10]) YResolution = v[10];
    if (g[11]) TTOption = v[11];
    // The form name is emptied when the device does not give one.
    FormName = g[13] ? Settings.FormName : std::string();

    TRpxDeviceMetrics m;
    // Offsets are pixels divided by pixels per inch. The right offset is physical width less left
    // offset less printable width, e.g. (5100 - 100 - 4900) / 600 gives about 0.167 in. If metrics
    // fail or a resolution is 0, the offsets keep their old values.
    if (PrinterBackend().Metrics(m) && m.LogPixelsX > 0 && m.LogPixelsY > 0) {
        const double px = m.LogPixelsX, py = m.LogPixelsY;
        LeftOffset = m.PhysicalOffsetX / px;
        TopOffset = m.PhysicalOffsetY / py;
        RightOffset = (m.PhysicalWidth - m.PhysicalOffsetX - m.HorzRes) / px;
        BottomOffset = (m.PhysicalHeight - m.PhysicalOffsetY - m.VertRes) / py;
    }
}

// --- TDaxPageSetup ----------------------------------------------------------------------

TDaxPageSetup::TDaxPageSetup(TDaxPage* page) : printerSetup_(std::make_unique<TRpxPrinterSetup>())
{
    paper_.page = page;
    // Only the printer setup is filled here; the paper values stay as initialised until
    // FromPrinterSetup runs.
    printerSetup_->ReadFromPrinter();
}

void TDaxPageSetup::Changed()
{
    // A redraw is requested only while the page is being designed.
    if (paper_.page && paper_.page->Designing()) paper_.page->Invalidate();
}

MW_DEFINE_SETTER(TDaxPageSetup, Source, TDaxPaperSource, paper_.source, Changed())
MW_DEFINE_SETTER(TDaxPageSetup, Duplex, TDaxPaperDuplex, paper_.duplex, Changed())
MW_DEFINE_SETTER(TDaxPageSetup, Copies, TDaxPaperCopies, paper_.copies, Changed())
MW_DEFINE_SETTER(TDaxPageSetup, Height, double, paper_.height, Changed())
MW_DEFINE_SETTER(TDaxPageSetup, Width, double, paper_.width, Changed())
MW_DEFINE_SETTER(TDaxPageSetup, PrintQuality, TDaxPrintQuality, paper_.printQuality, Changed())
MW_DEFINE_SETTER(TDaxPageSetup, LeftMargin, double, paper_.leftMargin, Changed())
MW_DEFINE_SETTER(TDaxPageSetup, TopMargin, double, paper_.topMargin, Changed())
MW_DEFINE_SETTER(TDaxPageSetup, BottomMargin, double, paper_.bottomMargin, Changed())
MW_DEFINE_SETTER(TDaxPageSetup, RightMargin, double, paper_.rightMargin, Changed())
MW_DEFINE_SETTER(TDaxPageSetup, Color, bool, paper_.color, Changed())
MW_DEFINE_SETTER(TDaxPageSetup, TrueTypeOption, TDaxTrueTypeOption, trueTypeOption_, Changed())

bool TDaxPageSetup::TableSize(TDaxPaperSize s, double& width, double& height) const
{
    // Linear search of the table. Millimetre sizes are converted from millimetres and inch sizes
    // from inches into the current units. For example, A4 with millimetre units gives 210 by 297.
    for (const auto& p : kPapers)
        if (p.size == s) {
            width = p.mm ? unitMaster_.FromMillimeters(paper_.units, p.width) : InchesToUnits(p.width);
            height = p.mm ? unitMaster_.FromMillimeters(paper_.units, p.height) : InchesToUnits(p.height);
            return true;
        }
    return false;
}

void TDaxPageSetup::SetSize(TDaxPaperSize v)
{
    // Only sizes in the table replace width and height; other sizes keep the current dimensions.
    if (v == paper_.size) return;
    paper_.size = v;
    double w, h;
    if (TableSize(v, w, h)) {
        // Table entries are portrait, so landscape swaps them.
        if (paper_.orientation == poLandscape) std::swap(w, h);
        paper_.width = w;
        paper_.height = h;
    }
    Changed();
}

void TDaxPageSetup::SetOrientation(TDaxPaperOrientation v)
{
    if (v == paper_.orientation) return;
    // A custom size keeps its dimensions; only the orientation changes.
    if (paper_.size != psCustom) {
        double w, h;
        if (TableSize(paper_.size, w, h)) {
            // A table paper is portrait in the table.
            if (v == poLandscape) std::swap(w, h);
        } else {
            // A size not in the table takes the printer's paper. It is swapped when the requested
            // orientation differs from the printer's, where code 2 is landscape. For example, a
            // portrait 8.5 by 11 printer with landscape requested gives width 11 and height 8.5.
            // poUseCurrent never swaps.
            h = InchesToUnits(printerSetup_->PaperLength);
            w = InchesToUnits(printerSetup_->PaperWidth);
            if (v != poUseCurrent && (v == poLandscape) != (printerSetup_->Orientation == 2)) std::swap(w, h);
        }
        paper_.width = w;
        paper_.height = h;
    }
    paper_.orientation = v;
    Changed();
}

void TDaxPageSetup::SetUnits(TDaxUnits v)
{
    if (v == paper_.units) return;
    // Any enum value past centimetres is rejected.
    if (v > unitCentiMeters) throw ERangeError("Unit out of range");
    // While the page loads, stored lengths are kept as they are. Otherwise each margin, dimension
    // and printer offset is converted from the old unit to v, e.g. from inches through
    // FromInches(v, x).
    if (!(paper_.page && paper_.page->Loading())) {
        const TDaxUnits old = paper_.units;
        auto conv = [&](double& x) {
            switch (old) {
            case unitInches: x = unitMaster_.FromInches(v, x); break;
            case unitMiliMeters: x = unitMaster_.FromMillimeters(v, x); break;
            case unitCentiMeters: x = unitMaster_.FromCentimeters(v, x); break;
            }
        };
        for (double* x : {&paper_.width, &paper_.height, &paper_.leftMargin, &paper_.topMargin, &paper_.bottomMargin, &paper_.rightMargin,
                          &PrinterLeftOffset, &PrinterTopOffset, &PrinterBottomOffset, &PrinterRightOffset})
            conv(*x);
    }
    paper_.units = v;
    Changed();
}

// Only landscape maps to 2; portrait and poUseCurrent both give 1.
int32_t TDaxPageSetup::OrientationCode(TDaxPaperOrientation v) { return v == poLandscape ? 2 : 1; }
TDaxPaperOrientation TDaxPageSetup::OrientationOfCode(int32_t c) { return c == 2 ? poLandscape : poPortrait; }

// Any size not below psUseCurrent gives code 1.
int32_t TDaxPageSetup::SizeCode(TDaxPaperSize v) { return v < psUseCurrent ? kSizeCodes[v] : 1; }
// A code with no matching size gives psUseCurrent, which FromPrinterSetup treats as "keep the
// current size".
TDaxPaperSize TDaxPageSetup::SizeOfCode(int32_t c)
{
    for (int i = 0; i < psUseCurrent; ++i)
        if (kSizeCodes[i] == c) return static_cast<TDaxPaperSize>(i);
    return psUseCurrent;
}

// Any source not below ppsUseCurrent gives code 7.
int32_t TDaxPageSetup::SourceCode(TDaxPaperSource v) { return v < ppsUseCurrent ? kSourceCodes[v] : 7; }
TDaxPaperSource TDaxPageSetup::SourceOfCode(int32_t c)
{
    for (int i = 0; i < ppsUseCurrent; ++i)
        if (kSourceCodes[i] == c) return static_cast<TDaxPaperSource>(i);
    return ppsUseCurrent;
}

int32_t TDaxPageSetup::DuplexCode(TDaxPaperDuplex v)
{
    // Anything other than the two duplex modes, pdUseCurrent included, gives 1.
    return v == pdDuplexLongEdge ? 2 : v == pdDuplexShortEdge ? 3 : 1;
}
TDaxPaperDuplex TDaxPageSetup::DuplexOfCode(int32_t c)
{
    return c == 2 ? pdDuplexLongEdge : c == 3 ? pdDuplexShortEdge : pdSimplex;
}

// pqUseCurrent falls through to -4, the same code as pqHigh.
int32_t TDaxPageSetup::QualityCode(TDaxPrintQuality v)
{
    switch (v) {
    case pqHigh: return -4;
    case pqMedium: return -3;
    case pqLow: return -2;
    case pqDraft: return -1;
    case pqCustom: return 0;
    case pqUseCurrent: break;
    }
    return -4;
}
TDaxPrintQuality TDaxPageSetup::QualityOfCode(int32_t c)
{
    // Any code other than -4 to -1, such as a positive resolution, maps to pqCustom.
    switch (c) {
    case -4: return pqHigh;
    case -3: return pqMedium;
    case -2: return pqLow;
    case -1: return pqDraft;
    default: return pqCustom;
    }
}

// Values without their own code, ttDownLoad and ttUseCurrent included, give 2.
int32_t TDaxPageSetup::TrueTypeCode(TDaxTrueTypeOption v)
{
    switch (v) {
    case ttBitmap: return 1;
    case ttSubDev: return 3;
    case ttDownLoadOutline: return 4;
    default: return 2;
    }
}
TDaxTrueTypeOption TDaxPageSetup::TrueTypeOfCode(int32_t c)
{
    switch (c) {
    case 1: return ttBitmap;
    case 3: return ttSubDev;
    case 4: return ttDownLoadOutline;
    default: return ttDownLoad;
    }
}

// Choices at "use current" leave the printer setup's value and flag untouched, so the device keeps
// its own setting. Collate and colour are always set. Only a custom size carries dimensions, with
// height becoming the paper length in inches.
void TDaxPageSetup::ToPrinterSetup()
{
    TRpxPrinterSetup& ps = *printerSetup_;
    if (paper_.orientation != poUseCurrent) ps.SetOrientation(OrientationCode(paper_.orientation));
    if (paper_.size != psUseCurrent) {
        ps.SetPaperSize(SizeCode(paper_.size));
        if (paper_.size == psCustom) {
            ps.SetPaperLength(UnitsToInches(paper_.height));
            ps.SetPaperWidth(UnitsToInches(paper_.width));
        }
    }
    // Zero copies means the printer's count is kept.
    if (paper_.copies != 0) ps.SetCopies(paper_.copies);
    if (paper_.source != ppsUseCurrent) ps.SetDefaultSource(SourceCode(paper_.source));
    if (trueTypeOption_ != ttUseCurrent) ps.SetTTOption(TrueTypeCode(trueTypeOption_));
    ps.SetCollate(CollatedCopies ? 1 : 0);
    if (!FormName.empty()) ps.SetFormName(FormName);
    if (paper_.printQuality != pqUseCurrent) ps.SetPrintQuality(QualityCode(paper_.printQuality));
    ps.SetColor(paper_.color ? 2 : 1);
    if (paper_.duplex != pdUseCurrent) ps.SetDuplex(DuplexCode(paper_.duplex));
}

// Fields set to "use current" stay so; the others take the printer's codes. A size code with no
// enum leaves the size. A non-custom paper takes the printer's dimensions converted to the current
// units.
void TDaxPageSetup::FromPrinterSetup()
{
    const TRpxPrinterSetup& ps = *printerSetup_;
    if (paper_.orientation != poUseCurrent) paper_.orientation = OrientationOfCode(ps.Orientation);
    if (paper_.size != psUseCurrent)
        if (const TDaxPaperSize s = SizeOfCode(ps.PaperSize); s != psUseCurrent) paper_.size = s;
    if (paper_.size != psCustom) {
        paper_.height = InchesToUnits(ps.PaperLength);
        paper_.width = InchesToUnits(ps.PaperWidth);
    }
    if (paper_.source != ppsUseCurrent) paper_.source = SourceOfCode(ps.DefaultSource);
    if (paper_.duplex != pdUseCurrent) paper_.duplex = DuplexOfCode(ps.Duplex);
    if (paper_.printQuality != pqUseCurrent) paper_.printQuality = QualityOfCode(ps.PrintQuality);
    paper_.color = ps.Color == 2;
    // The copy count is clamped to 0 to 65535 before narrowing.
    if (paper_.copies != 0) paper_.copies = static_cast<TDaxPaperCopies>(std::clamp(ps.Copies, 0, 0xFFFF));
    if (trueTypeOption_ != ttUseCurrent) trueTypeOption_ = TrueTypeOfCode(ps.TTOption);
    CollatedCopies = ps.Collate != 0;
    FormName = ps.FormName;
    PrinterLeftOffset = InchesToUnits(ps.LeftOffset);
    PrinterTopOffset = InchesToUnits(ps.TopOffset);
    PrinterRightOffset = InchesToUnits(ps.RightOffset);
    PrinterBottomOffset = InchesToUnits(ps.BottomOffset);
    // With AdjustMargin, any margin smaller than the printer's unprintable offset is raised to it.
    // Each raise goes through its setter, so each one calls Changed.
    if (AdjustMargin && paper_.size != psCustom) {
        if (paper_.leftMargin < PrinterLeftOffset) SetLeftMargin(PrinterLeftOffset);
        if (paper_.rightMargin < PrinterRightOffset) SetRightMargin(PrinterRightOffset);
        if (paper_.topMargin < PrinterTopOffset) SetTopMargin(PrinterTopOffset);
        if (paper_.bottomMargin < PrinterBottomOffset) SetBottomMargin(PrinterBottomOffset);
    }
    Changed();
}

void TDaxPageSetup::TakePrinterSetup(const TRpxPrinterSetup& ps)
{
    // The other setup is copied in first, then its values are mapped onto the paper fields.
    printerSetup_->Assign(ps);
    FromPrinterSetup();
}

void TDaxPageSetup::ApplyToPrinter()
{
    // With no printer, neither side changes.
    if (!PrinterAvailable()) return;
    ToPrinterSetup();
    printerSetup_->ApplyToPrinter();
}

void TDaxPageSetup::ReadFromPrinter()
{
    if (!PrinterAvailable()) return;
    printerSetup_->ReadFromPrinter();
    FromPrinterSetup();
}

void TDaxPageSetup::Assign(const TDaxPageSetup& o)
{
    if (&o == this) return;
    // The printer setup is copied and mapped first. The Changed calls made inside FromPrinterSetup
    // run before the page values below replace its results; a final Changed follows them.
    printerSetup_->Assign(*o.printerSetup_);
    FromPrinterSetup();
    // After the printer setup: the page's own values win over those read from it.
    static_cast<TDaxPageSetupValues&>(*this) = o;
    paper_ = o.paper_;
    previewSettings_.Assign(o.previewSettings_);
    Changed();
}
