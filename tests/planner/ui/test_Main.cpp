/*
 * Drives the planner's main window through gtest. Each test rebuilds the project objects and main
 * state, shows a fresh TFrmMain, then clicks its buttons, labels and menus through the mwtest
 * helpers. It checks the window's controls, the shared globals and the calls that reach linked
 * collaborators. Collaborators arrive through TMainWindowLinks: the fixture installs site-dialog
 * and wizard factories whose forms close themselves with a chosen modal result, and tests plug in
 * TFakeRecorder as the macro recorder. The scripted UI services answer file and message dialogs in
 * the order a test queues them, and QPointers to every made form let a test see they were freed.
 */
#include "platform/runtime/StrTable.h"
#include "platform/runtime/SysUtils.h"
#include "support/ScriptedUi.h"
#include "planner/engine/ProjObj.h"
#include "planner/ui/LOM.h"
#include "support/UserInput.h"
#include "planner/ui/Main.h"
#include "planner/ui/MainState.h"
#include "planner/resources/PlannerPictures.h"
#include "support/WaitFor.h"

#include <algorithm>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A recorder that writes down what it was asked.
class TFakeRecorder : public IMacroRecorder {
public:
    // Every call except the loop flag appends one entry to log, so a test can compare the exact
    // sequence of calls, arguments included. The loop setter only stores the flag, which
    // LoopPlayback hands back.
    void SetMacroName(const std::string& f) override { log.push_back("name " + f); }
    void SetPlaySpeed(int s) override { log.push_back("speed " + std::to_string(s)); }
    bool LoopPlayback() const override { return loop; }
    void SetLoopPlayback(bool on) override { loop = on; }
    void RecordMacro() override { log.push_back("record"); }
    void PlayMacro() override { log.push_back("play"); }
    void StopMacro() override { log.push_back("stop"); }
    std::vector<std::string> log;
    bool loop = false;
};

// A window that answers its ShowModal with `result` as soon as its loop runs.
std::unique_ptr<TForm> Answering(int result, std::vector<QPointer<TForm>>* made = nullptr)
{
    // Ownership goes to the caller; the form gets a fixed small size so it can be shown.
    auto f = std::make_unique<TForm>();
    f->resize(120, 80);
    TForm* raw = f.get();
    // With raw as the timer's context, the queued call runs on the first event-loop turn, which is
    // ShowModal's loop, and Qt drops it if the form is destroyed first.
    QTimer::singleShot(0, raw, [raw, result] { raw->SetModalResult(result); });
    // A QPointer turns null when its form is deleted, which is how tests prove the window freed
    // each one-use form.
    if (made) made->push_back(raw);
    return f;
}

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Globals are reset before the window is built, so nothing left by an earlier test reaches
        // the new window.
        CreateProjectObjects();
        ResetMainState();
        frm = std::make_unique<TFrmMain>();
        frm->show();
    }
    void TearDown() override
    {
        // The window goes before the fixture's members, so the factories it holds, which capture
        // this, are never called after the members die.
        frm.reset();
    }

    // Site dialog and wizard that answer as told; records the pages the wizard was opened at.
    void LinkDesign(int siteResult, int wizardResult)
    {
        // Starting from the window's current links keeps whatever was linked before, such as a
        // recorder; only the two factories are replaced.
        TMainWindowLinks links = frm->Links();
        links.CreateSysInfo = [this, siteResult] {
            ++siteDialogs;
            return Answering(siteResult, &made);
        };
        // Besides the requested page, this records WizardFirstPage, WizardLastPage and
        // LineUtilityMode as they stand when the window asks for the wizard. That shows what the
        // window set up before opening it.
        links.CreateWizard = [this, wizardResult](int page) {
            wizardPages.push_back(page);
            ranges.emplace_back(WizardFirstPage, WizardLastPage);
            utilityModes.push_back(LineUtilityMode);
            return Answering(wizardResult, &made);
        };
        frm->Link(links);
    }

    bool StepsEnabled() const
    {
        return frm->sb1->isEnabled() && frm->sb5->isEnabled() && frm->lbl1->isEnabled() && frm->lbl5->isEnabled();
    }

    ScriptedUi scripted;
    TScriptedUiServices& ui = scripted.services;
    std::unique_ptr<TFrmMain> frm;
    int siteDialogs = 0;
    std::vector<int> wizardPages;
    std::vector<bool> utilityModes;  // LineUtilityMode while each wizard ran
    std::vector<std::pair<int, int>> ranges;
    std::vector<QPointer<TForm>> made;
};

}  // namespace

