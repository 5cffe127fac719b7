/*
 * Holds the program-wide printer backend in a function-local static. It starts as a null backend
 * that lists no printers, has index -1 and fails every device query. Replacing the backend first
 * empties the printer-information cache. An empty pointer is replaced by a fresh null backend, so
 * PrinterBackend has an object to return.
 */
#include "RpxPrinterBackend.h"

#include "RpxPrinterInfo.h"

namespace {

class TNullPrinterBackend : public TRpxPrinterBackend {
public:
    std::vector<std::string> Printers() override { return {}; }
    std::string DefaultPrinter() override { return {}; }
    int PrinterIndex() override { return -1; }
    void SetPrinterIndex(int) override {}
    bool DeviceNames(std::string&, std::string&, std::string&) override { return false; }
    bool GetDevMode(TRpxDevMode&) override { return false; }
    void SetDevMode(const TRpxDevMode&) override {}
    void ResetDevMode() override {}
    bool Capabilities(TRpxDeviceCaps&) override { return false; }
    bool Metrics(TRpxDeviceMetrics&) override { return false; }
};

std::shared_ptr<TRpxPrinterBackend>& Backend()
{
    static std::shared_ptr<TRpxPrinterBackend> b = std::make_shared<TNullPrinterBackend>();
    return b;
}

} // namespace

void SetPrinterBackend(std::shared_ptr<TRpxPrinterBackend> backend)
{
    TRpxPrinterInfo::ClearCache();
    Backend() = backend ? std::move(backend) : std::make_shared<TNullPrinterBackend>();
}

TRpxPrinterBackend& PrinterBackend() { return *Backend(); }

int PrinterCount()
{
    TRpxPrinterBackend& b = PrinterBackend();
    // A backend that lists printers but names no default counts as having none: Printers()
    // {"A","B"} with DefaultPrinter() "" gives 0, and Lock and Refresh then stop early.
    if (b.DefaultPrinter().empty()) return 0;
    return static_cast<int>(b.Printers().size());
}

int PlatformKind() { return 2; }
