// A recorded report printed through the program's printer: pages, orientation and paper per
// page, and which device-mode settings reach the printer's page format.
#include "report/print/qt/RpxPlatformPrintDevice.h"

#include "report/print/RpxPrinter.h"

#include "platform/printing/Printers.h"
#include "report/core/FakePrinters.h"
#include "report/output/MixedPaperReport.h"
#include "support/PopplerTools.h"

#include <gtest/gtest.h>

TEST(RpxPlatformPrinting, ARecordedReportPrintsThroughTheProgramsPrinter)
{
    // The report is kept in out.Document as two pages, each holding one line of 14-point Arial
    // text at (96, 96).
    mwtest::TempDir dir;
    const std::string pdf = dir.File("report.pdf");
    TRpxOutput out;
    out.SetOutputMode(1);
    out.Title = "Line report";
    out.BeginOutput();
    TRpxFont f;
    f.Name = "Arial";
    f.Size = 14;
    out.Canvas().SetFont(f);
    out.Canvas().TextOut(96, 96, "Rigid line page one");
    out.AdvancePage();
    out.Canvas().TextOut(96, 96, "Rigid line page two");
    out.EndOutput();

    TPdfPrinter printer(pdf, 300);
    TPrinterScope scope(printer);
    // The factory is set directly to NewRpxPlatformPrintDevice, called once for this device, then
    // cleared so the global does not carry into other tests.
    RpxPrintDeviceFactory = NewRpxPlatformPrintDevice;
    auto device = RpxPrintDeviceFactory();
    RpxPrintDeviceFactory = nullptr;
    TRpxPrinter rpx(*device);
    // SendRange sends pages 1 through 2. Printing() false afterwards means the job closed, so the
    // PDF is complete before its page count and texts are read.
    out.Document->SendRange(rpx, 1, 2);
    ASSERT_FALSE(printer.Printing());
    EXPECT_EQ(mwtest::PdfPageCount(pdf), 2);
    EXPECT_NE(mwtest::PdfText(pdf, 1).find("Rigid line page one"), std::string::npos);
    EXPECT_NE(mwtest::PdfText(pdf, 2).find("Rigid line page two"), std::string::npos);
}

TEST(RpxPlatformPrinting, TheReportsOrientationReachesTheProgramsPrinter)
{
    TFakePrinters printers;   // the report's printer layer: a laser printer first
    mwtest::TempDir dir;
    const std::string pdf = dir.File("landscape.pdf");
    TRpxOutput out;
    out.SetOutputMode(1);
    // Orientation 2 on the printer setup must reach both the fake printer layer and the PDF, where
    // the first rendered page must be wider than tall.
    out.PrinterSetup->SetOrientation(2);
    out.BeginOutput();
    out.Canvas().TextOut(96, 96, "Sideways");
    out.EndOutput();

    TPdfPrinter printer(pdf, 150);
    TRpxPlatformPrintDevice device(printer);
    TRpxPrinter rpx(device);
    // TakePage sends page 1 of the recorded document alone.
    rpx.TakePage(*out.Document, 1);
    EXPECT_EQ(printers.Current().Current.Orientation, 2);
    const QImage page = mwtest::PdfPageImage(pdf, 1, 20, dir.path());
    EXPECT_GT(page.width(), page.height());
    // The job over, the program's printer is as it was before it (the next exhibit chooses
    // its own orientation on it).
    EXPECT_EQ(printer.Orientation(), TPrinterOrientation::poPortrait);
}