TEST_F(MainWindow, TutorialPages)
{
    enum Act { Open, Next, Back, Cancel };
    struct Case {
        const char* what;
        Act act;
        bool open;
        int step, frame, width, height;
        bool presenter, back;
        const char* next;
        // For example {19007, 19008, 19009, 19010} expects seven lines: the four paragraphs at 0,
        // 2, 4 and 6, with empty lines at 1, 3 and 5.
        std::vector<int> memo;  // paragraph ids, separated by "\r" lines
    };
    // Rows run in order and each row depends on the state the previous one left. Finish and Cancel
    // close the tutorial but leave the step and the picture where they were. Reopen starts again
    // at step 1, frame 1.
    const Case cases[] = {
        {"open", Open, true, 1, 1, 175, 350, true, false, "Next", {19001, 19002}},
        {"back on page 1 does nothing", Back, true, 1, 1, 175, 350, true, false, "Next", {19001, 19002}},
        {"page 2", Next, true, 2, 2, 350, 175, false, true, "Next", {19003, 19004}},
        {"page 3", Next, true, 3, 2, 350, 175, false, true, "Next", {19005, 19006}},
        {"page 4", Next, true, 4, 3, 175, 350, true, true, "Next", {19007, 19008, 19009, 19010}},
        {"page 5", Next, true, 5, 4, 175, 350, true, true, "Finish", {19011, 19012}},
        {"back to 4", Back, true, 4, 3, 175, 350, true, true, "Next", {19007, 19008, 19009, 19010}},
        {"page 5 again", Next, true, 5, 4, 175, 350, true, true, "Finish", {19011, 19012}},
        {"finish", Next, false, 5, 4, 175, 350, true, true, "Next", {}},
        {"reopen", Open, true, 1, 1, 175, 350, true, false, "Next", {19001, 19002}},
        {"page 2 before cancel", Next, true, 2, 2, 350, 175, false, true, "Next", {19003, 19004}},
        {"cancel", Cancel, false, 2, 2, 350, 175, false, true, "Next", {19003, 19004}},
    };
    EXPECT_FALSE(frm->TutorialOpen());
    EXPECT_EQ(frm->bbNext, nullptr);  // the tutorial's controls are made when it first opens
    const std::vector<QImage> slides = LoadPlannerAnimation("BeamTilt");
    // The cases use frames 1 to 4, so exactly four slides are needed.
    ASSERT_EQ(slides.size(), 4u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        switch (c.act) {
        // Open always clicks the same toolbar button; it is also how the tutorial is reopened
        // after Finish.
        case Open: mwtest::Click(frm->SpeedButton1); break;
        case Next: mwtest::Click(frm->bbNext); break;
        case Back: mwtest::Click(frm->bbBack); break;
        case Cancel: mwtest::Click(frm->bbClose); break;
        }
        EXPECT_EQ(frm->TutorialOpen(), c.open);
        EXPECT_EQ(TutorialStep, c.step);
        EXPECT_EQ(frm->BeamTilt->CurrentFrame(), c.frame);
        EXPECT_EQ(frm->BeamTilt->size(), QSize(c.width, c.height));
        // The slide itself is what the control shows.
        const QImage slide = slides[static_cast<size_t>(c.frame - 1)].copy(QRect(0, 0, c.width, c.height));
        // Both sides are converted to one pixel format, so only the colours decide the comparison.
        EXPECT_TRUE(frm->BeamTilt->grab().toImage().convertToFormat(QImage::Format_RGB32) == slide);
        EXPECT_EQ(frm->Label1->isVisibleTo(frm.get()), c.presenter);
        EXPECT_EQ(frm->Image5->isVisibleTo(frm.get()), c.presenter);
        EXPECT_EQ(frm->bbBack->isEnabled(), c.back);
        EXPECT_EQ(frm->bbNext->Caption(), c.next);
        const TStringList lines = frm->Memo1->Lines();
        // An empty memo must have no lines at all, not a single blank line.
        const int expected = c.memo.empty() ? 0 : static_cast<int>(2 * c.memo.size() - 1);
        ASSERT_EQ(lines.Count(), expected);
        for (std::size_t i = 0; i < c.memo.size(); ++i) {
            EXPECT_EQ(lines[static_cast<int>(2 * i)], LoadStr(c.memo[i]));
            if (i) {
                EXPECT_EQ(lines[static_cast<int>(2 * i - 1)], "");
            }
        }
    }
}

