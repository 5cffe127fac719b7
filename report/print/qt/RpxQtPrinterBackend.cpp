/*
 * Adapts the program's printer catalog and printer to the report engine's printer backend.
 * Current() settles the selected printer through PrinterIndex and creates a Device for that name
 * on first use. The Device holds the driver-default device mode, the engine's working copy, and
 * the program printer's format as last seen. GetDevMode first merges whatever the program's
 * printer changed since then, field by field, into the working copy. SetDevMode and ResetDevMode
 * only replace that copy. Capabilities and Metrics are translated from the catalog's descriptions,
 * and Reload forgets every stored Device.
 */
#include "RpxQtPrinterBackend.h"

#include "platform/printing/Printers.h"
#include "platform/printing/QtPrinters.h"
#include "platform/runtime/SysUtils.h"
#include "report/print/qt/RpxPlatformPrintDevice.h"

#include <algorithm>
#include <utility>

namespace {

// Names keep at most n characters, cut between characters.
std::string Cut(const std::string& s, size_t n) { return LeftChars(s, n); }

// Example: 50000 becomes 32767 and -5 becomes 0.
int16_t Clamp16(int32_t v) { return static_cast<int16_t>(std::clamp(v, 0, 32767)); }

// The driver's defaults as a device mode.
TRpxDevMode DefaultDevMode(const TPrinterCapabilities& c)
{
    // Orientation 1 is portrait, with 100% scale and one collated copy. Colour is 2 when the
    // driver defaults to colour, else 1. Duplex is 2 for long edge, 3 for short edge, else 1,
    // matching the codes RpxPageFormat reads back.
    TRpxDevMode dm;
    dm.Fields = DM_ORIENTATION | DM_SCALE | DM_COPIES | DM_COLOR | DM_DUPLEX | DM_COLLATE;
    dm.Orientation = 1;
    dm.Scale = 100;
    dm.Copies = 1;
    dm.Collate = 1;
    dm.Color = c.DefaultColor ? 2 : 1;
    dm.Duplex = c.DefaultDuplex == TPrinterDuplex::pdLongEdge    ? 2
                : c.DefaultDuplex == TPrinterDuplex::pdShortEdge ? 3
                                                                 : 1;
    // Paper fields are set only when the default paper number is one the capabilities list. The
    // name is cut to 31 characters and the sizes are clamped to 16 bits.
    if (const TPrinterPaper* p = c.DefaultPaper ? c.PaperByNumber(c.DefaultPaper) : nullptr) {
        dm.Fields |= DM_PAPERSIZE | DM_FORMNAME | DM_PAPERLENGTH | DM_PAPERWIDTH;
        dm.PaperSize = p->Number;
        dm.FormName = Cut(p->Name, 31);
        dm.PaperLength = Clamp16(p->Length);
        dm.PaperWidth = Clamp16(p->Width);
    }
    if (!c.Bins.empty()) {
        dm.Fields |= DM_DEFAULTSOURCE;
        // With no default bin, the first listed bin is the source.
        dm.DefaultSource = c.DefaultBin ? c.DefaultBin : c.Bins.front().Number;
    }
    if (c.DefaultResolution > 0) {
        dm.Fields |= DM_PRINTQUALITY | DM_YRESOLUTION;
        // The default resolution serves as both print quality and Y resolution, capped at 32767.
        dm.PrintQuality = static_cast<int16_t>(std::min(c.DefaultResolution, 32767));
        dm.YResolution = dm.PrintQuality;
    }
    return dm;
}

TRpxDeviceCaps DeviceCaps(const TPrinterCapabilities& c)
{
    TRpxDeviceCaps caps;
    // Names are cut to 24 and 64 characters. Each resolution becomes a square pair.
    for (const TPrinterBin& b : c.Bins) caps.Bins.push_back({b.Number, Cut(b.Name, 24)});
    for (const TPrinterPaper& p : c.Papers) caps.Papers.push_back({p.Number, Cut(p.Name, 64), p.Width, p.Length});
    for (int r : c.Resolutions) caps.Resolutions.emplace_back(r, r);
    caps.Duplex = c.Duplex;
    return caps;
}

}  // namespace

// defaults is kept so that ResetDevMode can return to it. current is what the engine reads and
// writes.
struct TRpxQtPrinterBackend::Device {
    TRpxDevMode defaults;
    TRpxDevMode current;
    TPrinterPageFormat seen;   // the program printer's format when last looked at
};

