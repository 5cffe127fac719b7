/*
 * Caches, per printer name, what the current printer's driver reports (bins, papers, resolutions,
 * TrueType and duplex abilities), together with the settings the printer held when first seen. It
 * also moves a report's settings between TRpxPrinterSettings and the backend's device mode. The
 * public constructor copies the cached entry, which Cached fills once through Load and then
 * ReadFromPrinter. Reads and writes bracket the device mode with Lock and Unlock, and TUnlockAtEnd
 * releases it on early returns and exceptions.
 */
#include "RpxPrinterInfo.h"

#include "platform/runtime/SysUtils.h"

#include <map>

namespace {

// One entry per printer name, for the life of the program.
std::map<std::string, std::unique_ptr<TRpxPrinterInfo>>& Cache()
{
    // Entries stay until ClearCache, which SetPrinterBackend calls.
    static std::map<std::string, std::unique_ptr<TRpxPrinterInfo>> cache;
    return cache;
}

// Set while a cache entry is being filled, so that the entry's own construction does not
// look itself up again.
bool g_creating = false;

std::string CurrentPrinterName()
{
    TRpxPrinterBackend& b = PrinterBackend();
    const auto printers = b.Printers();
    const int i = b.PrinterIndex();
    // An index outside the list, such as -1, yields "", which Cached treats as no printer.
    return i >= 0 && i < static_cast<int>(printers.size()) ? printers[static_cast<size_t>(i)] : std::string();
}

// Names keep at most n characters, cut between characters.
std::string Cut(const std::string& s, size_t n) { return LeftChars(s, n); }

// Every space-separated word of `words` occurs in `name`, ignoring case.
bool HasAllWords(std::string_view name, std::string_view words)
{
    const std::string n = UpperCase(name);
    // any stays false for an empty or all-space pattern, so such a pattern matches no name.
    bool any = false;
    size_t i = 0;
    while (i < words.size()) {
        while (i < words.size() && words[i] == ' ') ++i;
        size_t j = i;
        while (j < words.size() && words[j] != ' ') ++j;
        if (j > i) {
            any = true;
            // Words match as substrings: "10 14" matches "10 x 14 in", because both "10" and "14"
            // occur in it.
            if (n.find(UpperCase(words.substr(i, j - i))) == std::string::npos) return false;
        }
        i = j;
    }
    return any;
}

// Holds a reference, so it must be declared after the info it unlocks.
struct TUnlockAtEnd {
    TRpxPrinterInfo& info;
    ~TUnlockAtEnd() { info.Unlock(); }
};

} // namespace

// --- TRpxPrinterSettings ----------------------------------------------------------------

void TRpxPrinterSettings::Assign(const TRpxPrinterSettings& o) { TRpxPrinterSettings::operator=(o); }

int32_t TRpxPrinterSettings::ValueAt(int index) const
{
    // Values has 13 slots and Given has 14, so flag 13 (the form name) is set only through
    // SetFormName.
    if (index < 0 || index >= static_cast<int>(Values.size())) throw ERangeError("Printer setting index out of range");
    return Values[static_cast<size_t>(index)];
}

void TRpxPrinterSettings::SetValueAt(int index, int32_t value)
{
    if (index < 0 || index >= static_cast<int>(Values.size())) throw ERangeError("Printer setting index out of range");
    Values[static_cast<size_t>(index)] = value;
    // Setting a value marks it given, and that flag decides what WriteToPrinter sends.
    Given[static_cast<size_t>(index)] = true;
}

void TRpxPrinterSettings::SetFormName(const std::string& name)
{
    FormName = name;
    Given[13] = true;
}

