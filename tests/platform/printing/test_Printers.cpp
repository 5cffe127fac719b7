/*
 * Tests the PDF and Qt printers by driving a document through BeginDoc, drawing on Canvas, NewPage
 * and EndDoc, or through a TPrintJob, then reading the written file back with Poppler tools: page
 * count, page text, a rendered image and pdfinfo's fields. Calls made out of that order raise
 * EPrinter. A failure or an abort in the middle of a job leaves no new file, and a failed write
 * keeps the file that was there before. The last tests check that TPrinterScope stacks the printer
 * that Printer() returns, and that the print dialog takes its answers from the scripted UI
 * services.
 */
#include "platform/printing/QtPrinters.h"
#include "support/ScriptedUi.h"

#include "support/PopplerTools.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <iterator>
#include <sys/resource.h>

using namespace mwtest;

namespace {

// Draws text and a thick red horizontal line, so a page can be found both by its text and by red
// pixels in a rendering of it.
void DrawMarkedPage(TCanvas& c, const std::string& text)
{
    c.Font.SetSize(24);
    c.TextOut(100, 100, text);
    c.Pen.Width = 10;
    c.Pen.Color = clRed;
    c.MoveTo(100, 400);
    c.LineTo(1000, 400);
}

// Accepts a range of reds rather than one exact colour, so blended pixels at the line's edges in a
// rendering still count.
bool Reddish(const QColor& c) { return c.red() > 180 && c.green() < 100 && c.blue() < 100; }

}  // namespace

TEST(PdfPrinter, PageSizeFollowsOrientationAndResolution)
{
    TempDir dir;
    struct Case {
        int dpi;
        TPrinterOrientation o;
        int w, h;
    };
    // Sizes are in device pixels and scale with dpi: 2400 at 300 dpi and 800 at 100 dpi are both 8
    // inches, and 3150 and 1050 are both 10.5 inches. Landscape swaps width and height.
    const Case cases[] = {
        {300, TPrinterOrientation::poPortrait, 2400, 3150},
        {300, TPrinterOrientation::poLandscape, 3150, 2400},
        {100, TPrinterOrientation::poPortrait, 800, 1050},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        TPdfPrinter p(dir.File("a.pdf"), c.dpi);
        p.SetOrientation(c.o);
        EXPECT_EQ(p.PageWidth(), c.w);
        EXPECT_EQ(p.PageHeight(), c.h);
        EXPECT_EQ(p.Resolution(), c.dpi);
    }
}

TEST(PdfPrinter, DocumentReadsBackWithPopplerPageByPage)
{
    TempDir dir;
    const std::string file = dir.File("doc.pdf");
    TPdfPrinter p(file);
    p.Title = "Two pages";
    p.BeginDoc();
    EXPECT_TRUE(p.Printing());
    // With no resolution given, the printer uses 300 dpi, and the canvas font follows it.
    EXPECT_EQ(p.Canvas().Font.PixelsPerInch, 300);
    DrawMarkedPage(p.Canvas(), "First page text");
    p.NewPage();
    DrawMarkedPage(p.Canvas(), "Second page text");
    EXPECT_EQ(p.PageNumber(), 2);
    EXPECT_FALSE(FileExists(file)) << "the file is written in one piece at the end";
    p.EndDoc();
    EXPECT_FALSE(p.Printing());
    ASSERT_TRUE(FileExists(file));
    EXPECT_EQ(PdfPageCount(file), 2);
    EXPECT_NE(PdfText(file, 1).find("First page text"), std::string::npos);
    EXPECT_NE(PdfText(file, 2).find("Second page text"), std::string::npos);
    // Renders page 1 at 50 dpi into the temporary folder. More than 50 reddish pixels shows that
    // the line was drawn, not only the text.
    const QImage img = PdfPageImage(file, 1, 50, dir.path());
    ASSERT_FALSE(img.isNull());
    EXPECT_GT(ColouredPixels(img, img.rect(), Reddish), 50);

    // A second document on the same printer starts clean.
    p.BeginDoc();
    DrawMarkedPage(p.Canvas(), "Again");
    p.EndDoc();
    // A page count of 1 shows that the second BeginDoc dropped the earlier pages and that EndDoc
    // replaced the whole file.
    EXPECT_EQ(PdfPageCount(file), 1);
}

// The document names the program that made it, by the name the program's start-up gave it.
TEST(PdfPrinter, TheDocumentsCreatorIsTheProgramsName)
{
    // The application name is restored before the checks run, so a failing check cannot leave the
    // changed name for later tests in the process.
    const QString was = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName("Belvor Planner");
    TempDir dir;
    const std::string file = dir.File("made.pdf");
    TPdfPrinter p(file);
    p.BeginDoc();
    DrawMarkedPage(p.Canvas(), "Made here");
    p.EndDoc();
    QCoreApplication::setApplicationName(was);
    // pdfinfo pads its field labels to a fixed column, hence the run of spaces in the expected
    // line.
    const std::string info = RunCommand("pdfinfo " + Quoted(file) + " 2>/dev/null");
    EXPECT_NE(info.find("Creator:         Belvor Planner\n"), std::string::npos) << info;
}

