// The start of Mastwise: its first painted main window does not wait for the print system,
// which the report engine loads when it first asks for the printers, nor for the controls of
// the start-up windows that wait to be shown.
#include "ModalScript.h"
#include "gif/picture/GIFImg.h"
#include "gif/picture/GIFPainter.h"
#include "planner/ui/AzPtrns.h"
#include "planner/ui/LOM.h"
#include "planner/ui/Main.h"
#include "planner/ui/StartUp.h"
#include "planner/ui/MainState.h"
#include "planner/ui/Sysinfo.h"
#include "planner/ui/frmPrinterOption.h"
#include "planner/ui/unit10.h"
#include "planner/ui/unit8.h"
#include "planner/ui/unit11.h"
#include "planner/ui/unit12.h"
#include "platform/streaming/ComponentStream.h"
#include "platform/printing/Printers.h"
#include "platform/printing/QtPrinters.h"
#include "report/core/RpxPrinterBackend.h"
#include "support/PopplerTools.h"
#include "support/TestFiles.h"
#include "support/UserInput.h"
#include "support/WaitFor.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <gtest/gtest.h>

namespace {

// A shared object of Qt's print support plugins is in this process's memory map.
bool PrintPluginMapped()
{
    QFile maps("/proc/self/maps");
    if (!maps.open(QIODevice::ReadOnly)) return false;
    return maps.readAll().contains("/printsupport/");
}

struct TPaintSeen : QObject {
    bool seen = false;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) seen = true;
        return false;
    }
};

}  // namespace

TEST(StartUp, ThePrintSystemLoadsWhenTheReportEngineFirstAsksForPrinters)
{
    const QDir plugins(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/printsupport");
    if (plugins.entryList({"*.so"}, QDir::Files).isEmpty()) GTEST_SKIP() << "no print support plugin installed";
    ASSERT_FALSE(PrintPluginMapped());  // this test runs in a process of its own

    auto vantrel = StartMastwise();
    // The report engine's stream classes are registered by the start itself, before any
    // report window reads its definition.
    for (const char* name : {"TDaxReport", "TDaxGrouppage", "TDaxBand", "TDaxTextLabel", "TDaxLevel", "TDaxTotalvar"})
        EXPECT_TRUE(StreamClassRegistered(name)) << name;
    // So is the GIF picture, for the file extension and the "GIF Image" clipboard format.
    EXPECT_NE(dynamic_cast<GIFImg::TGIFImage*>(TPicture::CreateGraphic("GIF").get()), nullptr);
    EXPECT_NE(dynamic_cast<GIFImg::TGIFImage*>(CreateGraphicForClipboardFormat(RegisterClipboardFormat("GIF Image")).get()),
              nullptr);
    // An animation's painter that fails on its own thread reports to the application's
    // exception handler, which the start joins to the GIF library.
    {
        TBitmap white(2, 2, pf24bit);
        auto picture = std::make_unique<GIFImg::TGIFImage>();
        picture->Add(white);
        picture->Add(white);  // two frames: the picture is played on a thread of its own
        picture->OnPaintFrame = [](GIFImg::TGIFObject*) { throw Exception("frame refused"); };
        std::vector<std::string> raised;
        Application->OnException = [&](QObject*, std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const Exception& x) {
                raised.push_back(x.Message());
            }
        };
        TBitmap target(2, 2, pf24bit);
        GIFImg::TGIFPainter* painter = nullptr;
        using GIFImg::PaintOption;
        picture->Paint(painter, target.Canvas(),
                       PaintOption(GIFImg::doAsync) | PaintOption(GIFImg::doAnimate) | PaintOption(GIFImg::doLoop),
                       Rect(0, 0, 2, 2))
            ->Start();
        EXPECT_TRUE(mwtest::WaitFor([&] { return !raised.empty(); }, "the painter's failure at the application"));
        Application->OnException = nullptr;
        EXPECT_EQ(raised, std::vector<std::string>{"frame refused"});
        EXPECT_EQ(painter, nullptr);
    }

    TPaintSeen paint;
    FrmMain->installEventFilter(&paint);
    FrmMain->show();
    ASSERT_TRUE(mwtest::WaitFor([&] { return paint.seen; }, "the main window's first paint"));
    ASSERT_TRUE(mwtest::ServeQueued());
    EXPECT_FALSE(PrintPluginMapped());

    PrinterCount();  // what a report's page setup asks first
    EXPECT_TRUE(PrintPluginMapped());

    FrmMain->removeEventFilter(&paint);
    vantrel.reset();
    Application->DestroyForms();
}

