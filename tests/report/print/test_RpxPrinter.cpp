// Printing a recorded document: copies and collation, the page setup sent again only when
// the paper changes, abort and progress, page ranges.
#include "report/print/RpxPrinter.h"

#include "report/output/FakePrintDevice.h"
#include "report/output/RecordedPages.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Logs the orientation of each setup it is handed, then passes it to the base class, so the device
// still receives every setup.
struct TCountingPrinter : TRpxPrinter {
    using TRpxPrinter::TRpxPrinter;
    void SendSetup(TRpxPrinterSetup& s) override
    {
        sent.push_back(s.Orientation);
        TRpxPrinter::SendSetup(s);
    }
    std::vector<int> sent;
};

// Gives one entry per page the fake device received: the first text drawn on it, or an empty
// string for a blank page. The order of entries shows how copies and collation came out.
std::vector<std::string> PrintedSheets(const TFakePrintDevice& device)
{
    std::vector<std::string> sheets;
    for (const auto& page : device.Pages()) {
        const auto t = Texts(page);
        sheets.push_back(t.empty() ? "" : t[0]);
    }
    return sheets;
}

} // namespace

TEST(RpxPrinter, CopiesAndCollationGiveTheSheetOrder)
{
    struct Case {
        uint8_t collate;
        int duplex;
        std::vector<std::string> sheets;
        int jobs;
    };
    // Each case prints three copies. Uncollated repeats each page three times in a row, while
    // collated repeats the whole set. Collated two-sided gives the same sheets but ends a job per
    // copy, so "end doc" appears three times instead of once.
    const Case cases[] = {
        {0, 1, {"P2", "P2", "P2", "P3", "P3", "P3"}, 1},
        {1, 1, {"P2", "P3", "P2", "P3", "P2", "P3"}, 1},
        {1, 2, {"P2", "P3", "P2", "P3", "P2", "P3"}, 3},
    };
    for (const Case& c : cases) {
        // The trace is collate times ten plus duplex, so 12 means collated and two-sided.
        SCOPED_TRACE(int(c.collate) * 10 + c.duplex);
        TRpxOutput out;
        out.SetOutputMode(1);
        out.PrinterSetup->SetCopies(3);
        out.PrinterSetup->SetCollate(c.collate);
        out.PrinterSetup->SetDuplex(c.duplex);
        out.BeginOutput();
        for (int p = 1; p <= 3; ++p) {
            if (p > 1) out.AdvancePage();
            out.Canvas().TextOut(0, 0, "P" + std::to_string(p));
        }
        out.EndOutput();
        TFakePrintDevice device;
        TRpxPrinter printer(device);
        // Asks for pages 2 to 9 of a three-page document; only P2 and P3 appear, because the end
        // of the range is clamped to the last page.
        out.Document->SendRange(printer, 2, 9);
        EXPECT_EQ(PrintedSheets(device), c.sheets);
        EXPECT_EQ(std::count(device.Log.begin(), device.Log.end(), "end doc"), c.jobs);
    }
}

TEST(RpxPrinter, TheSetupIsSentAgainOnlyWhenThePaperChanges)
{
    auto doc = Record(4, [](TRpxOutput& out, int page) {
        if (page == 3) out.PrinterSetup->SetOrientation(2);
    });
    TFakePrintDevice device;
    TCountingPrinter printer(device);
    printer.TakeRange(*doc, 1, 4);
    // Once before the job, once for page 3 (landscape); page 4 is landscape too.
    EXPECT_EQ(printer.sent, (std::vector<int>{1, 2}));
    EXPECT_EQ(PrintedSheets(device), (std::vector<std::string>{"P1", "P2", "P3", "P4"}));
    // Printing is cleared again once the range has been taken.
    EXPECT_FALSE(doc->Printing);
}

TEST(RpxPrinter, AbortStopsDrawingWhileProgressGoesOn)
{
    auto doc = Record(4);
    TFakePrintDevice device;
    TRpxPrinter printer(device);
    std::vector<int> progress;
    // Aborting at page 2 leaves only P1 on the device, which logs "abort" last. The callback still
    // fires for pages 3 and 4, and pages 1 and 4 are each reported twice.
    printer.OnProgress = [&](TRpxPrinter& p) {
        progress.push_back(p.CurrentPage);
        if (p.CurrentPage == 2) p.Aborted = true;
    };
    printer.TakeRange(*doc, 1, 4);
    EXPECT_EQ(progress, (std::vector<int>{1, 1, 2, 3, 4, 4}));
    EXPECT_EQ(PrintedSheets(device), std::vector<std::string>{"P1"});
    EXPECT_EQ(device.Log.back(), "abort");
    // Out-of-range pages are clamped; last before first prints nothing.
    TFakePrintDevice d2;
    TRpxPrinter p2(d2);
    // Page 99 of a four-page document is clamped to page 4.
    p2.TakePage(*doc, 99);
    EXPECT_EQ(PrintedSheets(d2), std::vector<std::string>{"P4"});
    TFakePrintDevice d3;
    TRpxPrinter p3(d3);
    p3.TakeRange(*doc, 3, 2);
    EXPECT_TRUE(d3.Log.empty());
}
