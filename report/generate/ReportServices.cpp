#include "report/generate/ReportServices.h"

void InstallReportServices(TReportServices services)
{
    SetPrinterBackend(std::move(services.PrinterBackend));
    RpxPrintDeviceFactory = std::move(services.PrintDevice);
    RpxMeasuringDeviceFactory = std::move(services.MeasuringDevice);
    RpxViewerFactory = std::move(services.Viewer);
    RpxRichTextRenderer = std::move(services.RichTextRenderer);
    DaxReportWindowsFactory = std::move(services.ReportWindows);
    DaxProcessMessages = std::move(services.ProcessMessages);
}