TEST_F(MainWindow, DesignStepEnablement)
{
    // Every label follows the flag except the presenter's, the version and the hidden steps.
    mwtest::Click(frm->SpeedButton1);  // the presenter's labels are made when the tutorial opens
    // Going false, true, false checks that the flag turns the controls off again after turning
    // them on.
    for (bool on : {false, true, false}) {
        SCOPED_TRACE(on);
        frm->EnableDesignSteps(on);
        for (TSpeedButton* b : {frm->sb1, frm->sb2, frm->sb3, frm->sb4, frm->sb5, frm->sbLOM, frm->sbLOM2, frm->sbSave,
                                frm->sbSave2})
            EXPECT_EQ(b->isEnabled(), on) << b->objectName().toStdString();
        for (TLabel* l : {frm->lbl1, frm->lbl2, frm->lbl3, frm->lbl4, frm->lbl5, frm->lblLOM, frm->lblSave, frm->lblGauge})
            EXPECT_EQ(l->isEnabled(), on) << l->objectName().toStdString();
        // These stay disabled whichever way the flag goes.
        for (QWidget* w : std::initializer_list<QWidget*>{frm->sb6, frm->sb7, frm->lbl6, frm->lbl7})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        // The presenter's labels stay enabled in every round.
        for (TLabel* l : {frm->Label1, frm->Label2, frm->Label3}) EXPECT_TRUE(l->isEnabled());
    }
}

TEST_F(MainWindow, CommandsWaitForTheirWindows)
{
    // Nothing linked: only the tutorial, the exit and the menus that need nothing work.
    for (QWidget* w : std::initializer_list<QWidget*>{frm->sbNew, frm->BitBtnStart, frm->sbForm4, frm->sbForm2,
                                                       frm->SpeedButton2, frm->MacroRecord, frm->MacroStop, frm->MacroPlay})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    for (QAction* a : {frm->New1, frm->PlaybackSpeed1, frm->LoopPlayback1, frm->HPolNTSC1, frm->Myowndemos1})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_TRUE(frm->SpeedButton1->isEnabled());
    EXPECT_TRUE(frm->SpeedButton6->isEnabled());
    EXPECT_TRUE(frm->Exit1->isEnabled());
    EXPECT_FALSE(StepsEnabled());

    TFakeRecorder rec;
    LinkDesign(mrOk, mrOk);
    // Links are read back after LinkDesign so the design factories survive while the recorder is
    // added.
    TMainWindowLinks links = frm->Links();
    links.Vantrel1 = &rec;
    frm->Link(links);
    for (QWidget* w : std::initializer_list<QWidget*>{frm->sbNew, frm->BitBtnStart, frm->sbForm4, frm->MacroPlay})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(frm->HPolNTSC1->isEnabled());
    // Linking the site dialog, the wizard and the recorder is not enough for this menu item.
    EXPECT_FALSE(frm->Myowndemos1->isEnabled());  // needs the demo dialogs too
}

