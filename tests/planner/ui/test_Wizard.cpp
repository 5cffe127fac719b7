/*
 * Exercises the design wizard: its page range and buttons, its Finish and Cancel results, the
 * Ctrl+J power-split message, its print button and save-to-disk path, and the road from the main
 * window's New button through the site dialog into the wizard. A wizard is made by
 * MakeDesignWizard after the page range is put into WizardFirstPage and WizardLastPage. It is then
 * either run with ShowModal and driven by a WhenModal handler, or shown plainly for direct clicks.
 * Project objects and the main, wizard and title-block state are reset before each test, and the
 * wizard state again after, because these globals outlive any one wizard.
 */
#include "ModalScript.h"
#include "WizardAtPage.h"
#include "platform/runtime/StrTable.h"
#include "platform/runtime/SysUtils.h"
#include "support/ScriptedUi.h"
#include "planner/engine/ProjLib.h"
#include "planner/engine/TitleBlock.h"
#include "planner/ui/Main.h"
#include "planner/ui/MainState.h"
#include "planner/ui/Sysinfo.h"
#include "planner/ui/Wizard.h"
#include "planner/ui/unit1.h"
#include "planner/ui/unit2.h"
#include "planner/ui/unit3.h"
#include "support/UserInput.h"

#include <QImage>
#include <QTest>
#include <QSet>
#include <QPointer>
#include <QTemporaryDir>

namespace {

// Same question as the site dialog's, because the wizard's Cancel asks it too.
const char* const kCancelQuestion = "You are about to cancel a new system design. Are you sure?";

class Wizard : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateProjectObjects();
        ResetMainState();
        ResetWizardState();
        ResetTitleBlockState();
    }
    void TearDown() override
    {
        ResetWizardState();
    }

    // MakeDesignWizard takes no range, so the range goes in through the two globals first.
    std::unique_ptr<TfrmWizard> Make(int first, int last)
    {
        WizardFirstPage = first;
        WizardLastPage = last;
        return MakeDesignWizard();
    }
    // On the screen, for clicks (a wizard shown modally is made with Make).
    std::unique_ptr<TfrmWizard> MakeShown(int first, int last)
    {
        auto w = Make(first, last);
        w->show();
        // Waiting until the window is exposed lets the clicks reach widgets that are really on
        // screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }

    ScriptedUi scripted;
    TScriptedUiServices& ui = scripted.services;
};

// The main window linked to the real site dialog and wizard, as the program links them.
class DesignRoad : public Wizard {
protected:
    void SetUp() override
    {
        Wizard::SetUp();
        frm = std::make_unique<TFrmMain>();
        TMainWindowLinks links;
        // The main window makes its site dialog and wizard through these two makers, and here they
        // are the real ones.
        links.CreateSysInfo = [] { return std::unique_ptr<TForm>(CreateFormOnce<TfrmSysInfo>()); };
        links.CreateWizard = CreateDesignWizard;
        frm->Link(links);
        frm->show();
    }
    void TearDown() override
    {
        frm.reset();
        Wizard::TearDown();
    }
    // Stands for the design steps as a whole: the first and last step buttons and their labels
    // must all be enabled.
    bool StepsEnabled() const
    {
        return frm->sb1->isEnabled() && frm->sb5->isEnabled() && frm->lbl1->isEnabled() && frm->lbl5->isEnabled();
    }

    std::unique_ptr<TFrmMain> frm;
};

}  // namespace