void TRpxPrinterSettings::ReadFromPrinter()
{
    TRpxPrinterInfo info;
    // Lock(false) reads the device mode as it stands, without resetting it to the driver default.
    info.Lock(false);
    TUnlockAtEnd unlock{info};
    const TRpxDevMode* dm = info.DevMode();
    // With no printer, or no device mode to give, the settings keep their previous state.
    if (!dm) return;
    // The settings tell what the device holds now.
    ClearGiven();
    CustomPaper = false;
    const TRpxPaper* paper = nullptr;
    const uint32_t f = dm->Fields;
    if (f & DM_ORIENTATION) SetValueAt(0, dm->Orientation);
    if (f & DM_PAPERSIZE) {
        SetValueAt(1, dm->PaperSize);
        paper = info.PaperByNumber(dm->PaperSize);
    }
    if (f & DM_FORMNAME) {
        SetFormName(dm->FormName);
        // A form name that matches a listed paper overrides the paper found by number.
        if (const TRpxPaper* p = info.PaperByName(dm->FormName)) paper = p;
    }
    if (f & DM_SCALE) SetValueAt(4, dm->Scale);
    if (f & DM_COPIES) SetValueAt(5, dm->Copies);
    if (f & DM_DEFAULTSOURCE) SetValueAt(6, dm->DefaultSource);
    if (f & DM_PRINTQUALITY) SetValueAt(7, dm->PrintQuality);
    if (f & DM_COLOR) SetValueAt(8, dm->Color);
    if (f & DM_DUPLEX) SetValueAt(9, dm->Duplex);
    if (f & DM_YRESOLUTION) SetValueAt(10, dm->YResolution);
    if (f & DM_TTOPTION) SetValueAt(11, dm->TTOption);
    if (f & DM_COLLATE) SetValueAt(12, dm->Collate);
    // Without a matching paper, slots 2 and 3 stay not given.
    if (!paper) return;
    if (paper->Number == DMPAPER_USER) {
        CustomPaper = true;
        if (f & DM_PAPERLENGTH) SetValueAt(2, dm->PaperLength);
        if (f & DM_PAPERWIDTH) SetValueAt(3, dm->PaperWidth);
    } else if (Given[0] && Values[0] == 2) {   // only landscape turns the paper
        // Slot 2 is the length. Landscape with Width 2100 and Length 2970 gives length 2100 and
        // width 2970, while portrait gives 2970 and 2100.
        SetValueAt(2, paper->Width);
        SetValueAt(3, paper->Length);
    } else {
        SetValueAt(2, paper->Length);
        SetValueAt(3, paper->Width);
    }
}

void TRpxPrinterSettings::WriteToPrinter()
{
    TRpxPrinterInfo info;
    // Lock(true) first resets the printer to its driver default (unless printing), so any field
    // not written below keeps the driver's value.
    info.Lock(true);
    TUnlockAtEnd unlock{info};
    TRpxDevMode* dm = info.DevMode();
    if (!dm) return;
    const TRpxPrinterSettings& first = info.Settings;   // the printer as first seen
    // A value not given falls back to the first-seen one: copies not given but first seen as 2
    // writes 2.
    auto available = [&](int i, int32_t& v) {
        const auto k = static_cast<size_t>(i);
        if (Given[k]) { v = Values[k]; return true; }
        if (first.Given[k]) { v = first.Values[k]; return true; }
        return false;
    };
    auto i16 = [](int32_t v) { return static_cast<int16_t>(v); };
    int32_t v = 0;

    // Orientations other than 1 or 2 are not written.
    if (available(0, v) && (v == 1 || v == 2)) {
        dm->Fields |= DM_ORIENTATION;
        dm->Orientation = i16(v);
    }

    // The paper is touched only when this object gave a size or a form name; first-seen values
    // alone do not trigger it.
    if (Given[13] || Given[1]) {
        const TRpxPaper* paper = nullptr;
        if (Given[13] && !FormName.empty()) paper = info.PaperByName(FormName);
        int32_t number = 0;
        const bool haveNumber = available(1, number);
        if (!paper && haveNumber) paper = info.PaperByNumber(number);
        // StandardPaperName returns "Letter" for unknown numbers, so an unlisted number 99 looks
        // for a paper whose name contains LETTER.
        if (!paper && haveNumber) paper = info.PaperByWords(TRpxPrinterInfo::StandardPaperName(number));
        if (!paper) {
            const std::string& name = Given[13] ? FormName : first.FormName;
            if (!name.empty()) paper = info.PaperByName(name);
        }
        // Both flags are cleared first, so when no paper is found, neither flag is set.
        dm->Fields &= ~(DM_PAPERSIZE | DM_FORMNAME);
        if (paper) {
            // The form name is written only when PlatformKind is 2 and a form name was given, cut
            // to the 31-character limit.
            if (PlatformKind() == 2 && Given[13]) {
                dm->Fields |= DM_FORMNAME;
                dm->FormName = Cut(paper->Name, 31);
            }
            dm->Fields |= DM_PAPERSIZE;
            dm->PaperSize = paper->Number;
            // Dimensions go only with user-defined or custom paper.
            if (paper->Number == DMPAPER_USER || CustomPaper) {
                if (available(2, v)) { dm->Fields |= DM_PAPERLENGTH; dm->PaperLength = i16(v); }
                if (available(3, v)) { dm->Fields |= DM_PAPERWIDTH; dm->PaperWidth = i16(v); }
            }
        }
    }

    if (available(4, v)) { dm->Fields |= DM_SCALE; dm->Scale = i16(v); }
    if (available(5, v)) { dm->Fields |= DM_COPIES; dm->Copies = i16(v); }
    if (available(6, v))
        if (const TRpxBinInfo* bin = info.BinByNumberOrName(v)) {
            dm->Fields |= DM_DEFAULTSOURCE;
            dm->DefaultSource = bin->Number;
        }
    // Only the draft codes -4..-1 are written; positive dots-per-inch values are dropped.
    if (available(7, v) && v >= -4 && v <= -1) { dm->Fields |= DM_PRINTQUALITY; dm->PrintQuality = i16(v); }
    if (available(8, v) && (v == 1 || v == 2)) { dm->Fields |= DM_COLOR; dm->Color = i16(v); }
    if (available(9, v)) { dm->Fields |= DM_DUPLEX; dm->Duplex = i16(v); }
    if (available(12, v)) { dm->Fields |= DM_COLLATE; dm->Collate = i16(v); }
    // The TrueType option goes only to a driver that reports TrueType abilities.
    if (info.TrueTypeCaps > 0 && available(11, v)) { dm->Fields |= DM_TTOPTION; dm->TTOption = i16(v); }

    TRpxPrinterBackend& b = PrinterBackend();
    b.SetDevMode(*dm);
    // During a print job, the new mode applies from the next page.
    if (b.Printing()) b.ResetDC(*dm);
}