TEST_F(MainWindow, NewDesignResetsAndEnablesStepsOnlyAfterTheWizard)
{
    struct Case {
        const char* what;
        int site, wizard;
        bool wizardRuns, enabled;
        bool reset = true;  // false: the cancelled site dialog gave the design back as it was
    };
    // Cancelling the site dialog keeps both the old design and the enabled steps. A finished
    // wizard resets the design and enables the steps. A cancelled wizard still resets the design
    // but leaves the steps disabled.
    const Case cases[] = {
        {"site dialog cancelled", mrCancel, mrOk, false, true, false},
        {"wizard finished", mrOk, mrOk, true, true},
        {"wizard cancelled", mrOk, mrCancel, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with the steps enabled, so a case expecting false shows that New turned
        // them off.
        frm->EnableDesignSteps(true);
        // Relinking per case swaps in that case's answers; wizardPages is cleared because
        // LinkDesign keeps appending to it.
        LinkDesign(c.site, c.wizard);
        wizardPages.clear();
        // Every value is moved away from its default so that a reset is visible in the checks
        // below.
        Ant().HRotation = 40;
        Ant().VRotation = 90;
        Sys().AuralPercent = 22.0f;
        Sys().SetChannel(9);
        LineUtilityMode = true;
        Page2Fresh = Page3Fresh = Page4Fresh = false;
        Page1Visited = Page5Visited = true;
        CustomLine.Description = "Something else";
        CustomLine.Attenuation = 1;
        CustomLine.MaxPower = 1;
        AzimuthSaveFolder = ElevationSaveFolder = "/elsewhere/";

        mwtest::Click(frm->sbNew);

        EXPECT_EQ(Ant().HRotation, c.reset ? 0 : 40);
        EXPECT_EQ(Ant().VRotation, c.reset ? 0 : 90);
        EXPECT_FLOAT_EQ(Sys().AuralPercent, c.reset ? 10.0f : 22.0f);
        EXPECT_EQ(Sys().ChannelNumber, 9);  // the rest carries over
        EXPECT_EQ(LineUtilityMode, !c.reset);
        EXPECT_EQ(Page2Fresh && Page3Fresh && Page4Fresh, c.reset);
        EXPECT_EQ(Page1Visited || Page5Visited, !c.reset);
        EXPECT_EQ(CustomLine.Description, c.reset ? "Customer Defined Transmission Line" : "Something else");
        EXPECT_FLOAT_EQ(CustomLine.Attenuation, c.reset ? 0.15f : 1);
        EXPECT_FLOAT_EQ(CustomLine.MaxPower, c.reset ? 60.0f : 1);
        EXPECT_EQ(AzimuthSaveFolder, c.reset ? ProgramFolder : "/elsewhere/");
        EXPECT_EQ(ElevationSaveFolder, c.reset ? ProgramFolder : "/elsewhere/");
        // The page range is set to the full 1 to 5 in every case, even when no wizard runs.
        EXPECT_EQ(WizardFirstPage, 1);
        EXPECT_EQ(WizardLastPage, 5);
        EXPECT_EQ(wizardPages, c.wizardRuns ? std::vector<int>{1} : std::vector<int>{});
        EXPECT_EQ(StepsEnabled(), c.enabled);
    }
    // The site dialog opens once per case, including the one where it is cancelled.
    EXPECT_EQ(siteDialogs, 3);
    // Forms released with deleteLater are only gone once the deferred deletes are processed, so
    // they are flushed before the QPointers are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const auto& f : made) EXPECT_TRUE(f.isNull()) << "a window made for one use was not freed";
}

TEST_F(MainWindow, StepButtonsAndLineUtility)
{
    LinkDesign(mrOk, mrOk);
    // Making a new design first enables the steps; the records of that run are then cleared so
    // only the step clicks below count.
    mwtest::Click(frm->sbNew);
    ASSERT_TRUE(StepsEnabled());
    ranges.clear();
    wizardPages.clear();

    mwtest::Click(frm->sb3);
    mwtest::Click(frm->lbl2);  // the label does what its button does
    // A step that is cancelled changes nothing either.
    LinkDesign(mrOk, mrCancel);
    mwtest::Click(frm->sb5);
    EXPECT_TRUE(StepsEnabled());
    EXPECT_FALSE(LineUtilityMode);

    utilityModes.clear();
    // The line utility opens the wizard at page 4 with LineUtilityMode true, and the mode is back
    // to false once it returns.
    mwtest::Click(frm->sbForm4);
    EXPECT_FALSE(LineUtilityMode);  // the line utility's mode lasts while it runs
    mwtest::Click(frm->sb4);  // then step 4 is the design's own page again
    EXPECT_FALSE(LineUtilityMode);
    EXPECT_EQ(utilityModes, (std::vector<bool>{true, false}));
    // Page 4 appears twice, once from the line utility and once from the step 4 button. Every
    // range is a single page, e.g. {5, 5} for step 5.
    EXPECT_EQ(wizardPages, (std::vector<int>{3, 2, 5, 4, 4}));
    EXPECT_EQ(ranges, (std::vector<std::pair<int, int>>{{3, 3}, {2, 2}, {5, 5}, {4, 4}, {4, 4}}));
    EXPECT_TRUE(StepsEnabled());

    // The menu item reaches the wizard through the same path as sbNew, with the links still
    // answering mrOk and mrCancel.
    mwtest::ChooseMenu(frm->MainMenu1, frm->File1, frm->New1);
    EXPECT_EQ(wizardPages.back(), 1) << "File, New starts a design at the first page";
    EXPECT_FALSE(LineUtilityMode);
}

TEST_F(MainWindow, ShowcaseCaptions)
{
    // Before any frame is chosen, the caption names the second antenna of the showcase's order.
    EXPECT_EQ(frm->Edit1->Text(), "Zorvan Elliptically Polarized UHF Antenna");
    ASSERT_EQ(frm->GIFImage1->FrameCount(), 4);
    // Animation is stopped so that only the frames set below change the caption.
    frm->GIFImage1->SetAnimate(false);
    struct Case {
        int frame;
        const char* caption;
    };
    // Frames 5 and 0 fall outside 1 to 4, so the caption keeps the name from the row before.
    const Case cases[] = {
        {1, "Zek-series UHF Antenna"},
        {4, "Zorvan VHF/UHF Stacked Antenna Array"},
        {5, "Zorvan VHF/UHF Stacked Antenna Array"},  // no such frame: unchanged
        {3, "Zorvan Side Mounted UHF Antenna"},
        {0, "Zorvan Side Mounted UHF Antenna"},
        {2, "Zorvan Elliptically Polarized UHF Antenna"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        frm->GIFImage1->SetCurrentFrame(c.frame);
        EXPECT_EQ(frm->Edit1->Text(), c.caption);
    }
}

// The showcase plays by itself, 2.5 s an antenna, for ever; the caption always names the
// antenna on screen. The picture's frames hold, in order, the antennas below.
TEST_F(MainWindow, ShowcaseAnimatesAndNamesTheAntennaOnScreen)
{
    const char* const shown[] = {
        "Zorvan Elliptically Polarized UHF Antenna",
        "Zorvan Side Mounted UHF Antenna",
        "Zorvan VHF/UHF Stacked Antenna Array",
        "Zek-series UHF Antenna",
    };
    GIFImage::TGIFImage* showcase = frm->GIFImage1;
    // On a clock of the test's own, from the start: reloaded as the window came up.
    TManualClock clock;
    // The destructor detaches the test clock even when an ASSERT leaves the test early, so the
    // control never keeps a pointer to a dead clock.
    struct TRestoreClock {
        GIFImage::TGIFImage* control;
        ~TRestoreClock() { control->SetClock(nullptr); }
    } restore{showcase};
    // The picture is reloaded while hidden and after the clock is set, so its timing starts on the
    // manual clock, and showing the window then triggers the first paint.
    frm->hide();
    showcase->SetClock(&clock);
    ASSERT_TRUE(showcase->LoadGIFBytes(PlannerPictureBytes("Showcase")));
    frm->show();
    EXPECT_EQ(showcase->size(), QSize(400, 330));  // sized to its picture
    EXPECT_EQ(showcase->LoopCount(), 0);
    EXPECT_FALSE(showcase->Loop());
    const std::vector<QImage> frames = LoadPlannerAnimation("Showcase");
    ASSERT_EQ(frames.size(), 4u);
    // Returns the 0-based index of the frame whose pixels match the control exactly, or -1 if none
    // match.
    auto onScreen = [&] {
        const QImage now = showcase->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (size_t i = 0; i < frames.size(); ++i)
            if (now == frames[i]) return static_cast<int>(i);
        return -1;
    };
    auto pumpUntil = [](const std::function<bool()>& done) { return mwtest::WaitFor(done, "the showcase's frame"); };
    // Painting starts the timer; its first tick comes at once and only notes frame 1 is shown.
    ASSERT_TRUE(pumpUntil([&] { return showcase->AnimationTimer().Running(); }));
    // One millisecond is enough to fire the first tick. After it, CurrentFrame reads 2 while frame
    // index 0 is on screen.
    clock.Advance(1);
    ASSERT_TRUE(pumpUntil([&] { return showcase->CurrentFrame() == 2; }));
    EXPECT_EQ(onScreen(), 0);
    EXPECT_EQ(frm->Edit1->Text(), shown[0]);
    // Eight steps make two full rounds. For example step 4 gives 4 % 4 = 0, back to the first
    // antenna, and step 8 ends there again.
    for (int step = 1; step <= 8; ++step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(showcase->AnimationTimer().Interval(), 2500u);
        // The clock moves only once the timer waits for its next tick.
        auto waitsFor = [&](uint64_t at) {
            const std::vector<uint64_t> d = clock.Deadlines();
            return std::find(d.begin(), d.end(), at) != d.end();
        };
        // The next deadline is exactly 2500 ms after the current manual time.
        const uint64_t tick = clock.NowMs() + 2500;
        ASSERT_TRUE(mwtest::WaitFor([&] { return waitsFor(tick); }, "the timer to wait for its next tick"));
        // At 1 ms short of the deadline the frame must not change, and the timer must still be
        // waiting for the same tick.
        clock.Advance(2499);
        const int before = showcase->CurrentFrame();
        EXPECT_TRUE(waitsFor(tick));
        // The last millisecond reaches the deadline, so the frame has to advance.
        clock.Advance(1);
        ASSERT_TRUE(pumpUntil([&] { return showcase->CurrentFrame() != before; }));
        EXPECT_EQ(onScreen(), step % 4);
        EXPECT_EQ(frm->Edit1->Text(), shown[step % 4]);
    }
    EXPECT_TRUE(showcase->AnimationTimer().Running());  // still playing after two rounds
}

TEST_F(MainWindow, Hints)
{
    struct Case {
        TSpeedButton* button;
        const char* hint;
    };
    const Case cases[] = {
        {frm->sbNew, "Start New Design"},
        {frm->sbOpen, "Open Design"},
        {frm->sbLOM, "View List of Materials"},
        {frm->SpeedButton6, "Exit"},
        {frm->sbSave, "Save Design"},
        {frm->sbForm4, "Transmission Line Parameter\r\nUtility for Analog and Digital TV"},
        {frm->sbForm2, "Azimuth Pattern\r\nComparison Utility"},
        {frm->SpeedButton1, "Optimizing Your\r\nAntenna's Coverage\r\nUsing Beam Tilt"},
        {frm->SpeedButton2, "Calculate Your\r\nAntenna's Optimal\r\nBeam Tilt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hint);
        EXPECT_EQ(c.button->Hint(), c.hint);
        EXPECT_TRUE(c.button->Flat());
    }
    // The macro buttons' hints are set by their mouse-move handlers, so these are called directly
    // before the hints are read.
    frm->MacroRecordMouseMove(frm->MacroRecord);
    frm->MacroStopMouseMove(frm->MacroStop);
    frm->MacroPlayMouseMove(frm->MacroPlay);
    EXPECT_EQ(frm->MacroRecord->Hint(), "Start\r\nrecording\r\na macro");
    EXPECT_EQ(frm->MacroStop->Hint(), "Stop\r\nrecording\r\na macro");
    EXPECT_EQ(frm->MacroPlay->Hint(), "Play a\r\nrecorded\r\nmacro");
    // The remaining checks cover start-up settings: hint delay, macro speed, title and the two
    // status panels.
    EXPECT_EQ(Application->HintPause(), 100);
    EXPECT_EQ(MacroPlaySpeed, 5);
    EXPECT_EQ(frm->Caption(), "Mastwise");
    EXPECT_EQ(frm->pnlState->Caption(), "Inactive");
    EXPECT_EQ(frm->pnlMode->Caption(), "System Designer");
}

TEST_F(MainWindow, MacroCommandsConsultTheFileDialog)
{
    TFakeRecorder rec;
    // A fresh link set is passed in, so only the recorder is linked for this test.
    TMainWindowLinks links;
    links.Vantrel1 = &rec;
    frm->Link(links);
    // All macro dialogs open in the Macros folder under ProgramFolder.
    const std::string macros = ProgramFolder + "Macros";

    ui.ExpectSaveCancel();
    mwtest::Click(frm->MacroRecord);
    EXPECT_TRUE(rec.log.empty());  // Cancel records nothing

    // The chosen name has no extension; the recorder receives it with ".mcr" added.
    ui.ExpectSave(macros + "/tour");
    mwtest::Click(frm->MacroRecord);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"name " + macros + "/tour.mcr", "record"}));
    rec.log.clear();

    // A cancel after a successful save leaves the log empty, so the earlier name is not set again.
    ui.ExpectSaveCancel();  // the last name is not recorded over
    mwtest::Click(frm->MacroRecord);
    ui.ExpectOpenCancel();
    mwtest::Click(frm->MacroPlay);
    EXPECT_TRUE(rec.log.empty());
    EXPECT_EQ(DemoFileName, "");

    MacroPlaySpeed = 7;
    // The name opened for playback reaches DemoFileName and the recorder with its case unchanged.
    // The speed sent is MacroPlaySpeed's current value.
    ui.ExpectOpen(macros + "/TOUR.MCR");
    mwtest::Click(frm->MacroPlay);
    EXPECT_EQ(DemoFileName, macros + "/TOUR.MCR");
    EXPECT_EQ(rec.log, (std::vector<std::string>{"name " + macros + "/TOUR.MCR", "speed 7", "play"}));
    rec.log.clear();
    // Stop needs no dialog and sends only "stop".
    mwtest::Click(frm->MacroStop);
    EXPECT_EQ(rec.log, std::vector<std::string>{"stop"});

    // Whatever the dialog kind or outcome, each one shown in this test used the same folder,
    // extension and filter.
    for (const auto& shown : ui.Shown()) {
        EXPECT_EQ(shown.InitialDir, macros);
        EXPECT_EQ(shown.DefaultExt, "mcr");
        EXPECT_EQ(shown.Filter, "Macro files (*.mcr)|*.MCR");
    }
}