TEST_F(Wizard, NavigatesThePageRange)
{
    // Each step clicks Next or Back, then checks the page reached, the Next caption and whether
    // Back is enabled.
    struct Step {
        enum { Next, Back } act;
        int page;
        const char* next;
        bool back;
    };
    struct Case {
        const char* what;
        int first, last;
        const char* startNext;
        bool startBack;
        std::vector<Step> steps;
    };
    // Within a range, Next reads "&Finish" only on the last page and Back is disabled only on the
    // first. A range of one page starts on "&Finish" with Back disabled.
    const Case cases[] = {
        {"new design", 1, 5, "&Next", false,
         {{Step::Next, 2, "&Next", true},
          {Step::Next, 3, "&Next", true},
          {Step::Back, 2, "&Next", true},
          {Step::Back, 1, "&Next", false},
          {Step::Next, 2, "&Next", true},
          {Step::Next, 3, "&Next", true},
          {Step::Next, 4, "&Next", true},
          {Step::Next, 5, "&Finish", true},
          {Step::Back, 4, "&Next", true},  // the caption comes back before moving
          {Step::Next, 5, "&Finish", true}}},
        {"one step", 3, 3, "&Finish", false, {}},
        {"line utility", 4, 4, "&Finish", false, {}},
        {"page 1 alone", 1, 1, "&Finish", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = MakeShown(c.first, c.last);
        EXPECT_EQ(w->Caption(), "Mastwise");
        EXPECT_EQ(w->nb->GetPageIndex(), c.first);
        EXPECT_EQ(w->BitBtnNext->Caption(), c.startNext);
        EXPECT_EQ(w->BitBtnBack->isEnabled(), c.startBack);
        for (const Step& s : c.steps) {
            SCOPED_TRACE(s.page);
            mwtest::Click((s.act == Step::Next ? w->BitBtnNext : w->BitBtnBack));
            EXPECT_EQ(w->nb->GetPageIndex(), s.page);
            EXPECT_EQ(w->BitBtnNext->Caption(), s.next);
            EXPECT_EQ(w->BitBtnBack->isEnabled(), s.back);
        }
    }
}

TEST_F(Wizard, PageOneIsMadeOnceAndKeptWhileTheWizardRuns)
{
    // Later checks compare against this pointer to show that a revisit reuses page 1's form
    // instead of making a new one.
    auto w = MakeShown(1, 5);
    auto* page1 = dynamic_cast<Tfrm1*>(w->nb->GetPageForm(1));
    ASSERT_NE(page1, nullptr);
    EXPECT_TRUE(page1->AutoNBPanel->isVisibleTo(w.get()));
    EXPECT_EQ(page1->AutoNBPanel->parentWidget(), w->nb->PageObject(1));
    EXPECT_EQ(page1->USTV->Items().Count(), 68);
    EXPECT_TRUE(Page1Visited);

    mwtest::Click(w->BitBtnNext);
    Sys().Family = 2;  // what a later page might change; page 1 reloads it on arrival
    Sys().SetChannel(9);
    mwtest::Click(w->BitBtnBack);
    EXPECT_EQ(w->nb->GetPageForm(1), page1);
    // Channel 9 shows as index 7: the list's index is the channel less 2, as PickItem(channel - 2)
    // in GrabsShowWholeWindows also counts.
    EXPECT_EQ(page1->USTV->ItemIndex(), 7);
    EXPECT_TRUE(page1->RadioButton3->Checked());
    EXPECT_EQ(page1->USTV->Items().Count(), 68) << "a revisit fills the list anew, it does not add to it";

    // Every wizard page now names a class; a caption that names none, in a notebook of its
    // own, gives a page that stays empty.
    TForm host;
    auto* nb = new TAutoNotebook(&host);
    auto* page = new QWidget;
    // The notebook finds a page's form class by the page's window title, and this title names no
    // registered class.
    page->setWindowTitle("TFrmNoSuchPage");
    nb->addWidget(page);
    nb->Loaded();
    nb->ActivatePage(0);   // a notebook of its own, outside any window a user reaches
    EXPECT_EQ(nb->GetPageIndex(), 0);
    // No form is made and nothing is put on the page, yet the page still activates.
    EXPECT_EQ(nb->GetPageForm(0), nullptr);
    EXPECT_TRUE(page->children().isEmpty());
}

TEST_F(Wizard, FinishAndCancelGiveTheModalResult)
{
    enum Act { Finish, CancelYes, CancelNoThenFinish, CloseBox };
    struct Case {
        const char* what;
        Act act;
        int result;
        bool cancelled;
    };
    const Case cases[] = {
        {"finish", Finish, mrOk, false},
        {"cancel, yes", CancelYes, mrCancel, true},
        {"cancel, no, then finish", CancelNoThenFinish, mrOk, false},
        {"close box asks nothing", CloseBox, mrCancel, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A one-page range, so Next is Finish at once.
        auto w = Make(3, 3);
        if (c.act == CancelYes) ui.ExpectMessage(mrYes, kCancelQuestion);
        if (c.act == CancelNoThenFinish) ui.ExpectMessage(mrNo, kCancelQuestion);
        // Boxes already recorded are not counted, so only a box raised by this case is checked
        // below.
        const std::size_t shownBefore = ui.Shown().size();
        WhenModal<TfrmWizard>([&c](TfrmWizard& f) {
            switch (c.act) {
            case Finish: mwtest::Click(f.BitBtnNext); break;
            case CancelYes: mwtest::Click(f.BitBtnCancel); break;
            case CancelNoThenFinish:
                mwtest::Click(f.BitBtnCancel);
                EXPECT_EQ(f.nb->GetPageIndex(), 3) << "No keeps the wizard on its page";
                // Posted, so Finish is clicked after the Cancel click's No has been handled and
                // the wizard is back in its modal loop.
                QTimer::singleShot(0, &f, [&f] {
                    EXPECT_TRUE(f.isVisible());
                    mwtest::Click(f.BitBtnNext);
                });
                break;
            case CloseBox: mwtest::CloseBox(&f); break;
            }
        });
        EXPECT_EQ(w->ShowModal(), c.result);
        if (ui.Shown().size() > shownBefore) {
            const auto& box = ui.Shown().back();
            EXPECT_EQ(box.Caption, "Confirm");
            EXPECT_EQ(box.Type, TMsgDlgType::mtConfirmation);
            // The confirmation offers exactly Yes and No.
            EXPECT_EQ(box.Buttons, static_cast<TMsgDlgButtons>(mbYes | mbNo));
        }
    }
}

TEST_F(Wizard, CtrlJShowsThePowerSplit)
{
    struct Case {
        float hsplit;
        Qt::KeyboardModifiers mods;
        Qt::Key key;
        const char* horizontal;  // nullptr: no message
        const char* vertical;
    };
    // The split is the horizontal fraction and the vertical part is the rest, both shown as
    // percents with up to two decimals: 2/3 gives 66.67 and 33.33, and 1.0 gives 100 and 0. Shift
    // held with Ctrl still shows the box; J without Ctrl, or Ctrl with another key, shows nothing.
    const Case cases[] = {
        {1.0f, Qt::ControlModifier, Qt::Key_J, "100", "0"},
        {0.5f, Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_J, "50", "50"},
        {2.0f / 3.0f, Qt::ControlModifier, Qt::Key_J, "66.67", "33.33"},
        {1.0f, Qt::NoModifier, Qt::Key_J, nullptr, nullptr},
        {1.0f, Qt::ControlModifier, Qt::Key_K, nullptr, nullptr},
    };
    auto w = MakeShown(1, 5);
    auto* page1 = dynamic_cast<Tfrm1*>(w->nb->GetPageForm(1));
    ASSERT_NE(page1, nullptr);
    // The keys go to a control inside the page (the one a click put the focus in): the form
    // sees them first.
    mwtest::Click(page1->USTV);
    // Clicking the list can open its drop-down, and Escape closes it so the keys reach the list
    // itself.
    if (QApplication::activePopupWidget()) mwtest::PressKey(Qt::Key_Escape);   // the list it opened
    ASSERT_TRUE(page1->USTV->hasFocus());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.hsplit) + " " + std::to_string(c.key));
        Ant().SetPowerSplit(c.hsplit);
        const std::size_t before = ui.Shown().size();
        // The box is answered with OK; only its text is checked.
        if (c.horizontal) ui.ExpectMessage(IDOK, "power split");
        mwtest::PressKey(c.key, c.mods);
        if (!c.horizontal) {
            EXPECT_EQ(ui.Shown().size(), before);
            continue;
        }
        ASSERT_EQ(ui.Shown().size(), before + 1);
        // Lines end in \r\n, and each value is followed by a percent sign.
        EXPECT_EQ(ui.Shown().back().Text, std::string("The antenna's internal power split is as follows:\r\n\r\n"
                                                      "  Horizontal = ") +
                                              c.horizontal + "%\r\n  Vertical = " + c.vertical + "%\r\n");
    }
}