// --- TRpxPrinterInfo --------------------------------------------------------------------

TRpxPrinterInfo* TRpxPrinterInfo::Cached()
{
    // While an entry is being filled, lookups return nil, so an info constructed during that time
    // starts empty.
    if (g_creating) return nullptr;
    const std::string name = CurrentPrinterName();
    if (name.empty()) return nullptr;
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second.get();
    std::unique_ptr<TRpxPrinterInfo> info;
    {
        g_creating = true;
        // Clears the flag even when Load throws; in that case the unfinished entry is discarded
        // and nothing is cached.
        struct TDone { ~TDone() { g_creating = false; } } done;
        info.reset(new TRpxPrinterInfo(Empty{}));
        info->Load();
    }
    TRpxPrinterInfo* p = info.get();
    // The entry is stored before ReadFromPrinter, whose own TRpxPrinterInfo looks up this name and
    // must find it instead of filling a second entry.
    cache[name] = std::move(info);
    p->Settings.ReadFromPrinter();
    return p;
}

void TRpxPrinterInfo::ClearCache() { Cache().clear(); }

TRpxPrinterInfo::TRpxPrinterInfo()
{
    // Without a current printer, the object stays empty.
    if (TRpxPrinterInfo* c = Cached()) Assign(*c);
}

TRpxPrinterInfo::~TRpxPrinterInfo() = default;

void TRpxPrinterInfo::Assign(const TRpxPrinterInfo& o)
{
    if (&o == this) return;
    // Device, Driver, Port and the lock state are not copied; Lock sets them.
    Bins = o.Bins;
    TrueTypeCaps = o.TrueTypeCaps;
    CanDuplex = o.CanDuplex;
    Resolutions = o.Resolutions;
    Papers = o.Papers;
    PrinterName = o.PrinterName;
    Settings.Assign(o.Settings);
}

void TRpxPrinterInfo::Refresh()
{
    TRpxPrinterBackend& b = PrinterBackend();
    // During printing nothing is reset, so the running job keeps its mode.
    if (PrinterCount() == 0 || b.Printing()) return;
    // Reselecting the current index and then resetting leaves the driver's default device mode.
    b.SetPrinterIndex(b.PrinterIndex());
    b.ResetDevMode();
}

void TRpxPrinterInfo::Lock(bool refresh)
{
    // Locks are not counted: a second Lock does nothing, and one Unlock releases.
    if (locked_ || PrinterCount() == 0) return;
    if (refresh) Refresh();
    TRpxPrinterBackend& b = PrinterBackend();
    DC = true;
    bool ok = b.GetDevMode(devMode_);
    if (!ok) {
        // One retry after reselecting the printer, as the backend interface expects.
        b.SetPrinterIndex(b.PrinterIndex());
        ok = b.GetDevMode(devMode_);
    }
    if (!ok) {
        // On failure locked_ stays false, so DevMode() is nil and callers return early.
        DC = false;
        return;
    }
    std::string device, driver, port;
    b.DeviceNames(device, driver, port);
    Device = Cut(device, 80);
    Driver = Cut(driver, 80);
    Port = Cut(port, 80);
    locked_ = true;
}