TEST_F(MainWindow, BuiltInDemosWarnBeforeALoopedPlayback)
{
    TFakeRecorder rec;
    TMainWindowLinks links;
    links.Vantrel1 = &rec;
    frm->Link(links);
    // Built-in demos play at MacroPlaySpeed too, here 3.
    MacroPlaySpeed = 3;
    // Built-in demos play a .dms file from the Data folder, not a macro the user picks.
    mwtest::ChooseMenu(frm->MainMenu1, frm->Demos1, frm->HPolDTV1);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"name " + ProgramFolder + "Data/hpdtv.dms", "speed 3", "play"}));

    // The menu item toggles the recorder's loop flag and the item's check mark together.
    mwtest::ChooseMenu(frm->MainMenu1, frm->Settings1, frm->LoopPlayback1);
    EXPECT_TRUE(rec.loop);
    EXPECT_TRUE(frm->LoopPlayback1->isChecked());
    rec.log.clear();
    // With looping on, a warning that mentions continuous loop mode must appear and be answered OK
    // before playback starts.
    ui.ExpectMessage(IDOK, "continuous loop mode");
    mwtest::ChooseMenu(frm->MainMenu1, frm->Demos1, frm->TxLineTable1);
    EXPECT_EQ(rec.log.back(), "play");
    EXPECT_NE(ui.Shown().back().Text.find("\r\n\r\n             Ctrl-Esc\r\n\r\n"), std::string::npos);

    mwtest::ChooseMenu(frm->MainMenu1, frm->Settings1, frm->LoopPlayback1);
    EXPECT_FALSE(rec.loop);
    EXPECT_FALSE(frm->LoopPlayback1->isChecked());
    rec.log.clear();
    // Turning looping off again removes the warning, and the demo plays with the usual three
    // calls.
    mwtest::ChooseMenu(frm->MainMenu1, frm->Demos1, frm->EPolDTV2);  // no warning now
    EXPECT_EQ(rec.log, (std::vector<std::string>{"name " + ProgramFolder + "Data/epdtv.dms", "speed 3", "play"}));
}

