// The printer layer under the report engine: the list of printers, the current one, its
// device mode, what its driver can do and its printable area. The program installs its
// printers (report/print/qt); without a backend the machine has no printers; tests use an
// in-memory one (tests/support/RpxFakePrinterBackend.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Device-mode field bits and codes, with their usual values.
enum : uint32_t {
    DM_ORIENTATION = 0x00000001, DM_PAPERSIZE = 0x00000002, DM_PAPERLENGTH = 0x00000004,
    DM_PAPERWIDTH = 0x00000008, DM_SCALE = 0x00000010, DM_COPIES = 0x00000100,
    DM_DEFAULTSOURCE = 0x00000200, DM_PRINTQUALITY = 0x00000400, DM_COLOR = 0x00000800,
    DM_DUPLEX = 0x00001000, DM_YRESOLUTION = 0x00002000, DM_TTOPTION = 0x00004000,
    DM_COLLATE = 0x00008000, DM_FORMNAME = 0x00010000,
};
constexpr int16_t DMPAPER_USER = 256;
constexpr int16_t DMBIN_USER = 256;

// The device mode of a printer: the settings a print job starts from.
struct TRpxDevMode {
    uint32_t Fields = 0;
    int16_t Orientation = 1;     // 1 portrait, 2 landscape
    int16_t PaperSize = 1;       // paper number
    int16_t PaperLength = 0;     // tenths of a millimetre
    int16_t PaperWidth = 0;
    int16_t Scale = 100;
    int16_t Copies = 1;
    int16_t DefaultSource = 7;   // bin number
    int16_t PrintQuality = 0;    // -4..-1 or dots per inch
    int16_t Color = 1;           // 1 monochrome, 2 colour
    int16_t Duplex = 1;          // 1 simplex, 2 long edge, 3 short edge
    int16_t YResolution = 0;
    int16_t TTOption = 0;
    int16_t Collate = 0;
    std::string FormName;        // at most 31 characters
};

struct TRpxDeviceBin {
    int16_t Number;
    std::string Name;
};
struct TRpxDevicePaper {
    int16_t Number;
    std::string Name;
    int32_t Width;   // tenths of a millimetre, portrait
    int32_t Length;
};

// What the driver reports for the current printer.
struct TRpxDeviceCaps {
    std::vector<TRpxDeviceBin> Bins;
    std::vector<TRpxDevicePaper> Papers;
    std::vector<std::pair<int32_t, int32_t>> Resolutions;
    bool Duplex = false;
    bool TrueTypeKnown = false;   // false: the TrueType query failed
    int32_t TrueType = 0;
};

// The printable area of the current device mode, in device pixels.
struct TRpxDeviceMetrics {
    int32_t PhysicalOffsetX = 0, PhysicalOffsetY = 0;
    int32_t PhysicalWidth = 0, PhysicalHeight = 0;
    int32_t HorzRes = 0, VertRes = 0;
    int32_t LogPixelsX = 0, LogPixelsY = 0;
};

// The printer layer under the engine: a list of printers, a current one, and its device
// mode (which the backend keeps per printer, as a printer object does).
class TRpxPrinterBackend {
public:
    virtual ~TRpxPrinterBackend() = default;
    virtual std::vector<std::string> Printers() = 0;
    // The configured default printer; "" when none is configured.
    virtual std::string DefaultPrinter() = 0;
    virtual int PrinterIndex() = 0;
    virtual void SetPrinterIndex(int index) = 0;
    virtual bool DeviceNames(std::string& device, std::string& driver, std::string& port) = 0;
    // False when the current printer has no device mode to give (retried by the caller).
    virtual bool GetDevMode(TRpxDevMode& dm) = 0;
    virtual void SetDevMode(const TRpxDevMode& dm) = 0;
    // The current printer takes its driver's default device mode.
    virtual void ResetDevMode() = 0;
    virtual bool Capabilities(TRpxDeviceCaps& caps) = 0;
    virtual bool Metrics(TRpxDeviceMetrics& m) = 0;
    // True while a document is being printed.
    virtual bool Printing() { return false; }
    // A document in progress switches to a new device mode from its next page.
    virtual void ResetDC(const TRpxDevMode& dm) { (void)dm; }
};

// The backend the engine uses; without one the machine has no printers. Setting it
// empties the printer-information cache.
void SetPrinterBackend(std::shared_ptr<TRpxPrinterBackend> backend);
TRpxPrinterBackend& PrinterBackend();

// The number of printers, 0 when no default printer is configured.
int PrinterCount();
// 1 for the 9x family, 2 for the NT family (which writes form names), 0 otherwise.
int PlatformKind();
