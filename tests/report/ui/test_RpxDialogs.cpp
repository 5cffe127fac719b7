/*
 * Tests the viewer's print flow, the print status window and the report destination dialog by
 * working their real widgets. PrintTest shows a viewer on a three-page recorded document and sends
 * every print to a PDF file; PrintedPages reads that file back as the list of page numbers its
 * pages read, so each case compares page sequences, repeats included. Modal dialogs are answered
 * by TModalScope callbacks that click the dialog's own controls, and WhilePrinting lets a test act
 * at the moment a print is under way. Message boxes are scripted through the fixture's ui, and
 * most tests are tables of cases run in order.
 */
#include "ViewerFixture.h"

#include "ui_RpxViewer.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <filesystem>

using namespace mwtest;

namespace {

// Converts the UTF-8 literal to a QString and types it into the field.
void Type(QLineEdit* edit, const char* text)
{
    mwtest::TypeInto(edit, QString::fromUtf8(text));
}

// Finds a child by object name; when none is found it records a non-fatal failure that carries the
// name, so the log shows which control was looked for.
template <class T>
T* Child(QWidget& w, const char* name)
{
    T* c = w.findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Runs `action` once, as soon as a print is running in the viewer's active preview.
void WhilePrinting(TRpxViewer* viewer, std::function<void()> action)
{
    // Parenting the timer to the viewer ties its lifetime to the viewer's, and an interval of 0
    // makes it fire on each pass of the event loop until a print shows up.
    auto* timer = new QTimer(viewer);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, viewer, [viewer, timer, action] {
        // Both the printing flag and a printer must be present; until then the slot returns and
        // the timer keeps polling.
        if (!viewer->ActivePreview()->PrintingNow() || !viewer->ActivePreview()->Printer()) return;
        // Stopping before the action runs keeps it to one call, and deleteLater is used because
        // the timer is still emitting the signal that is running this slot.
        timer->stop();
        timer->deleteLater();
        action();
    });
    timer->start();
}

class PrintTest : public ViewerTest {
protected:
    // The base set-up must come first, since it creates and shows the viewer that receives the
    // document below.
    void SetUp() override
    {
        ViewerTest::SetUp();
        // Everything printed in the test is written to the file at pdf.
        printer = std::make_unique<TPdfPrinter>(pdf, 72);
        printerScope = std::make_unique<TPrinterScope>(*printer);
        // The platform print device is used for this test's prints; ViewerTest::TearDown sets the
        // factory back to null.
        RpxPrintDeviceFactory = NewRpxPlatformPrintDevice;
        viewer->SetDocument(RecordedDocument(3));
    }
    void TearDown() override
    {
        // The viewer is closed and its posted events are run before the printer scope goes, so the
        // viewer never outlives the printer it prints to.
        ViewerTest::TearDown();
        printerScope.reset();
    }
    // The pages in the PDF, by the page number each reads.
    std::vector<int> PrintedPages()
    {
        std::vector<int> pages;
        // No file gives an empty list, which is what the cancel and the abort-with-Yes cases
        // expect.
        if (!std::filesystem::exists(pdf)) return pages;
        for (int i = 1; i <= PdfPageCount(pdf); ++i) {
            const std::string t = PdfText(pdf, i);
            // The number is read just after "page " (5 characters), and atoi stops at the first
            // non-digit: "Line report page 2" gives 2. A page without that text counts as 0.
            const auto at = t.find("page ");
            pages.push_back(at == std::string::npos ? 0 : std::atoi(t.c_str() + at + 5));
        }
        return pages;
    }

    std::string pdf = dir.File("printed.pdf");
    std::unique_ptr<TPdfPrinter> printer;
    std::unique_ptr<TPrinterScope> printerScope;
};

}  // namespace