TEST_F(MainWindow, ExceptionInACommandReachesTheErrorBoxAndFreesItsWindows)
{
    TMainWindowLinks links;
    links.CreateSysInfo = [this] { return Answering(mrOk, &made); };
    // The wizard factory throws, so the command fails after the site dialog has already been made.
    links.CreateWizard = [](int) -> std::unique_ptr<TForm> { throw EConvertError("'x' is not a valid integer value"); };
    frm->Link(links);
    ui.ExpectMessage(IDOK, "is not a valid integer value");
    // Only the text of the exception is checked, not the box's title or buttons.
    mwtest::Click(frm->BitBtnStart);
    // Exactly one form was made, the site dialog; it must be freed even though the command failed.
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(made[0].isNull());
    EXPECT_FALSE(StepsEnabled());
}

TEST_F(MainWindow, ListOfMaterialsClosesAndIsFreed)
{
    // The list is made on the stack, so it outlives all three ShowModal calls below.
    TfrmLOM lom;
    EXPECT_EQ(lom.Caption(), "List of Materials");
    // The planner's grid: two columns, one row, nothing fixed.
    TImpGrid* grid = lom.ImpGrid1;
    EXPECT_EQ(grid->ColCount(), 2);
    EXPECT_EQ(grid->RowCount(), 1);
    EXPECT_EQ(grid->FixedRows(), 0);
    EXPECT_EQ(grid->FixedCols(), 0);
    EXPECT_EQ(grid->columnWidth(0), 50);
    EXPECT_EQ(grid->columnWidth(1), 570);
    EXPECT_EQ(lom.sbClose->Hint(), "Exit List of Materials");
    // The click is queued before ShowModal so it runs inside the modal loop. Each of the three
    // ways to close ends with mrCancel, and the same dialog can be shown again after each.
    QTimer::singleShot(0, &lom, [&] { mwtest::Click(lom.sbClose); });
    EXPECT_EQ(lom.ShowModal(), mrCancel);
    QTimer::singleShot(0, &lom, [&] { mwtest::ChooseMenu(lom.MainMenu1, lom.File1, lom.Close1); });
    EXPECT_EQ(lom.ShowModal(), mrCancel);
    QTimer::singleShot(0, &lom, [&] { mwtest::CloseBox(&lom); });
    EXPECT_EQ(lom.ShowModal(), mrCancel);
}