TEST(PdfPrinter, MisuseRaisesPrinterErrors)
{
    TempDir dir;
    TPdfPrinter p(dir.File("m.pdf"));
    // Before BeginDoc there is no canvas, no document to end and no page to add to.
    EXPECT_THROW(p.Canvas(), EPrinter);
    EXPECT_THROW(p.EndDoc(), EPrinter);
    EXPECT_THROW(p.NewPage(), EPrinter);
    p.Abort();  // nothing open: nothing happens
    p.BeginDoc();
    // While a document is open, a second BeginDoc and any change of orientation are refused, and
    // the orientation stays as it was.
    EXPECT_THROW(p.BeginDoc(), EPrinter);
    EXPECT_THROW(p.SetOrientation(TPrinterOrientation::poLandscape), EPrinter);
    EXPECT_EQ(p.Orientation(), TPrinterOrientation::poPortrait);
    // Abort closes the open document without writing it, so the file never appears.
    p.Abort();
    EXPECT_TRUE(p.Aborted());
    EXPECT_FALSE(p.Printing());
    EXPECT_FALSE(FileExists(dir.File("m.pdf")));
}

TEST(PdfPrinter, FailureMidDocumentAbortsAndLeavesNoFile)
{
    TempDir dir;
    const std::string file = dir.File("fail.pdf");
    TPdfPrinter p(file);
    // When Finish has not been called, TPrintJob's destructor aborts the document during
    // unwinding, and the exception passes through unchanged.
    EXPECT_THROW(
        {
            TPrintJob job(p);
            DrawMarkedPage(job.Canvas(), "half");
            throw EConvertError("drawing failed");
        },
        EConvertError);
    EXPECT_FALSE(p.Printing());
    EXPECT_TRUE(p.Aborted());
    EXPECT_FALSE(FileExists(file));
}

TEST(PdfPrinter, UnwritableFileIsAnErrorAfterTheDocumentCloses)
{
    TempDir dir;
    // The folder does not exist. Drawing still works, because the file is only written when the
    // job finishes.
    const std::string file = dir.File("missing-folder/x.pdf");
    TPdfPrinter p(file);
    TPrintJob job(p);
    DrawMarkedPage(job.Canvas(), "text");
    EXPECT_THROW(job.Finish(), EFCreateError);
    EXPECT_FALSE(p.Printing());
    EXPECT_FALSE(FileExists(file));
}

TEST(PdfPrinter, AFailedWriteKeepsTheEarlierDocument)
{
    TempDir dir;
    const std::string file = dir.File("exhibit.pdf");
    ASSERT_TRUE(WriteFileText(file, "the earlier document"));
    TPdfPrinter p(file);
    TPrintJob job(p);
    DrawMarkedPage(job.Canvas(), "text");
    // The file size limit stands in for a full disk.
    struct rlimit saved {};
    // Caps this process's file size at 100 bytes. SIGXFSZ is ignored so that going past the cap
    // makes the write fail with an error instead of ending the process.
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_THROW(job.Finish(), EWriteError);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(ReadFileText(file), "the earlier document");
    // Exactly one entry is left in the folder: the earlier file, with no partial or temporary file
    // beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(QtPrinter, PdfOutputThroughQtsPrinter)
{
    TempDir dir;
    const std::string file = dir.File("qt.pdf");
    TQtPrinter p(file);
    p.SetOrientation(TPrinterOrientation::poLandscape);
    EXPECT_GT(p.PageWidth(), p.PageHeight());
    EXPECT_EQ(p.PrinterName(), "PDF file");
    {
        TPrintJob job(p);
        DrawMarkedPage(job.Canvas(), "Through QPrinter");
        job.Finish();
    }
    EXPECT_NE(PdfText(file).find("Through QPrinter"), std::string::npos);
    // An aborted job leaves no file behind.
    EXPECT_THROW(
        {
            TPrintJob job(p);
            DrawMarkedPage(job.Canvas(), "never");
            throw EAbort();
        },
        EAbort);
    // Even the file written by the finished job above is gone after the aborted job.
    EXPECT_FALSE(FileExists(file));
}

TEST(Printer, InstalledAndScopedPrinters)
{
    TempDir dir;
    TPdfPrinter a(dir.File("a.pdf")), b(dir.File("b.pdf"));
    // With no printer installed, Printer() throws. With one installed, only the scopes below are
    // checked.
    if (!PrinterInstalled()) {
        EXPECT_THROW(Printer(), EPrinter);
    }
    {
        // Each scope makes its printer the one Printer() returns. When the scope ends, the outer
        // scope's printer returns, so scopes nest.
        TPrinterScope s1(a);
        EXPECT_EQ(&Printer(), &a);
        {
            TPrinterScope s2(b);
            EXPECT_EQ(&Printer(), &b);
        }
        EXPECT_EQ(&Printer(), &a);
    }
}

TEST(Printer, PrintDialogAnswersThroughTheUiServices)
{
    ScriptedUi scripted;
    TScriptedUiServices& ui = scripted.services;
    TempDir dir;
    TQtPrinter qt(dir.File("q.pdf"));
    TPdfPrinter pdf(dir.File("p.pdf"));
    TPrintDialog d;
    // The answers are queued in order: the first dialog is accepted and the second is cancelled.
    ui.ExpectPrint(true);
    ui.ExpectPrint(false);
    EXPECT_TRUE(ExecutePrintDialog(d, qt));
    EXPECT_FALSE(ExecutePrintDialog(d, pdf));
    // After the cancelled call, the dialog holds no printer.
    EXPECT_EQ(d.Printer, nullptr);
    // Confirms that both queued answers were consumed, so each ExecutePrintDialog call reached the
    // UI services.
    EXPECT_TRUE(ui.AllUsed());
}