TRpxQtPrinterBackend::TRpxQtPrinterBackend()
{
    // The program installs the system's printers at start-up; a backend made on its own
    // (a test) brings them itself.
    if (!PrinterCatalogInstalled()) InstallSystemPrinterCatalog();
}

TRpxQtPrinterBackend::~TRpxQtPrinterBackend() = default;

void TRpxQtPrinterBackend::Reload()
{
    devices_.clear();
    current_.clear();
    PrinterCatalog().Reload();
}

std::vector<std::string> TRpxQtPrinterBackend::Printers() { return PrinterCatalog().Names(); }

std::string TRpxQtPrinterBackend::DefaultPrinter() { return PrinterCatalog().DefaultName(); }

int TRpxQtPrinterBackend::PrinterIndex()
{
    // Choice order: the program's printer if listed; else current_ if still listed; else the
    // default if listed; else the first name. Example: names {A, B}, with neither the program's
    // printer nor the default listed and current_ empty, give A at index 0. An empty list gives
    // -1.
    const auto names = Printers();
    // The program's printer decides when it is one of the list.
    if (PrinterInstalled()) {
        const std::string name = Printer().PrinterName();
        if (std::find(names.begin(), names.end(), name) != names.end()) current_ = name;
    }
    if (current_.empty() || std::find(names.begin(), names.end(), current_) == names.end()) {
        const std::string def = DefaultPrinter();
        current_ = std::find(names.begin(), names.end(), def) != names.end() ? def
                   : names.empty()                                      ? std::string()
                                                                        : names.front();
    }
    const auto it = std::find(names.begin(), names.end(), current_);
    return it != names.end() ? static_cast<int>(it - names.begin()) : -1;
}

void TRpxQtPrinterBackend::SetPrinterIndex(int index)
{
    const auto names = Printers();
    // An out-of-range index changes nothing.
    if (index < 0 || index >= static_cast<int>(names.size())) return;
    current_ = names[static_cast<size_t>(index)];
    // current_ changes even while a job prints, but the program's printer is switched only when
    // idle. Its index is found by name in its own list.
    if (!PrinterInstalled() || Printer().Printing()) return;
    const auto program = Printer().Printers();
    const auto it = std::find(program.begin(), program.end(), current_);
    if (it != program.end()) Printer().SetPrinterIndex(static_cast<int>(it - program.begin()));
}

TRpxQtPrinterBackend::Device* TRpxQtPrinterBackend::Current()
{
    // PrinterIndex also brings current_ up to date.
    if (PrinterIndex() < 0) return nullptr;
    // Asked each time: a printer the catalog no longer describes has no device mode.
    const TPrinterCapabilities* caps = PrinterCatalog().Capabilities(current_);
    if (!caps) return nullptr;
    // Device modes are kept per printer name, so the engine's changes survive switching away and
    // back until Reload.
    if (auto it = devices_.find(current_); it != devices_.end()) return &it->second;
    Device d;
    d.defaults = d.current = DefaultDevMode(*caps);
    // seen starts as the program printer's format now, so only changes made after this are
    // followed.
    if (PrinterInstalled()) d.seen = Printer().PageFormat();
    return &(devices_[current_] = d);
}