void TRpxPrinterInfo::Unlock()
{
    locked_ = false;
    DC = false;
}

void TRpxPrinterInfo::Load()
{
    Lock(false);
    TUnlockAtEnd unlock{*this};
    // Without a device mode, the lists keep their previous contents, which are empty for a new
    // entry.
    if (!DevMode()) return;
    TRpxDeviceCaps caps;
    // A failed query is replaced with empty capabilities, discarding anything partly filled.
    if (!PrinterBackend().Capabilities(caps)) caps = TRpxDeviceCaps{};
    TrueTypeCaps = caps.TrueTypeKnown ? caps.TrueType : 0;
    Bins.clear();
    // At most 256 bins are kept, with names cut to 24 characters.
    for (size_t i = 0; i < caps.Bins.size() && i < 256; ++i) {
        Bins.push_back({Cut(caps.Bins[i].Name, 24), caps.Bins[i].Number});
    }
    CanDuplex = caps.Duplex;
    Resolutions.clear();
    for (const auto& [x, y] : caps.Resolutions) Resolutions.push_back({x, y});
    Papers.clear();
    for (const auto& dp : caps.Papers) Papers.push_back({Cut(dp.Name, 64), dp.Number, dp.Width, dp.Length});
    PrinterName = CurrentPrinterName();
}

const TRpxPaper* TRpxPrinterInfo::PaperByNumber(int number) const
{
    // The first paper in driver order wins.
    for (const auto& p : Papers)
        if (p.Number == number) return &p;
    return nullptr;
}

const TRpxPaper* TRpxPrinterInfo::PaperByName(std::string_view name) const
{
    for (const auto& p : Papers)
        if (SameText(p.Name, name)) return &p;
    return nullptr;
}

const TRpxPaper* TRpxPrinterInfo::PaperByWords(std::string_view name) const
{
    for (const auto& p : Papers)
        if (HasAllWords(p.Name, name)) return &p;
    return nullptr;
}

const TRpxBinInfo* TRpxPrinterInfo::BinByNumber(int number) const
{
    for (const auto& b : Bins)
        if (b.Number == number) return &b;
    return nullptr;
}

const TRpxBinInfo* TRpxPrinterInfo::BinByWords(std::string_view name) const
{
    for (const auto& b : Bins)
        if (HasAllWords(b.Name, name)) return &b;
    return nullptr;
}

const TRpxBinInfo* TRpxPrinterInfo::BinByNumberOrName(int number) const
{
    if (const TRpxBinInfo* b = BinByNumber(number)) return b;
    // Example: bin 7 not listed gives "Auto", and the first bin whose name contains AUTO is used.
    const std::string name = StandardBinName(number);
    return name.empty() ? nullptr : BinByWords(name);
}

std::string TRpxPrinterInfo::StandardPaperName(int number)
{
    // Number 1 and any unlisted number read as "Letter"; 256 reads as "Custom".
    switch (number) {
    case 2: return "LETTER SMALL";
    case 3: return "TABLOID";
    case 4: return "LEDGER";
    case 5: return "Legal";
    case 6: return "STATEMENT";
    case 7: return "Executive";
    case 8: return "A3";
    case 9: return "A4";
    case 10: return "A4 SMALL";
    case 11: return "A5";
    case 12: return "B4";
    case 13: return "B5";
    case 14: return "FOLIO";
    case 15: return "QUARTO";
    case 16: return "10 14";
    case 17: return "11 17";
    case 18: return "NOTE";
    case 19: return "ENV 9";
    case 20: return "ENV 10";
    case 21: return "ENV 11";
    case 22: return "ENV 12";
    case 23: return "ENV 14";
    case 24: return "C SHEET";
    case 25: return "D SHEET";
    case 26: return "E SHEET";
    case 256: return "Custom";
    default: return "Letter";
    }
}

std::string TRpxPrinterInfo::StandardBinName(int number)
{
    switch (number) {
    case 1: return "Upper";
    case 2: return "Lower";
    case 3: return "Middle";
    case 4: return "Manual";
    case 5: return "Envelope";
    case 6: return "Envelope Manual";
    case 7: return "Auto";
    case 8: return "Tractor";
    case 9: return "Small Format";
    case 10: return "Large Format";
    case 11: return "Large Capacity";
    case 14: return "Cassette";
    case 15: return "Form Source";
    // Unlisted numbers such as 12 or 13 give "", which BinByNumberOrName treats as no match.
    default: return {};
    }
}
