/*
 * Prints a recorded report to a PDF file at 96 pixels per inch: a platform print device is made
 * while the PDF printer's scope is open, and every completed page from 1 on is sent through it.
 */
#include "BenchRpxPdf.h"

#include "platform/printing/Printers.h"
#include "report/output/RpxFile.h"
#include "report/print/RpxPrinter.h"
#include "report/print/qt/RpxPlatformPrintDevice.h"

void PrintRpxToPdf(TRpxRpxFile& document, const std::string& pdfFile)
{
    TPdfPrinter printer(pdfFile, 96);
    TPrinterScope scope(printer);
    RpxPrintDeviceFactory = NewRpxPlatformPrintDevice;
    auto device = RpxPrintDeviceFactory();
    // The factory holds the platform device maker only long enough to make this one device.
    RpxPrintDeviceFactory = nullptr;
    TRpxPrinter rpx(*device);
    document.SendRange(rpx, 1, document.CompletePages());
}