void TRpxQtPrinterBackend::FollowProgramPrinter(Device& d)
{
    // What the program's printer took since (its print dialog, an exhibit) is the device
    // mode's too, as both are one printer. A job that is printing is the report's own: what
    // it set on the printer is the device mode's already, and goes again when the job ends.
    if (!PrinterInstalled() || Printer().Printing() || Printer().PrinterName() != current_) return;
    const TPrinterPageFormat now = Printer().PageFormat();
    if (now == d.seen) return;
    // before takes the previously seen format and seen becomes now.
    const TPrinterPageFormat before = std::exchange(d.seen, now);
    TRpxDevMode& dm = d.current;
    // Only fields present in now that differ from before are copied; fields the engine set
    // otherwise keep its values.
    if (now.Orientation && now.Orientation != before.Orientation) {
        dm.Fields |= DM_ORIENTATION;
        dm.Orientation = *now.Orientation == TPrinterOrientation::poLandscape ? 2 : 1;
    }
    // A listed paper goes in with its own number and name. An unlisted one goes in as the custom
    // paper, named "Custom", only when the printer lists PrinterCustomPaper. Otherwise the paper
    // change is not taken.
    if (now.Paper && now.Paper != before.Paper) {
        const TPrinterCapabilities* caps = PrinterCatalog().Capabilities(current_);
        const TPrinterPaper* listed = caps ? caps->PaperByNumber(now.Paper->Number) : nullptr;
        const bool custom = !listed && caps && caps->PaperByNumber(PrinterCustomPaper);
        if (listed || custom) {
            dm.Fields |= DM_PAPERSIZE | DM_FORMNAME | DM_PAPERLENGTH | DM_PAPERWIDTH;
            dm.PaperSize = listed ? listed->Number : PrinterCustomPaper;
            dm.FormName = Cut(listed ? listed->Name : std::string("Custom"), 31);
            dm.PaperLength = Clamp16(now.Paper->Length);
            dm.PaperWidth = Clamp16(now.Paper->Width);
        }
    }
    if (now.Duplex && now.Duplex != before.Duplex) {
        dm.Fields |= DM_DUPLEX;
        dm.Duplex = *now.Duplex == TPrinterDuplex::pdLongEdge ? 2 : *now.Duplex == TPrinterDuplex::pdShortEdge ? 3 : 1;
    }
    if (now.Copies && now.Copies != before.Copies) {
        dm.Fields |= DM_COPIES;
        // Copies are clamped to 1..32767.
        dm.Copies = static_cast<int16_t>(std::clamp(*now.Copies, 1, 32767));
    }
    if (now.Collate && now.Collate != before.Collate) {
        dm.Fields |= DM_COLLATE;
        dm.Collate = *now.Collate ? 1 : 0;
    }
}

bool TRpxQtPrinterBackend::DeviceNames(std::string& device, std::string& driver, std::string& port)
{
    // Current() succeeds only when the catalog has capabilities for current_, so c is not null
    // here.
    if (!Current()) return false;
    const TPrinterCapabilities* c = PrinterCatalog().Capabilities(current_);
    device = c->Name;
    driver = c->Driver;
    port = c->Port;
    return true;
}

bool TRpxQtPrinterBackend::GetDevMode(TRpxDevMode& dm)
{
    Device* d = Current();
    if (!d) return false;
    // Changes made through the program's printer are merged before the copy is given out.
    FollowProgramPrinter(*d);
    dm = d->current;
    return true;
}

void TRpxQtPrinterBackend::SetDevMode(const TRpxDevMode& dm)
{
    Device* d = Current();
    if (!d) return;
    // The whole device mode is replaced but seen stays as it was, so a later change on the
    // program's printer still merges over it.
    d->current = dm;
}

void TRpxQtPrinterBackend::ResetDevMode()
{
    // Back to the driver defaults built when the Device was made.
    if (Device* d = Current()) d->current = d->defaults;
}

bool TRpxQtPrinterBackend::Capabilities(TRpxDeviceCaps& caps)
{
    if (!Current()) return false;
    caps = DeviceCaps(*PrinterCatalog().Capabilities(current_));
    return true;
}

bool TRpxQtPrinterBackend::Metrics(TRpxDeviceMetrics& m)
{
    Device* d = Current();
    if (!d) return false;
    // Metrics follow the engine's working device mode, turned into a page format through the same
    // capabilities, not the program printer's current format.
    const TPrinterPageFormat format = RpxPageFormat(d->current, DeviceCaps(*PrinterCatalog().Capabilities(current_)));
    TPrinterPageMetrics pm;
    if (!PrinterCatalog().PageMetrics(current_, format, pm)) return false;
    m.LogPixelsX = m.LogPixelsY = pm.Resolution;
    m.PhysicalWidth = pm.SheetWidth;
    m.PhysicalHeight = pm.SheetHeight;
    m.PhysicalOffsetX = pm.PrintableLeft;
    m.PhysicalOffsetY = pm.PrintableTop;
    m.HorzRes = pm.PrintableWidth;
    m.VertRes = pm.PrintableHeight;
    // A resolution of 0 from the catalog counts as failure.
    return m.LogPixelsX > 0;
}

bool TRpxQtPrinterBackend::Printing() { return PrinterInstalled() && Printer().Printing(); }