TEST_F(Wizard, PrintCommandWaitsForTheExhibits)
{
    // A range of eight pages, walked one Next at a time.
    auto w = MakeShown(1, 8);
    for (int page = 1; page <= 8; ++page) {
        SCOPED_TRACE(page);
        if (page > 1) mwtest::Click(w->BitBtnNext);
        ASSERT_EQ(w->nb->GetPageIndex(), page);
        // Pages 6 and 7 have captions that no form class is registered under, so they have no form
        // but can still be navigated.
        if (page == 6 || page == 7) {
            EXPECT_EQ(w->nb->GetPageForm(page), nullptr) << "no class is registered under its caption";
        }
        // The print button shows only on pages 2, 3, 5 and 8, yet it stays disabled on all eight
        // pages while no exhibit printers are given.
        const bool printable = page == 2 || page == 3 || page == 5 || page == 8;
        EXPECT_EQ(w->btnPrint->isVisibleTo(w.get()), printable);
        EXPECT_FALSE(w->btnPrint->isEnabled());
    }
    WizardExhibits.PrintPatternExhibit = [](bool) {};
    WizardExhibits.PrintSystemExhibit = [] {};
    // UpdatePrintButton re-reads the exhibit printers, which are now given, and enables the
    // button.
    w->UpdatePrintButton();
    EXPECT_TRUE(w->btnPrint->isEnabled());
}

