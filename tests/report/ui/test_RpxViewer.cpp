/*
 * Works the viewer window through its menus, toolbar and dialogs: paging and Go To Page, two
 * previews sharing one document, opening files that cannot be shown, saving, stopping a run that
 * is still generating, printing setup, the divider between the previews, and synchronized zoom and
 * scrolling. File dialogs and message boxes are answered through the fixture's scripted ui, while
 * modal dialogs are answered with TModalScope or by WhenReady once they hold the focus. MenuKey
 * opens a menu with a mouse click and picks its item by the accelerator key.
 */
#include "ViewerFixture.h"

#include "ui_RpxViewer.h"

#include "report/core/FakePrinters.h"
#include "support/WaitFor.h"

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include <fstream>

using namespace mwtest;

namespace {

// Opens a menu of the viewer with a click on the menu bar and picks an item by its
// accelerator key.
void MenuKey(QMainWindow* window, QMenu* menu, Qt::Key, Qt::Key itemKey)
{
    QMenuBar* bar = window->menuBar();
    mwtest::Click(bar, bar->actionGeometry(menu->menuAction()).center());
    // The key is pressed only once the menu is open, so it reaches the menu and not the window.
    ASSERT_TRUE(mwtest::WaitFor([&] { return menu->isVisible(); }, "the menu to open"));
    mwtest::PressKey(itemKey);
    // Waiting for the menu to close makes sure the item's action has run before the caller checks
    // its result.
    ASSERT_TRUE(mwtest::WaitFor([&] { return !menu->isVisible(); }, "the menu to close"));
}

}  // namespace

TEST_F(ViewerTest, PagingUpdatesThePageNumberAndTheCaption)
{
    viewer->SetDocument(RecordedDocument(3, "Transmission line"));
    auto& f = viewer->Form();
    EXPECT_EQ(viewer->windowTitle(), "Transmission line");
    EXPECT_EQ(f.PageNum->text(), "Page: 1/3");
    // RecordedDocument sets the progress to 100, so the viewer starts outside the generating
    // state.
    EXPECT_FALSE(viewer->Generating());   // the document was complete
    Click(f.NextPage);
    EXPECT_EQ(f.PageNum->text(), "Page: 2/3");
    Click(f.LastPage);
    Click(f.NextPage);   // past the end: ignored
    EXPECT_EQ(f.PageNum->text(), "Page: 3/3");
    Click(f.PreviousPage);
    EXPECT_EQ(f.PageNum->text(), "Page: 2/3");
    Click(f.firstpage);
    EXPECT_EQ(f.PageNum->text(), "Page: 1/3");
    Click(f.PreviousPage);
    EXPECT_EQ(f.PageNum->text(), "Page: 1/3");
}

// The cases run in order, each starting on the page the one before left: "9", "0", an empty field
// and "1234567" are outside the report and leave the page as it was, "000002" goes to page 2, and
// Escape leaves page 2 whatever was typed.
TEST_F(ViewerTest, GoToPageTakesOnlyPagesOfTheReport)
{
    viewer->SetDocument(RecordedDocument(3));
    struct {
        const char* typed;
        int key;   // Enter presses "&Go", the default button; Escape cancels
        int page;
    } const cases[] = {{"2", Qt::Key_Return, 2},      {"3", Qt::Key_Return, 3},       {"9", Qt::Key_Return, 3},
                       {"0", Qt::Key_Return, 3},      {"", Qt::Key_Return, 3},        {"1", Qt::Key_Return, 1},
                       {"000002", Qt::Key_Return, 2}, {"1234567", Qt::Key_Return, 2}, {"1", Qt::Key_Escape, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.key == Qt::Key_Escape ? " and Escape" : ""));
        // The dialog runs modally; once it is up with the page number's field taking the keys,
        // the keys are typed from the event loop, as a user types into it.
        int asked = 0;
        // The dialog runs modally inside MenuKey's key press, so the keys are sent from the event
        // loop once the dialog is active and its page field has the focus.
        WhenReady(
            [] {
                auto* d = qobject_cast<TRpxGotoPage*>(QApplication::activeModalWidget());
                return d && d->isActiveWindow() && d->PageNum()->hasFocus();
            },
            [&] {
                ++asked;
                TypeKeys(c.typed);
                PressKey(c.key);
            },
            "the Go To Page dialog with the keyboard's focus in its page number");
        MenuKey(viewer, viewer->Form().Navigate1, Qt::Key_N, Qt::Key_G);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the dialog is still open";
        EXPECT_EQ(viewer->ActivePreview()->CurrentPage(), c.page);
        EXPECT_EQ(viewer->Form().PageNum->text(), QString("Page: %1/3").arg(c.page));
    }
}

