// Report generation: the services the program lends the report engine (its printers, text
// measuring, the preview, rich-text drawing, the report windows and the event loop), installed
// together by one call at start-up.
#pragma once

#include "report/core/RpxPrinterBackend.h"
#include "report/generate/DaxReportPage.h"
#include "report/generate/DaxReportWindows.h"
#include "report/output/RpxFile.h"
#include "report/output/RpxOutput.h"

#include <functional>
#include <memory>

struct TReportServices {
    std::shared_ptr<TRpxPrinterBackend> PrinterBackend{};           // the printers (none when empty)
    std::function<std::unique_ptr<TRpxPrintDevice>()> PrintDevice{};  // the printer outputs take
    std::function<std::unique_ptr<TRpxDevice>()> MeasuringDevice{};   // text measuring without a device
    std::function<std::shared_ptr<TRpxOutputViewer>()> Viewer{};      // the preview of a growing document
    // Plain functions: the hooks they fill need no constructor at start-up.
    TRpxRichTextRenderer RichTextRenderer = nullptr;
    TDaxReportWindowsFactory ReportWindows = nullptr;  // dialogs, status, viewer
    TDaxProcessMessages ProcessMessages = nullptr;     // lets window messages run
};

// Sets every service from its member at once; a member left empty is cleared (the engine's
// own fallback serves), so InstallReportServices({}) undoes an earlier call whole.
void InstallReportServices(TReportServices services);