TEST_F(MainWindow, GrabShowsTheWholeWindow)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (bool tutorial : {false, true}) {
        SCOPED_TRACE(tutorial);
        if (tutorial) mwtest::Click(frm->SpeedButton1);
        const QImage img = frm->grab().toImage();
        const QString file = dir.filePath(tutorial ? "tutorial.png" : "main.png");
        // The grab is saved and read back as PNG, so the checks below hold for the file as
        // written.
        ASSERT_TRUE(img.save(file));
        const QImage back(file);
        EXPECT_EQ(back.size(), frm->size());
        EXPECT_GE(back.width(), 600);
        EXPECT_GE(back.height(), 450);
        QSet<QRgb> colours;
        // Every third pixel in each direction is sampled. More than 200 distinct colours means
        // real content was drawn, not a blank fill.
        for (int y = 0; y < back.height(); y += 3)
            for (int x = 0; x < back.width(); x += 3) colours.insert(back.pixel(x, y));
        EXPECT_GT(colours.size(), 200) << "the window looks empty";
        // Setting MW_KEEP_GRAB to a folder keeps copies of both grabs there.
        if (const QByteArray keep = qgetenv("MW_KEEP_GRAB"); !keep.isEmpty())
            img.save(QString::fromLocal8Bit(keep) + (tutorial ? "/tutorial.png" : "/main.png"));
    }
}