// The weak pointer tracks whether the first document has been freed; once its block ends, only the
// viewer keeps it alive.
TEST_F(ViewerTest, TwoPreviewsShareOneDocumentAndFreeItOnce)
{
    std::weak_ptr<TRpxRpxFile> shown;
    {
        auto doc = RecordedDocument(2);
        shown = doc;
        viewer->SetDocument(doc);
    }
    const std::string other = dir.File("other.rpx");
    RecordedDocument(4, "Other")->SaveToFile(other);

    auto& f = viewer->Form();
    MenuKey(viewer, f.Options1, Qt::Key_O, Qt::Key_P);   // "Two &Pages"
    ASSERT_TRUE(viewer->RightPreview()->isVisible());
    // "Two Pages" shows the same document in the right preview as in the left one.
    EXPECT_EQ(viewer->RightPreview()->Document(), viewer->LeftPreview()->Document());

    // Opening in the right preview detaches only it.
    Click(viewer->RightPreview()->viewport());
    ASSERT_EQ(viewer->ActivePreview(), viewer->RightPreview());
    ui.ExpectOpen(other);
    MenuKey(viewer, f.File1, Qt::Key_F, Qt::Key_O);
    EXPECT_EQ(viewer->RightPreview()->PageCount(), 4);
    EXPECT_EQ(viewer->windowTitle(), "Other");
    EXPECT_EQ(viewer->LeftPreview()->Document(), shown.lock());
    EXPECT_FALSE(shown.expired());

    // "&Close" in the right preview frees its own document, not the left one's.
    MenuKey(viewer, f.File1, Qt::Key_F, Qt::Key_C);
    EXPECT_EQ(viewer->RightPreview()->PageCount(), 0);
    EXPECT_EQ(viewer->Form().PageNum->text(), "Page: 1/0");
    // The left preview still holds the first document, so it stays alive.
    EXPECT_FALSE(shown.expired());

    CloseBox(viewer);
    Settle();
    EXPECT_TRUE(viewer.isNull());
    // Closing the viewer releases the last reference, so the first document is freed.
    EXPECT_TRUE(shown.expired());
}