// Each case changes one setting in the print dialog and checks both the pages written and the copy
// count the preview keeps: an empty start or end stands for the first or last page, blanks give
// all pages, "0" or "two" copies keep 1, and 2 copies of pages 2 to 3 print the whole range twice,
// 2, 3, 2, 3.
TEST_F(PrintTest, ThePrintDialogsRangesAndCopies)
{
    struct {
        const char* range;  // radio button
        const char *from, *to, *copies;
        std::vector<int> pages;
        int copiesKept;
    } const cases[] = {
        {"rbAll", nullptr, nullptr, "1", {1, 2, 3}, 1},
        {"rbCurrent", nullptr, nullptr, "1", {2}, 1},
        {"rbPages", "2", "", "1", {2, 3}, 1},
        {"rbPages", "", "2", "1", {1, 2}, 1},
        {"rbPages", "  ", "  ", "1", {1, 2, 3}, 1},
        {"rbPages", "3", "3", "0", {3}, 1},
        {"rbPages", "1", "2", "two", {1, 2}, 1},
        {"rbPages", "2", "3", "2", {2, 3, 2, 3}, 2},
    };
    // Moves to page 2 once for every case, so "rbCurrent" prints page 2.
    Click(viewer->Form().NextPage);
    for (const auto& c : cases) {
        // Removing the PDF makes each case read only its own output.
        std::filesystem::remove(pdf);
        TModalScope answer([&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), "Print Preview");
            // The dialog opens on "All pages" each time, with the range fields disabled until
            // "Pages" is chosen.
            EXPECT_TRUE(Child<QRadioButton>(d, "rbAll")->isChecked());
            EXPECT_FALSE(Child<QLineEdit>(d, "StartRange")->isEnabled());
            Click(Child<QRadioButton>(d, c.range));
            if (std::string(c.range) == "rbPages") {
                // The range is filled in with the first and the last page, 1 and 3, before
                // anything is typed.
                EXPECT_EQ(Child<QLineEdit>(d, "StartRange")->text(), "1");
                EXPECT_EQ(Child<QLineEdit>(d, "EndRange")->text(), "3");
                Type(Child<QLineEdit>(d, "StartRange"), c.from);
                Type(Child<QLineEdit>(d, "EndRange"), c.to);
            }
            Type(Child<QLineEdit>(d, "Copies"), c.copies);
            Click(Child<QPushButton>(d, "btnPrint"));
            return d.result();
        });
        Click(viewer->Form().sendprinter);
        EXPECT_EQ(answer.Asked, 1);
        EXPECT_EQ(PrintedPages(), c.pages) << c.range << " " << (c.from ? c.from : "") << "-" << (c.to ? c.to : "");
        // The copy count typed stays in the preview's printer setup, so it is reset to 1 here and
        // the next case starts from the same state.
        EXPECT_EQ(viewer->ActivePreview()->GetPrinterSetup().Copies, c.copiesKept);
        viewer->ActivePreview()->GetPrinterSetup().SetCopies(1);
        // After each print the toolbar is enabled again.
        EXPECT_TRUE(viewer->Form().ToolBar->isEnabled());
    }
    // Cancel prints nothing.
    std::filesystem::remove(pdf);
    // The print dialog's Cancel button ends the print without writing a file.
    TModalScope cancel([](QDialog& d) {
        Click(Child<QPushButton>(d, "btnCancel"));
        return d.result();
    });
    Click(viewer->Form().sendprinter);
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(PrintTest, RightClickPrintsAllWithoutTheDialog)
{
    // Any dialog asked for fails the test, since a right click must print at once.
    TModalScope none([](QDialog& d) {
        ADD_FAILURE() << "asked " << d.windowTitle().toStdString();
        return int(QDialog::Rejected);
    });
    ClickWith(viewer->Form().sendprinter, Qt::RightButton, Qt::NoModifier);
    EXPECT_EQ(PrintedPages(), (std::vector<int>{1, 2, 3}));
}

