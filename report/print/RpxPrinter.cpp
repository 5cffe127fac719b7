/*
 * Prints a recorded document's pages to a print device, making every copy itself. PrintRange
 * clamps the range and takes the copy count and collation from page 1's recorded setup, or from
 * the user's setup when there is one. It sends the setup with the printer's own copies set to 1.
 * Each sheet then goes through the shared sheet lambda, which starts an output page, resends the
 * setup only where needed, and plays the page. Collated copies repeat the whole range once per
 * pass; uncollated ones repeat each page in place. Aborted and Stopped skip the sheets still to
 * come.
 */
#include "RpxPrinter.h"

#include <cmath>

void TRpxPrinter::TakePage(TRpxRpxFile& document, int n)
{
    // A single page prints as a range of one.
    n = ClampPage(document, n);
    PrintRange(document, n, n);
}

void TRpxPrinter::PrintRange(TRpxRpxFile& document, int first, int last)
{
    // Cleared so that a flag left from an earlier job does not stop this one.
    Aborted = Stopped = false;
    // Example: first 0 and last 10 with 7 complete pages give pages 1 to 7. An empty range returns
    // before any job starts.
    last = std::min(last, document.CompletePages());
    first = std::max(first, 1);
    if (last < first) return;

    TRpxPrinterSetup setup;
    TRpxOutput output(&printer_);
    output.SetOutputMode(0);
    output.Title = document.Title;

    document.ReadPageSetup(setup, 1);
    // With the user's own setup (the viewer's print dialog) the copies asked for there count,
    // not the ones recorded with the first page.
    const TRpxPrinterSetup& counts = document.UserSetup ? *document.PrinterSetup : setup;
    // A recorded count of 0 still prints one copy.
    const int copies = std::max(1, static_cast<int>(counts.Copies));
    const bool collate = counts.Collate != 0;
    // The program makes the copies itself.
    setup.SetCopies(1);
    // With the user's setup, the printer's current settings are read as they stand and sent back
    // only when the program makes several copies. Otherwise page 1's setup is sent first and then
    // read back.
    if (document.UserSetup) {
        setup.ReadFromPrinter();
        if (copies > 1) SendSetup(setup);
    } else {
        SendSetup(setup);
        setup.ReadFromPrinter();
    }
    output.SetPrinterSetup(setup);
    CurrentPage = first;
    Progress();
    output.BeginOutput();
    document.ZoomX = document.ZoomY = 100;
    document.Printing = true;

    bool firstSheet = true;
    TRpxPrinterSetup previous, current;
    // Prints page j as copy c. The first sheet of a job uses the page that BeginOutput opened, and
    // every later sheet starts a new output page.
    auto sheet = [&](int j, int c, bool firstOfPass) {
        CurrentPage = j;
        Progress();
        if (!Aborted && !Stopped) {
            if (!firstSheet) {
                // The page's own setup is read again for every collated sheet, and for the first
                // copy of each page when copies are not collated.
                if (!document.UserSetup && (collate || c == 0)) {
                    document.ReadPageSetup(setup, j);
                    setup.SetCopies(1);
                }
                bool send = firstOfPass;
                // Copies are set equal so that a different copy count alone does not resend the
                // setup.
                if (!send && j > 1) {
                    document.ReadPageSetup(previous, j - 1);
                    document.ReadPageSetup(current, j);
                    previous.Copies = current.Copies = 1;
                    send = !previous.SamePageFormat(current);
                }
                if (send) SendSetup(setup);
                setup.ReadFromPrinter();
                output.SetPrinterSetup(setup);
                output.StartOutputPage();
            }
            firstSheet = false;
            // The origin moves back by the printable offset in device pixels. Example: at 600 ppi,
            // a LeftOffset of 0.25 gives PlayOriginX -150.
            document.PlayOriginX = -static_cast<int>(std::lround(output.PixelsPerInchX * setup.LeftOffset));
            document.PlayOriginY = -static_cast<int>(std::lround(output.PixelsPerInchY * setup.TopOffset));
            document.PlayPage(printer_.Device(), j);
            output.EndOutputPage();
        }
        if (ProcessMessages) ProcessMessages();
    };

    if (collate && copies > 1) {
        for (int pass = 0; pass < copies; ++pass) {
            // From the second pass on, when Duplex is not 1, the job ends and a new one begins.
            if (pass > 0 && setup.Duplex != 1 && !Aborted && !Stopped) {
                // A duplex printer starts each copy on a fresh sheet. The new job opens on
                // the first page, so it takes that page's setup, not the last one's.
                output.EndOutput();
                if (!document.UserSetup) {
                    document.ReadPageSetup(setup, first);
                    setup.SetCopies(1);
                }
                SendSetup(setup);
                setup.ReadFromPrinter();
                output.SetPrinterSetup(setup);
                output.BeginOutput();
                // The new job's first sheet draws on the page BeginOutput opened, so no further
                // page is started for it.
                firstSheet = true;
            }
            for (int j = first; j <= last; ++j) sheet(j, pass, j == first);
        }
    } else {
        for (int j = first; j <= last; ++j) {
            int pageCopies = copies;
            TRpxPrinterSetup own;
            // Without the user's setup, a page that has its own recorded setup prints its own copy
            // count.
            if (!document.UserSetup && document.ReadPageSetup(own, j)) pageCopies = std::max(1, static_cast<int>(own.Copies));
            for (int c = 0; c < pageCopies; ++c) sheet(j, c, j == first && c == 0);
        }
    }

    document.Printing = false;
    // An aborted job is abandoned rather than ended. The final Progress call reports the last page
    // reached.
    if (Aborted) output.AbortOutput();
    else output.EndOutput();
    Progress();
}
