/*
 * Moves each service of the bundle into its engine hook: the printer backend through
 * SetPrinterBackend, the factories by move, the plain function pointers by copy.
 */
#include "report/generate/ReportServices.h"

void InstallReportServices(TReportServices services)
{
    SetPrinterBackend(std::move(services.PrinterBackend));
    RpxPrintDeviceFactory = std::move(services.PrintDevice);
    RpxMeasuringDeviceFactory = std::move(services.MeasuringDevice);
    RpxViewerFactory = std::move(services.Viewer);
    RpxRichTextRenderer = services.RichTextRenderer;
    DaxReportWindowsFactory = services.ReportWindows;
    DaxProcessMessages = services.ProcessMessages;
}