// While the print runs, the toolbar and the File menu are disabled, a second PrintPages throws
// "Printing in progress.", and the close box shows that message and leaves the window open. The
// status window, titled "Printing", reads page 1.
TEST_F(PrintTest, WhilePrintingTheViewerRefusesAnotherPrintAndClosing)
{
    bool checked = false;
    WhilePrinting(viewer, [&] {
        checked = true;
        auto& f = viewer->Form();
        EXPECT_FALSE(f.ToolBar->isEnabled());
        EXPECT_FALSE(f.File1->menuAction()->isEnabled());
        try {
            // The arguments do not matter here; any second print while one runs must throw.
            viewer->ActivePreview()->PrintPages(0, 0);
            ADD_FAILURE() << "a second print started";
        } catch (const EInvalidOperation& e) {
            EXPECT_EQ(e.Message(), "Printing in progress.");
        }
        // Scripts the message the close attempt below must show; the viewer stays visible
        // afterwards.
        ui.ExpectMessage(mrOk, "Printing in progress.");
        CloseBox(viewer);
        EXPECT_TRUE(viewer->isVisible());
        auto* status = viewer->findChild<TRpxPreviewStatus*>();
        ASSERT_NE(status, nullptr);
        EXPECT_TRUE(status->isVisible());
        EXPECT_EQ(status->windowTitle(), "Printing");
        EXPECT_EQ(status->PageNumber()->text(), "1");
    });
    ClickWith(viewer->Form().sendprinter, Qt::RightButton, Qt::NoModifier);
    // Without this check the expectations inside the action could be skipped unnoticed if no print
    // were ever seen.
    EXPECT_TRUE(checked);
    EXPECT_EQ(PrintedPages(), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(viewer->Form().ToolBar->isEnabled());
}

// The abort button on the status window is clicked as soon as page 1 is printing, and the Abort
// Report answer decides the output: Yes writes no file, No ends the job with the page already
// printed, Cancel lets all three pages print.
TEST_F(PrintTest, AbortYesDropsTheJobNoEndsItAfterThePagePrinted)
{
    struct {
        TRpxAbortReport::TAnswer answer;
        std::vector<int> pages;
    } const cases[] = {
        {TRpxAbortReport::arYes, {}},
        {TRpxAbortReport::arNo, {1}},
        {TRpxAbortReport::arCancel, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(pdf);
        TModalScope answer([&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), "Abort Report");
            // The answerer receives a QDialog&; the dialog asked for here is the abort report,
            // whose Button gives the button for an answer.
            Click(static_cast<TRpxAbortReport&>(d).Button(c.answer));
            return d.result();
        });
        WhilePrinting(viewer, [&] { Click(viewer->findChild<TRpxPreviewStatus*>()->AbortButton()); });
        ClickWith(viewer->Form().sendprinter, Qt::RightButton, Qt::NoModifier);
        EXPECT_EQ(answer.Asked, 1);
        EXPECT_EQ(PrintedPages(), c.pages) << c.answer;
    }
}

// Each update sets the page number, fills the meter to the percentage rounded to a whole number
// (24.6 gives 25, 61.2 gives 61) and sets the wait text: kinds 3 and 4 read "Generating, Please
// Wait.", kind 2 "Printing, Please Wait.", and kind 0 leaves the opening "Printing, Please
// Wait...". Kind 1 at 100 % finishes the run: OnDetach is called once and the window is gone once
// posted events run.
TEST(FormPrintStatus, TextsPerStatusKindAndFinishing)
{
    QPointer<TFormPrintStatus> w = new TFormPrintStatus;
    w->show();
    EXPECT_EQ(w->windowTitle(), "Print Status");
    EXPECT_EQ(w->Wait()->text(), "Printing, Please Wait...");
    EXPECT_EQ(w->AbortButton()->text(), "Abort");
    struct {
        int kind;
        int page;
        double percent;
        const char* wait;
        int meter;
    } const cases[] = {
        {0, 1, 0, "Printing, Please Wait...", 0},
        {4, 3, 24.6, "Generating, Please Wait.", 25},
        {3, 4, 30, "Generating, Please Wait.", 30},
        {2, 5, 61.2, "Printing, Please Wait.", 61},
    };
    for (const auto& c : cases) {
        w->StatusUpdate(c.page, c.percent, c.kind);
        EXPECT_EQ(w->Wait()->text(), c.wait) << c.kind;
        EXPECT_EQ(w->PageNumber()->text(), QString::number(c.page));
        EXPECT_EQ(w->Meter()->Progress(), c.meter);
    }
    int detached = 0;
    w->OnDetach = [&] { ++detached; };
    w->StatusUpdate(6, 100, 1);
    EXPECT_EQ(detached, 1);
    EXPECT_TRUE(w->Finished());
    Settle();
    EXPECT_TRUE(w.isNull());
}