TEST_F(Wizard, PrintToDiskWritesTheChosenFileAndRemembersItsFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Ends with a trailing delimiter, so the folders compare the way the code stores them, ending
    // in a slash.
    const std::string root = IncludeTrailingPathDelimiter(dir.path().toStdString());
    std::vector<std::pair<bool, std::string>> written;  // azimuth, file
    // The hook records which pattern was printed and the PatternFileName at that moment, which is
    // the file the save dialog returned.
    WizardExhibits.PrintPatternExhibit = [&](bool azimuth) { written.emplace_back(azimuth, PatternFileName); };
    WizardExhibits.PrintSystemExhibit = [] {};
    struct Case {
        const char* what;
        bool azimuth;
        std::string chosen;  // empty: the user cancels
        std::string folderAfter;
    };
    // Both remembered folders are reset to start before each case, so the dialog's initial folder
    // and an unchanged folder can both be checked.
    const std::string start = root + "start/";
    // A saved file's folder, with a trailing slash, becomes the remembered one, even when the
    // folder name has a dot in it. A name without an extension gets .PAT, and a cancel leaves the
    // folder at start.
    const Case cases[] = {
        {"azimuth", true, root + "x/pat1.pat", root + "x/"},
        {"elevation", false, root + "y/elev.dat", root + "y/"},
        {"a dot in the folder", true, root + "a.b/p.pat", root + "a.b/"},
        {"a name of three dots", false, root + "q/p.v2.txt", root + "q/"},
        {"no extension", true, root + "z/noext", root + "z/"},
        {"cancel", true, "", start},
    };
    auto w = MakeShown(2, 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The azimuth pattern is saved from page 2, the elevation pattern from page 3, with
        // the page's print choice on the disk.
        const int page = c.azimuth ? 2 : 3;
        // The range is 2 to 3, so one Back or Next moves between the azimuth and elevation pages.
        if (w->nb->GetPageIndex() != page) mwtest::Click(c.azimuth ? w->BitBtnBack : w->BitBtnNext);
        ASSERT_EQ(w->nb->GetPageIndex(), page);
        TRadioGroup* choice = c.azimuth ? dynamic_cast<Tfrm2*>(w->nb->GetPageForm(2))->RadioGroup2
                                        : dynamic_cast<Tfrm3*>(w->nb->GetPageForm(3))->RadioGroup3;
        // The choice's third item sends the exhibit to disk, which sets PrintOption to 2.
        mwtest::ClickButton(choice, QString::fromStdString(choice->Items()[2]));
        ASSERT_EQ(PrintOption, 2);
        ASSERT_NE(SelectedAzimuthId, 0);
        // The first six characters of the chosen azimuth pattern's string are what the save dialog
        // offers as the file name.
        const std::string azimuthType = LoadStr(SelectedAzimuthId).substr(0, 6);
        AzimuthSaveFolder = ElevationSaveFolder = start;
        written.clear();
        // The save dialog opened by the print button takes the queued answer: a path, or a cancel.
        if (c.chosen.empty())
            ui.ExpectSaveCancel();
        else
            ui.ExpectSave(c.chosen);
        mwtest::Click(w->btnPrint);

        const auto& shown = ui.Shown().back();
        EXPECT_EQ(shown.InitialDir, start);
        EXPECT_EQ(shown.Filter,
                  "Pattern files (*.pat)|*.PAT|Data files (*.dat)|*.DAT|Text files (*.txt)|*.TXT|All files (*.*)|*.*");
        EXPECT_EQ(shown.DefaultExt, "PAT");
        EXPECT_EQ(shown.FileName, c.azimuth ? azimuthType : Ant().HElName) << "the pattern type is offered as the name";
        const std::string& folder = c.azimuth ? AzimuthSaveFolder : ElevationSaveFolder;
        const std::string& other = c.azimuth ? ElevationSaveFolder : AzimuthSaveFolder;
        // Only the folder of the pattern just saved moves; the other stays at start.
        EXPECT_EQ(folder, c.folderAfter);
        EXPECT_EQ(other, start);
        if (c.chosen.empty()) {
            EXPECT_TRUE(written.empty());
            continue;
        }
        // A file chosen without an extension is written with the default extension added: z/noext
        // becomes z/noext.PAT.
        const std::string file = c.chosen == root + "z/noext" ? c.chosen + ".PAT" : c.chosen;
        ASSERT_EQ(written.size(), 1u);
        EXPECT_EQ(written[0].first, c.azimuth);
        EXPECT_EQ(written[0].second, file);
    }
}