// The windows the start makes and never shows (the site dialog, the list of materials), the
// comparison window, the demonstration, playback-speed, printer-option and exhibit-identifier
// dialogs, shown only when asked for, and the main window's tutorial are there from the start
// without controls; the comparison window opens from the main window with all of its
// controls, the second time too, and so do the dialog of one's own demonstrations from the
// Demos menu and the playback speed from the Settings menu, its bar at the speed the program
// started with. (The printer-option and exhibit-identifier dialogs are opened by a print from
// the started program in test_DesignByInput.)
TEST(StartUp, WindowsThatWaitToBeShownMakeTheirControlsWhenFirstShown)
{
    auto vantrel = StartMastwise();
    FrmMain->show();
    ASSERT_TRUE(mwtest::ServeQueued());
    {
        // The PDF files it prints name it as their creator.
        mwtest::TempDir dir;
        const std::string file = dir.File("creator.pdf");
        TPdfPrinter pdf(file);
        pdf.BeginDoc();
        pdf.Canvas().TextOut(100, 100, "Start");
        pdf.EndDoc();
        const std::string info = mwtest::RunCommand("pdfinfo " + mwtest::Quoted(file) + " 2>/dev/null");
        EXPECT_NE(info.find("Creator:         Mastwise\n"), std::string::npos) << info;
    }
    for (TForm* waiting : {static_cast<TForm*>(frmSysInfo), static_cast<TForm*>(frmLOM), static_cast<TForm*>(AzPats),
                           static_cast<TForm*>(frmMyDemos), static_cast<TForm*>(frmStopDemo),
                           static_cast<TForm*>(frmPlaySpeed), static_cast<TForm*>(PrinterOption),
                           static_cast<TForm*>(frm8)}) {
        ASSERT_NE(waiting, nullptr);
        EXPECT_TRUE(waiting->findChildren<QWidget*>().isEmpty()) << typeid(*waiting).name();
    }
    EXPECT_TRUE(FrmMain->Panel3->findChildren<QWidget*>().isEmpty());  // the tutorial, behind the showcase
    {
        bool shown = false;
        WhenModal<TfrmMyDemos>([&](TfrmMyDemos& f) {
            shown = true;
            EXPECT_EQ(&f, frmMyDemos);
            if (!f.BitBtn1) {
                ADD_FAILURE() << "shown without its controls";
                f.Close();
                return;
            }
            mwtest::Click(f.BitBtn1);  // Cancel
        });
        mwtest::PressKey(Qt::Key_D, Qt::AltModifier);  // Demos
        mwtest::PressKey(Qt::Key_Up);                   // wraps round to its last item, "My own demos..."
        mwtest::PressKey(Qt::Key_Return);
        EXPECT_TRUE(shown);
        EXPECT_FALSE(frmMyDemos->isVisible());
    }
    {
        const int startSpeed = MacroPlaySpeed;
        bool shown = false;
        WhenModal<TfrmPlaySpeed>([&](TfrmPlaySpeed& f) {
            shown = true;
            EXPECT_EQ(&f, frmPlaySpeed);
            if (!f.TrackBar1 || !f.BitBtn1) {
                ADD_FAILURE() << "shown without its controls";
                f.Close();
                return;
            }
            EXPECT_EQ(f.TrackBar1->Position(), startSpeed);
            mwtest::Click(f.BitBtn1);
        });
        mwtest::ChooseMenu(FrmMain->MainMenu1, FrmMain->Settings1, FrmMain->PlaybackSpeed1);
        EXPECT_TRUE(shown);
        EXPECT_EQ(MacroPlaySpeed, startSpeed);
        EXPECT_FALSE(frmPlaySpeed->isVisible());
    }
    for (int run = 0; run < 2; ++run) {
        bool shown = false;
        WhenModal<TAzPats>([&](TAzPats& f) {
            shown = true;
            EXPECT_EQ(&f, AzPats);
            if (!f.AzPatList || !f.Button2) {
                ADD_FAILURE() << "shown without its controls";
                f.Close();
                return;
            }
            EXPECT_GT(f.AzPatList->count(), 0);
            EXPECT_EQ(f.RadioGroup3->ItemIndex(), 2);   // UHF H-Pol, where every showing starts
            EXPECT_FALSE(f.windowTitle().isEmpty());
            mwtest::Click(f.Button2);
        });
        mwtest::Click(FrmMain->sbForm2);
        EXPECT_TRUE(shown) << "run " << run;
        EXPECT_FALSE(AzPats->isVisible());
    }
    EXPECT_TRUE(frmLOM->findChildren<QWidget*>().isEmpty());
    vantrel.reset();
    Application->DestroyForms();
}

// The start installs the system printer as the program's printer, the one the exhibits print
// on (made when first asked for). Last in this file: it loads the print system.
TEST(StartUp, TheExhibitsPrintOnTheSystemPrinter)
{
    auto vantrel = StartMastwise();
    ASSERT_TRUE(PrinterInstalled());
    EXPECT_NE(dynamic_cast<TQtPrinter*>(&Printer()), nullptr);
    vantrel.reset();
    Application->DestroyForms();
}