TEST_F(ViewerTest, AFileThatCannotBeShownIsReported)
{
    // Three files that cannot be shown, each with its own message: plain text that is not a
    // report, a report cut short after its first bytes, and a file that is not there.
    const std::string text = dir.File("notes.rpx");
    std::ofstream(text) << "These are not the pages you are looking for.\n";
    const std::string good = dir.File("good.rpx");
    RecordedDocument(3)->SaveToFile(good);
    std::string bytes;
    {
        std::ifstream in(good, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string damaged = dir.File("damaged.rpx");
    std::ofstream(damaged, std::ios::binary) << bytes.substr(0, 140);

    ui.ExpectOpen(text);
    ui.ExpectMessage(mrOk, "is not a report file");
    MenuKey(viewer, viewer->Form().File1, Qt::Key_F, Qt::Key_O);
    EXPECT_EQ(viewer->ActivePreview()->PageCount(), 0);

    ui.ExpectOpen(damaged);
    ui.ExpectMessage(mrOk, "damaged");
    MenuKey(viewer, viewer->Form().File1, Qt::Key_F, Qt::Key_O);
    EXPECT_EQ(viewer->ActivePreview()->PageCount(), 0);
    // After the damaged file no pages are shown and the page box has no size.
    EXPECT_EQ(viewer->ActivePreview()->PageBox()->size(), QSize(0, 0));

    ui.ExpectOpen(dir.File("gone.rpx"));
    ui.ExpectMessage(mrOk, "gone.rpx could not be opened");
    MenuKey(viewer, viewer->Form().File1, Qt::Key_F, Qt::Key_O);

    ui.ExpectOpen(good);
    MenuKey(viewer, viewer->Form().File1, Qt::Key_F, Qt::Key_O);
    EXPECT_EQ(viewer->ActivePreview()->PageCount(), 3);

    // A file that is not a report leaves the report shown as it was.
    ui.ExpectOpen(text);
    ui.ExpectMessage(mrOk, "is not a report file");
    MenuKey(viewer, viewer->Form().File1, Qt::Key_F, Qt::Key_O);
    // A file that fails to open leaves the report shown before it in place, with the page count
    // and page number unchanged.
    EXPECT_EQ(viewer->ActivePreview()->PageCount(), 3);
    EXPECT_EQ(viewer->Form().PageNum->text(), "Page: 1/3");
}

TEST_F(ViewerTest, SavedReportOpensWithTheSamePages)
{
    viewer->SetDocument(RecordedDocument(2));
    const std::string file = dir.File("saved.rpx");
    ui.ExpectSave(file);
    MenuKey(viewer, viewer->Form().File1, Qt::Key_F, Qt::Key_S);
    auto again = std::make_shared<TRpxRpxFile>();
    again->LoadFromFile(file);
    EXPECT_EQ(again->PageCount(), 2);
    EXPECT_EQ(again->Title, "Line report");
}

TEST_F(ViewerTest, StopAndClosingWhileGeneratingCallTheRunsAbortOnce)
{
    auto doc = RecordedDocument(2);
    // A progress below 100 puts the viewer in the generating state: Stop is enabled and the File
    // menu disabled.
    doc->Progress = 40;
    viewer->SetDocument(doc);
    auto& f = viewer->Form();
    EXPECT_TRUE(viewer->Generating());
    EXPECT_TRUE(f.Stop->isEnabled());
    EXPECT_FALSE(f.File1->menuAction()->isEnabled());
    EXPECT_TRUE(f.ToolBar->isEnabled());
    int aborts = 0;
    // An abort that throws has its message shown, and the viewer still leaves the generating
    // state; Stop is then disabled, so a second click does not call the abort again.
    viewer->OnAbort = [&](TRpxViewer&) {
        ++aborts;
        throw Exception("the run could not stop");
    };
    ui.ExpectMessage(mrOk, "the run could not stop");   // shown; the viewer goes on
    Click(f.Stop);
    EXPECT_EQ(aborts, 1);
    EXPECT_FALSE(viewer->Generating());
    EXPECT_FALSE(f.Stop->isEnabled());
    EXPECT_TRUE(f.File1->menuAction()->isEnabled());
    Click(f.Stop);
    EXPECT_EQ(aborts, 1);

    viewer->SetDocument(doc);
    viewer->OnAbort = [&](TRpxViewer&) { ++aborts; };
    doc->Progress = 100;
    viewer->UpdateStatus();   // the run finished: the viewer leaves the generating state
    EXPECT_FALSE(viewer->Generating());
    // Closing the window while it is generating calls the abort once more, bringing the count to
    // 2.
    viewer->SetGenerating(true);
    CloseBox(viewer);
    Settle();
    EXPECT_EQ(aborts, 2);
}

TEST_F(ViewerTest, ToolBarHintsShowNoAccelerator)
{
    for (auto* button : viewer->Form().ToolBar->findChildren<QToolButton*>()) {
        EXPECT_FALSE(button->toolTip().isEmpty()) << button->objectName().toStdString();
        // A tooltip must not show the '&' that marks an accelerator in the button's text.
        EXPECT_FALSE(button->toolTip().contains('&')) << button->toolTip().toStdString();
    }
}

TEST_F(ViewerTest, CtrlClickOnTheToolBarShowsTheVersion)
{
    ui.ExpectMessage(mrOk, "Rpx Reporter Version 1.20");
    auto* bar = viewer->Form().ToolBar;
    // The click goes near the right end of the bar, 5 pixels in, while holding Control.
    mwtest::ClickWith(bar, Qt::LeftButton, Qt::ControlModifier, QPoint(bar->width() - 5, bar->height() / 2));
}

TEST_F(ViewerTest, OutputsForTheScreenShowTheirReportInAViewer)
{
    // The fixture's viewer is closed first so the pointer can be set to the viewer the output
    // creates; TearDown then closes that one.
    viewer->close();
    Settle();
    // With this factory, output mode 2 opens a TRpxViewerLink whose viewer shows the report while
    // it is generated.
    RpxViewerFactory = NewRpxViewerLink;
    TRpxOutput out;
    out.SetOutputMode(2);
    out.Title = "Generated";
    out.BeginOutput();
    auto* link = dynamic_cast<TRpxViewerLink*>(out.Viewer.get());
    ASSERT_NE(link, nullptr);
    viewer = link->Viewer();
    ASSERT_TRUE(viewer);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(viewer->Generating());
    // The page being recorded is counted while the report is generated.
    out.Canvas().TextOut(96, 96, "First");
    viewer->UpdateStatus();
    // The page count includes the page still being recorded: one page after the first text and two
    // after AdvancePage.
    EXPECT_EQ(viewer->Form().PageNum->text(), "Page: 1/1");
    out.AdvancePage();
    out.Canvas().TextOut(96, 96, "Second");
    viewer->UpdateStatus();
    EXPECT_EQ(viewer->Form().PageNum->text(), "Page: 1/2");
    out.EndOutput();
    viewer->UpdateStatus();
    EXPECT_FALSE(viewer->Generating());
    EXPECT_EQ(viewer->windowTitle(), "Generated");
    EXPECT_EQ(viewer->Form().PageNum->text(), "Page: 1/2");
    // The factory is set back so later tests create no viewer of their own.
    RpxViewerFactory = nullptr;
}

TEST_F(ViewerTest, APageChangeSendsThatPagesSetupToThePrinter)
{
    TFakePrinters printers;
    TRpxOutput out;
    out.SetOutputMode(1);
    out.BeginOutput();
    out.Canvas().TextOut(96, 96, "Upright");
    // Each orientation is set before AdvancePage, and the test expects it on the page that
    // follows: page 2 sideways (2), page 3 upright (1).
    out.PrinterSetup->SetOrientation(2);
    out.AdvancePage();
    out.Canvas().TextOut(96, 96, "Sideways");
    out.PrinterSetup->SetOrientation(1);
    out.AdvancePage();
    out.Canvas().TextOut(96, 96, "Upright again");
    out.EndOutput();

    viewer->SetDocument(out.Document);
    const int orientations[] = {2, 1};
    for (int expected : orientations) {
        Click(viewer->Form().NextPage);
        // Going to a page sets the printer and the preview's setup to that page's orientation.
        EXPECT_EQ(printers.Current().Current.Orientation, expected);
        EXPECT_EQ(viewer->ActivePreview()->GetPrinterSetup().Orientation, expected);
    }
}

TEST_F(ViewerTest, PrinterSetupRunsThePrintDialogFromTheMenuAndThePrintDialog)
{
    viewer->SetDocument(RecordedDocument(1));
    // The Print Setup menu item runs the print dialog once (scripted true); the Setup button in
    // the print dialog runs it again (scripted false), after which the print dialog is still up
    // and is cancelled.
    ui.ExpectPrint(true);
    MenuKey(viewer, viewer->Form().File1, Qt::Key_F, Qt::Key_U);   // "Print Set&up"
    ui.ExpectPrint(false);
    TModalScope answer([&](QDialog& d) {
        mwtest::Click(d.findChild<QPushButton*>("btnSetup"));
        EXPECT_TRUE(d.isVisible());   // back at the print dialog
        mwtest::Click(d.findChild<QPushButton*>("btnCancel"));
        return d.result();
    });
    Click(viewer->Form().sendprinter);
    EXPECT_EQ(answer.Asked, 1);
}

TEST_F(ViewerTest, DividerDragSizesTheRightPreviewAndSynchronizedZoomFollows)
{
    viewer->SetDocument(RecordedDocument(2));
    auto& f = viewer->Form();
    MenuKey(viewer, f.Options1, Qt::Key_O, Qt::Key_P);   // "Two &Pages"
    Settle();
    ASSERT_TRUE(f.Divider->isVisible());
    auto* area = f.PreviewArea;
    const int target = 300;
    const QPoint end(target, 10);   // in the preview area
    // Pressing the divider shows the position marker; the pointer moves first to the halfway point
    // and then to the end, and the marker must follow it to x = 300.
    Press(f.Divider);
    EXPECT_TRUE(f.CursorPosition->isVisible());
    MoveTo(area, (area->mapFromGlobal(f.Divider->mapToGlobal(f.Divider->rect().center())) + end) / 2);
    MoveTo(area, end);
    EXPECT_EQ(f.CursorPosition->x(), target) << "the marker did not follow the pointer";
    Release(area, end);
    Settle();
    EXPECT_FALSE(f.CursorPosition->isVisible());
    // Releasing hides the marker and gives the right preview the part of the area to the right of
    // the drop point.
    EXPECT_EQ(viewer->RightPreview()->width(), area->width() - target);

    MenuKey(viewer, f.Options1, Qt::Key_O, Qt::Key_S);   // "&Synchronized"
    ASSERT_TRUE(f.Synchronized->isChecked());
    FocusZoomBox(f.ZoomValues);
    // From 100 % one Down moves to 75 %, and with Synchronized on both previews take it.
    mwtest::PressKey(Qt::Key_Down);   // 75 %
    EXPECT_EQ(viewer->LeftPreview()->Zoom(), 75);
    EXPECT_EQ(viewer->RightPreview()->Zoom(), 75);
}

TEST_F(ViewerTest, AModalViewerReturnsWhenClosed)
{
    // The click is posted to the event loop so it runs while RpxShowViewerModal waits; that call
    // returns only after the viewer has closed.
    QTimer::singleShot(0, viewer, [this] { Click(viewer->Form().btnClose); });
    RpxShowViewerModal(*viewer);
    Settle();
    EXPECT_TRUE(viewer.isNull());
}

TEST_F(ViewerTest, SynchronizedPreviewsScrollTogether)
{
    viewer->SetDocument(RecordedDocument(2));
    auto& f = viewer->Form();
    MenuKey(viewer, f.Options1, Qt::Key_O, Qt::Key_P);   // "Two &Pages"
    MenuKey(viewer, f.Options1, Qt::Key_O, Qt::Key_S);   // "&Synchronized"
    ASSERT_TRUE(f.Synchronized->isChecked());
    FocusZoomBox(f.ZoomValues);
    // The Up keys move towards the top of the zoom list, where the larger zooms are, so the page
    // overflows and both previews get a vertical scroll range.
    for (int i = 0; i < 4; ++i) mwtest::PressKey(Qt::Key_Up);   // larger than the window
    Settle();
    QScrollBar* left = viewer->LeftPreview()->verticalScrollBar();
    QScrollBar* right = viewer->RightPreview()->verticalScrollBar();
    ASSERT_GT(left->maximum(), 0);
    ASSERT_GT(right->maximum(), 0);
    // A click in the left bar's trough, below its handle, moves it a page; the right one follows.
    auto pageDown = [&] { mwtest::Click(left, QPoint(left->width() / 2, left->height() - left->width() - 3)); };
    pageDown();
    ASSERT_GT(left->value(), 0);
    EXPECT_EQ(right->value(), left->value());

    MenuKey(viewer, f.Options1, Qt::Key_O, Qt::Key_S);   // off again
    ASSERT_FALSE(f.Synchronized->isChecked());
    const int before = right->value();
    pageDown();
    EXPECT_GT(left->value(), before);
    // With Synchronized off, the right bar stays where it was while the left one moves.
    EXPECT_EQ(right->value(), before);
}