// The cases run in order and their counts add up: Cancel from the close box does nothing, No from
// the close box ends the data once, Yes from the Abort button discards the report and ends the
// data a second time, and Cancel from the button again does nothing. In every case the window
// stays open.
TEST(FormPrintStatus, ClosingIsRefusedUntilTheRunEnds)
{
    ScriptedUi scripted;
    TScriptedUiServices& ui = scripted.services;
    QPointer<TFormPrintStatus> w = new TFormPrintStatus;
    int discards = 0, ends = 0;
    w->OnDiscard = [&] { ++discards; };
    w->OnEndOfData = [&] { ++ends; };
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));

    struct {
        int answer;
        bool viaClose;
        int discards, ends;
    } const cases[] = {
        {IDCANCEL, true, 0, 0}, {IDNO, true, 0, 1}, {IDYES, false, 1, 2}, {IDCANCEL, false, 1, 2},
    };
    for (const auto& c : cases) {
        // Scripts the answer to the next message box, which must carry this text.
        ui.ExpectMessage(c.answer, "Yes      - Discard Report");
        if (c.viaClose) mwtest::CloseBox(w);
        else mwtest::Click(w->AbortButton());
        Settle();
        ASSERT_FALSE(w.isNull());
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(discards, c.discards);
        EXPECT_EQ(ends, c.ends);
    }
    // One box was asked for per case, each with the caption and the three answer lines separated
    // by '\r'.
    ASSERT_EQ(ui.Shown().size(), 4u);
    EXPECT_EQ(ui.Shown()[0].Caption, "Abort Report?");
    EXPECT_EQ(ui.Shown()[0].Text, "Yes      - Discard Report\rNo       - Retain partial report\r"
                                  "Cancel - Continue generating report");
    // Escape asks the same question; the Cancel answer keeps the window open.
    ui.ExpectMessage(IDCANCEL);
    ASSERT_EQ(QApplication::activeWindow(), w.data());
    mwtest::PressKey(Qt::Key_Escape);   // asks too, and stays
    EXPECT_TRUE(w->isVisible());

    // Ending the run is what finally closes the window; AllUsed then checks that every scripted
    // answer was used.
    w->StatusUpdate(9, 100, 1);   // the run ended: the window goes
    Settle();
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(ui.AllUsed());
}

// The same setup is passed to each case, so a case begins from what the one before stored. The
// choices are saved as a start and an end page, where 0 stands for a bound that was not given, and
// as a copy count that becomes 1 for "0" or text that is not a number. The destination stays on
// the screen because the screen option is never changed.
TEST(DaxReportDestination, ShowsTheSetupAndStoresTheChoice)
{
    TDaxPageSetup setup;
    setup.Destination = destScreen;
    setup.RangeStart = 0;
    setup.RangeEnd = 4;
    struct {
        const char* range;
        const char *from, *to, *copies;
        int start, end, copiesKept;
    } const cases[] = {
        {"rangePages", "2", "", "3", 2, 0, 3},
        {"rangeAll", nullptr, nullptr, "0", 0, 0, 1},
        {"rangePages", "", "5", "x", 1, 5, 1},   // "Pages" fills an empty start with 1
    };
    for (const auto& c : cases) {
        TModalScope answer([&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), "Report Destination");
            EXPECT_EQ(Child<QRadioButton>(d, "goPrinter")->text(), "P&rinter");
            EXPECT_TRUE(Child<QRadioButton>(d, "goScreen")->isChecked());
            Click(Child<QRadioButton>(d, c.range));
            // Switching to "All" and back to "Pages" with the start left empty fills in "1", which
            // the third case relies on; a start that is not empty is typed again after the switch.
            if (c.from) {
                Type(Child<QLineEdit>(d, "StartRange"), c.from);
                Click(Child<QRadioButton>(d, "rangeAll"));
                Click(Child<QRadioButton>(d, "rangePages"));   // an empty start becomes "1"
                if (*c.from) Type(Child<QLineEdit>(d, "StartRange"), c.from);
                Type(Child<QLineEdit>(d, "EndRange"), c.to);
            }
            Type(Child<QLineEdit>(d, "Copies"), c.copies);
            Click(Child<QPushButton>(d, "btnPrint"));
            return d.result();
        });
        // Returns true after the dialog's Print button was clicked.
        ASSERT_TRUE(RpxAskReportDestination(setup));
        EXPECT_EQ(setup.RangeStart, c.start) << c.range;
        EXPECT_EQ(setup.RangeEnd, c.end) << c.range;
        EXPECT_EQ(setup.Copies(), c.copiesKept);
        EXPECT_EQ(setup.Destination, destScreen);
    }
}