TEST(RpxPlatformPrinting, EachPageComesOutOnItsOwnPaperAndOrientation)
{
    struct Case {
        const char* what;
        int copies, duplex;
        std::vector<std::string> sizes;   // of the last job
    };
    // Sizes are in PDF points: 612x792 is Letter upright and 842x595 is A4 on its side. Two
    // collated copies in one job repeat the pair. With duplex 2 each copy is its own job, so only
    // the last job's two pages are in the file.
    const Case cases[] = {
        {"one copy", 1, 1, {"612x792", "842x595"}},
        {"two collated copies in one job", 2, 1, {"612x792", "842x595", "612x792", "842x595"}},
        // A job per copy; the second starts on the first page's paper again.
        {"two-sided: a job per copy", 2, 2, {"612x792", "842x595"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets fresh fake printers, a new directory and a new PDF, so one case's job
        // cannot leave pages in the next.
        TFakePrinters printers;   // the laser: Letter, A4 under a number of its own, two-sided
        const auto document = LetterThenLandscapeA4(c.copies, c.duplex);
        mwtest::TempDir dir;
        const std::string pdf = dir.File("mixed.pdf");
        TPdfPrinter printer(pdf, 150);
        TRpxPlatformPrintDevice device(printer);
        TRpxPrinter rpx(device);
        rpx.PrintRange(*document, 1, 2);
        ASSERT_FALSE(printer.Printing());
        EXPECT_EQ(mwtest::PdfPageSizes(pdf), c.sizes);
        EXPECT_NE(mwtest::PdfText(pdf, 1).find("Upright letter"), std::string::npos);
        EXPECT_NE(mwtest::PdfText(pdf, 2).find("Sideways A4"), std::string::npos);
    }
}

TEST(RpxPlatformPrinting, OnlyTheSettingsTheDeviceModeHoldsTravel)
{
    TRpxDeviceCaps laser;
    // Sizes are in tenths of a millimetre; the user entry sets the largest custom sheet, 3000 by
    // 4000.
    laser.Papers = {{1, "Letter", 2159, 2794}, {DMPAPER_USER, "Custom", 3000, 4000}};
    laser.Bins = {{4, "Manual feed"}};
    laser.Duplex = true;
    TRpxDeviceCaps simplex = laser;
    simplex.Duplex = false;

    struct Case {
        const char* what;
        TRpxDevMode dm;
        const TRpxDeviceCaps* caps;
        TPrinterPageFormat expected;
    };
    // Only the fields flagged in Fields should count. The first case sets orientation and copies
    // without flags and expects the default format.
    auto dm = [](uint32_t fields, auto&& set) {
        TRpxDevMode d;
        d.Fields = fields;
        set(d);
        return d;
    };
    TPrinterPageFormat landscapeLetter;
    landscapeLetter.Orientation = TPrinterOrientation::poLandscape;
    landscapeLetter.Paper = TPrinterPaper{1, "Letter", 2159, 2794};
    TPrinterPageFormat custom;
    custom.Paper = TPrinterPaper{DMPAPER_USER, "Custom", 1500, 4000};   // the length beyond the largest sheet is cut
    TPrinterPageFormat longEdge;
    longEdge.Duplex = TPrinterDuplex::pdLongEdge;
    TPrinterPageFormat copies;
    copies.Copies = 3;
    copies.Collate = false;
    TPrinterPageFormat manual;
    manual.Source = "Manual feed";
    // An empty expected format means nothing travels: unknown paper 9 or bin 7, duplex on the
    // one-sided caps, print quality and colour.
    const Case cases[] = {
        {"nothing flagged", dm(0, [](TRpxDevMode& d) { d.Orientation = 2; d.Copies = 4; }), &laser, {}},
        {"paper and orientation", dm(DM_ORIENTATION | DM_PAPERSIZE, [](TRpxDevMode& d) { d.Orientation = 2; d.PaperSize = 1; }),
         &laser, landscapeLetter},
        {"a paper the printer lacks", dm(DM_PAPERSIZE, [](TRpxDevMode& d) { d.PaperSize = 9; }), &laser, {}},
        {"the user's own size", dm(DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH,
                                   [](TRpxDevMode& d) { d.PaperSize = DMPAPER_USER; d.PaperWidth = 1500; d.PaperLength = 5000; }),
         &laser, custom},
        {"two-sided", dm(DM_DUPLEX, [](TRpxDevMode& d) { d.Duplex = 2; }), &laser, longEdge},
        {"two-sided on a one-sided printer", dm(DM_DUPLEX, [](TRpxDevMode& d) { d.Duplex = 2; }), &simplex, {}},
        {"copies uncollated", dm(DM_COPIES | DM_COLLATE, [](TRpxDevMode& d) { d.Copies = 3; d.Collate = 0; }), &laser, copies},
        {"a bin by its number", dm(DM_DEFAULTSOURCE, [](TRpxDevMode& d) { d.DefaultSource = 4; }), &laser, manual},
        {"a bin the printer lacks", dm(DM_DEFAULTSOURCE, [](TRpxDevMode& d) { d.DefaultSource = 7; }), &laser, {}},
        {"dots per inch stay the printer's", dm(DM_PRINTQUALITY, [](TRpxDevMode& d) { d.PrintQuality = 600; }), &laser, {}},
        {"a quality code", dm(DM_PRINTQUALITY, [](TRpxDevMode& d) { d.PrintQuality = -4; }), &laser, {}},
        {"colour stays the printer's", dm(DM_COLOR, [](TRpxDevMode& d) { d.Color = 1; }), &laser, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The formats are compared with == inside EXPECT_TRUE, so SCOPED_TRACE names the failing
        // case but the formats are not printed.
        EXPECT_TRUE(RpxPageFormat(c.dm, *c.caps) == c.expected);
    }
}