// The step labels are links: the hand cursor, and a mouse click on one opens its step.
TEST_F(MainWindow, StepLabelsAreLinksToTheirSteps)
{
    // The hidden steps and the list of materials are links as well, though only steps 1 to 5 are
    // clicked below.
    for (TLabel* l : {frm->lbl1, frm->lbl2, frm->lbl3, frm->lbl4, frm->lbl5, frm->lbl6, frm->lbl7, frm->lblLOM}) {
        EXPECT_EQ(l->cursor().shape(), Qt::PointingHandCursor) << l->objectName().toStdString();
        EXPECT_TRUE(static_cast<bool>(l->OnClick)) << l->objectName().toStdString();
    }
    LinkDesign(mrOk, mrOk);
    mwtest::Click(frm->sbNew);
    ASSERT_TRUE(StepsEnabled());
    wizardPages.clear();
    // Clicking the labels in order opens the wizard at pages 1 to 5 in that order.
    for (TLabel* l : {frm->lbl1, frm->lbl2, frm->lbl3, frm->lbl4, frm->lbl5}) mwtest::Click(l);
    EXPECT_EQ(wizardPages, (std::vector<int>{1, 2, 3, 4, 5}));
}

// The step column's heading, the mode panel and the showcase's caption in their colours: each
// bevel shaded from its panel's colour, the caption bold on the showcase panel's own grey.
// (Colours read from the window as first released.)
TEST_F(MainWindow, PanelsKeepTheirColours)
{
    struct Case {
        QWidget* panel;
        QPoint at;
        QRgb colour;
    };
    const QImage window = frm->grab().toImage();
    // mapTo turns a panel-local point into window coordinates, and the mask drops alpha so only
    // RGB is compared.
    const auto pixel = [&](QWidget* w, QPoint p) { return window.pixel(w->mapTo(frm.get(), p)) & 0xFFFFFF; };
    // Each point is local to its panel. (0, 0) is on the outer bevel, (3, 3) is inside the fill,
    // and the far corner is on the opposite bevel.
    const Case cases[] = {
        {frm->Panel7, {3, 3}, 0x000080},      {frm->Panel7, {0, 0}, 0x000093},  // fill, light bevel
        {frm->Panel7, {195, 25}, 0x000055},                                    // dark bevel
        {frm->pnlMode, {3, 3}, 0xFFFF80},     {frm->pnlMode, {0, 0}, 0xAAAA55},  // sunken: dark above
        {frm->pnlMode, {139, 19}, 0xFFFFA6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel->objectName().toStdString());
        EXPECT_EQ(pixel(c.panel, c.at), c.colour) << std::hex << pixel(c.panel, c.at);
    }
    bool white = false;  // the heading's text
    // Row 13 of the heading panel is scanned until any pure white pixel, from the heading's text,
    // is found.
    for (int x = 0; x < frm->Panel7->width() && !white; ++x) white = pixel(frm->Panel7, {x, 13}) == 0xFFFFFF;
    EXPECT_TRUE(white);
    // The caption's background must match Panel4's pixel two to the left of the caption, i.e. the
    // panel's own grey.
    EXPECT_EQ(pixel(frm->Edit1, {1, 1}), pixel(frm->Panel4, {frm->Edit1->x() - 2, frm->Edit1->y() + 1}));
    EXPECT_TRUE(frm->Edit1->font().bold());
}