TEST_F(Wizard, PrintingAPatternAsksForThePrinter)
{
    std::vector<bool> printed;
    WizardExhibits.PrintPatternExhibit = [&](bool azimuth) { printed.push_back(azimuth); };
    WizardExhibits.PrintSystemExhibit = [] {};
    auto w = MakeShown(3, 3);
    // A PrintOption of 1 sends the exhibit to the printer, so the print dialog is asked first.
    // Refused, nothing prints; accepted, the elevation pattern of page 3 prints.
    PrintOption = 1;
    ui.ExpectPrint(false);
    mwtest::Click(w->btnPrint);
    EXPECT_TRUE(printed.empty());
    ui.ExpectPrint(true);
    mwtest::Click(w->btnPrint);
    EXPECT_EQ(printed, std::vector<bool>{false});
}

// --- The road of a new design --------------------------------------------------------------

TEST_F(DesignRoad, NewDesignThroughTheSiteDialogAndTheWizard)
{
    struct Case {
        const char* what;
        bool siteOk;
        bool finish;  // else the wizard is cancelled
        bool enabled;
    };
    // Finishing leaves the design steps enabled, cancelling the wizard disables them, and
    // cancelling the site dialog leaves them as they were set before.
    const Case cases[] = {
        {"finished", true, true, true},
        {"wizard cancelled", true, false, false},
        {"site dialog cancelled: the steps as they were", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Enabled before each case, so a disable by the wizard's Cancel can be seen.
        frm->EnableDesignSteps(true);
        CompanyName = AuthorName = "old";
        bool wizardSeen = false;
        // Each cancel is confirmed with Yes, and the queued answer goes to whichever dialog's
        // Cancel asks.
        if (!c.siteOk) ui.ExpectMessage(mrYes, kCancelQuestion);
        if (c.siteOk && !c.finish) ui.ExpectMessage(mrYes, kCancelQuestion);
        WhenModal<TfrmSysInfo>([&](TfrmSysInfo& site) {
            mwtest::TypeInto(site.CoName, "Belvor Broadcast Engineering");
            mwtest::TypeInto(site.edAuthor, "A. Planner");
            if (!c.siteOk) {
                mwtest::Click(site.BitBtn2);
                return;
            }
            mwtest::Click(site.BitBtn1);
            // Armed inside the site dialog's handler, after Next, so it is waiting for the wizard
            // that follows the site dialog.
            WhenModal<TfrmWizard>([&](TfrmWizard& w) {
                wizardSeen = true;
                EXPECT_EQ(w.nb->GetPageIndex(), 1);
                EXPECT_NE(dynamic_cast<Tfrm1*>(w.nb->GetPageForm(1)), nullptr);
                EXPECT_FALSE(w.BitBtnBack->isEnabled());
                if (!c.finish) {
                    mwtest::Click(w.BitBtnCancel);
                    return;
                }
                // Four Nexts from page 1 reach page 5, the last page of a new design's range.
                for (int i = 0; i < 4; ++i) mwtest::Click(w.BitBtnNext);
                EXPECT_EQ(w.BitBtnNext->Caption(), "&Finish");
                mwtest::Click(w.BitBtnNext);
            });
        });
        mwtest::Click(frm->sbNew);
        EXPECT_EQ(wizardSeen, c.siteOk);
        EXPECT_EQ(StepsEnabled(), c.enabled);
        // Cut at 20; a site dialog cancelled stores nothing.
        EXPECT_EQ(CompanyName, c.siteOk ? "Belvor Broadcast Eng" : "old");
        EXPECT_EQ(AuthorName, c.siteOk ? "A. Planner" : "old");
    }
}

TEST_F(DesignRoad, AStepButtonRunsItsPageAloneAndChangesNoSteps)
{
    struct Case {
        const char* what;
        TSpeedButton* button;
        int page;
        bool steps;  // the design steps before and after
        bool lineUtility;
    };
    // Each step button opens a one-page wizard on its own page, and only page 1's run makes page
    // 1's form. The line utility runs even with the steps disabled.
    const Case cases[] = {
        {"step 1", frm->sb1, 1, true, false},
        {"step 3", frm->sb3, 3, true, false},
        {"step 5", frm->sb5, 5, true, false},
        {"line utility", frm->sbForm4, 4, true, true},
        {"line utility, no design yet", frm->sbForm4, 4, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        frm->EnableDesignSteps(c.steps);
        bool seen = false;
        WhenModal<TfrmWizard>([&](TfrmWizard& w) {
            seen = true;
            // LineUtilityMode is on only for the line utility, and only while its wizard runs.
            EXPECT_EQ(LineUtilityMode, c.lineUtility);
            EXPECT_EQ(w.nb->GetPageIndex(), c.page);
            EXPECT_FALSE(w.BitBtnBack->isEnabled());
            EXPECT_EQ(w.BitBtnNext->Caption(), "&Finish");
            EXPECT_EQ(w.nb->GetPageForm(1) != nullptr, c.page == 1);
            mwtest::Click(w.BitBtnNext);
        });
        mwtest::Click(c.button);
        EXPECT_TRUE(seen);
        EXPECT_FALSE(LineUtilityMode) << "the line utility's mode lasts while it runs";
        // The step buttons leave the steps as they were, enabled or not.
        EXPECT_EQ(StepsEnabled(), c.steps);
    }
}

TEST_F(Wizard, GrabsShowWholeWindows)
{
    // MW_KEEP_GRAB names a folder where each grab is saved as a PNG; when it is unset, nothing is
    // saved.
    const QByteArray keep = qgetenv("MW_KEEP_GRAB");
    auto check = [&keep](QWidget& w, const char* name) {
        SCOPED_TRACE(name);
        const QImage img = w.grab().toImage();
        EXPECT_EQ(img.size(), w.size());
        QSet<QRgb> colours;
        // Every second pixel is sampled in each direction, and more than 40 distinct colours is
        // taken to mean a painted window.
        for (int y = 0; y < img.height(); y += 2)
            for (int x = 0; x < img.width(); x += 2) colours.insert(img.pixel(x, y));
        EXPECT_GT(colours.size(), 40) << "the window looks empty";
        if (!keep.isEmpty()) img.save(QString::fromLocal8Bit(keep) + "/" + name + ".png");
    };
    TfrmSysInfo site;
    site.show();
    mwtest::TypeInto(site.CoName, "Belvor Broadcast");
    check(site, "sysinfo");

    struct Case {
        const char* name;
        int channel;
        int family;  // index of the family button
        int mounting;
        bool elliptical;
    };
    // Each case picks a channel by list index channel - 2, one of the five family buttons by
    // index, and a mounting item, and clicks RadioButton5 if elliptical.
    const Case cases[] = {
        {"page1-low", 32, 0, 1, false},    {"page1-medium", 32, 1, 1, true}, {"page1-medhigh", 32, 2, 1, false},
        {"page1-vhf", 10, 3, 1, false},    {"page1-other", 5, 4, 1, false},  {"page1-top", 32, 2, 0, true},
    };
    for (const auto& c : cases) {
        // A new wizard is made for each case and destroyed at the end of the iteration, so each
        // grab starts from page 1 as first made.
        auto w = Make(1, 5);
        w->show();
        auto* f = dynamic_cast<Tfrm1*>(w->nb->GetPageForm(1));
        ASSERT_NE(f, nullptr);
        mwtest::PickItem(f->USTV, c.channel - 2);
        TRadioButton* families[] = {f->RadioButton0, f->RadioButton1, f->RadioButton2, f->RadioButton3,
                                    f->RadioButton6};
        mwtest::Click(families[c.family]);
        mwtest::ClickButton(f->RadioGroup1, QString::fromStdString(f->RadioGroup1->Items()[c.mounting]));
        if (c.elliptical) mwtest::Click(f->RadioButton5);
        check(*w, c.name);
    }
}
