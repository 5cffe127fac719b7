// The demo recorder in the running program: input a user sends through a design is recorded,
// played back at speed 9 into a fresh data model and gives the same design, also when the
// main window moved; played keys reach the window the input before them left focused, also when
// the playback runs late; a looped playback ends on a real Ctrl+Esc only; a real Ctrl+Break stops a
// recording or a playback while the wizard is open; the built-in demonstrations play from the
// Demos menu into the design they were recorded with, and are recorded at a pace a viewer can
// follow.
//
// MW_DEMO_SPEEDS (default "9") lists the playback speeds the built-in demonstrations are played
// at; scripts/demo-stress plays them at 5 and 9, again and again, on a machine kept busy.
#include "DemoWalks.h"
#include "demo/MacroFile.h"
#include "platform/input/KeyTable.h"
#include "planner/engine/ProjObj.h"
#include "planner/engine/TitleBlock.h"
#include "planner/ui/Main.h"
#include "planner/ui/MainState.h"
#include "planner/ui/StartUp.h"
#include "planner/ui/Sysinfo.h"
#include "planner/ui/Wizard.h"
#include "planner/ui/unit1.h"
#include "support/TestFiles.h"
#include "support/WaitFor.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QAbstractButton>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTimer>
#include <gtest/gtest.h>
#include <algorithm>
#include <optional>
#include <sstream>
#include <typeinfo>
#include <utility>
#include <qpa/qwindowsysteminterface.h>

extern TFrmMain* FrmMain;

// Points in gtest's messages.
void PrintTo(const QPoint& p, std::ostream* o) { *o << "(" << p.x() << ", " << p.y() << ")"; }

using namespace Vantrel;

namespace {

// Scripts take a step every few milliseconds: a step waits for what it acts on and for the
// input before it to be taken, so the pace is the program's.
constexpr int kTickMs = 2;

class DemoRecorder : public ::testing::Test {
protected:
    void SetUp() override
    {
        vantrel = StartMastwise();
        FrmMain->move(40, 30);
        FrmMain->show();
        FrmMain->activateWindow();
        ASSERT_TRUE(mwtest::WaitFor([] { return FrmMain->isActiveWindow() && FrmMain->windowHandle()->isExposed(); },
                                    "the main window to come up"));
    }
    void TearDown() override
    {
        vantrel.reset();
        Application->DestroyForms();
    }
    TVantrel& Recorder() { return vantrel->Component(); }
    // Runs the event loop until the playback has ended and the program has taken the last input
    // it played; false after the time limit. The wait goes on inside the modal loops the
    // playback opens: a modal window still open at the end is named in leftOpen and closed, so
    // that a playback gone astray fails the test instead of holding it in that window's loop.
    bool PlayToTheEnd(int limitMs = 60000)
    {
        leftOpen.clear();
        TInputScript end(kTickMs);
        end.Step("the end of the playback", [this] {
            if ((Recorder().State() & vsPlaying) || TInputSender::InputOnItsWay()) return false;
            if (QWidget* modal = QApplication::activeModalWidget())
                leftOpen = typeid(*modal).name() + std::string(" \"") + modal->windowTitle().toStdString() + "\"";
            return true;
        });
        const bool ended = end.Run(limitMs, limitMs);
        if (!ended) ADD_FAILURE() << "the playback did not end: " << end.Failure();
        return ended;
    }
    // The modal window the last playback left open ("" when none).
    std::string leftOpen;
    // Opens the Demos menu and picks the item, as a user clicks them.
    void ClickDemosMenu(QAction* item)
    {
        QMenuBar* bar = FrmMain->MainMenu1;
        TInputScript::SendClick(bar, bar->actionGeometry(FrmMain->Demos1->menuAction()).center());
        ASSERT_TRUE(mwtest::WaitFor([] { return FrmMain->Demos1->isVisible() && !TInputSender::InputOnItsWay(); }, "the Demos menu"));
        TInputScript::SendClick(FrmMain->Demos1, FrmMain->Demos1->actionGeometry(item).center());
        ASSERT_TRUE(mwtest::WaitFor([] { return !FrmMain->Demos1->isVisible() && !TInputSender::InputOnItsWay(); },
                                    "the menu to take the click"));
    }

    std::unique_ptr<TMacroComponent> vantrel;
    mwtest::TempDir dir;
};

struct TModel {
    int channel, standard, elliptical, vertical;
    std::string line, antenna, company;
    friend bool operator==(const TModel&, const TModel&) = default;
};
TModel Model()
{
    return {Sys().GetChannel(), Sys().Standard, Ant().Elliptical, Ant().VerticalPercent, TLine().LinePartNumber, Ant().PartNumber, CompanyName};
}
std::ostream& operator<<(std::ostream& o, const TModel& m)
{
    return o << "channel " << m.channel << " standard " << m.standard << " elliptical " << m.elliptical << " vertical "
             << m.vertical << " % line " << m.line << " antenna " << m.antenna << " company " << m.company;
}

// Ctrl+Break from the keyboard, to the window that has the focus, in the two forms Qt gives it
// from an X server: the Break key symbol without a key code, and Pause with Ctrl.
enum class TBreak { XBreak, CtrlPause };
void SendCtrlBreak(TBreak form)
{
    const auto send = [](QEvent::Type type, int key, Qt::KeyboardModifiers mods, quint32 scan, quint32 keysym,
                         quint32 state) {
        QWindowSystemInterface::handleExtendedKeyEvent(nullptr, type, key, mods, scan, keysym, state);
    };
    const int key = form == TBreak::XBreak ? 0 : int(Qt::Key_Pause);
    const quint32 keysym = form == TBreak::XBreak ? 0xff6b : 0xff13;
    send(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, 37, 0xffe3, 0);
    send(QEvent::KeyPress, key, Qt::ControlModifier, 127, keysym, 0x4);
    send(QEvent::KeyRelease, key, Qt::ControlModifier, 127, keysym, 0x4);
    send(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier, 37, 0xffe3, 0x4);
}

// Moves a clock by hand for the player, so that a demonstration plays as fast as the program
// takes its input and does what the input causes: whenever the player waits for its next event
// and the program is idle (its event loop, a modal one too, is about to wait, a whole turn of it
// delivered nothing, and no input is on its way), the clock goes on to that event's time. No
// real time passes for the player's schedule.
class TPlaybackClock : public QObject {
public:
    explicit TPlaybackClock(TInputJournal& journal) : journal_(journal)
    {
        journal_.SetClock(&clock_);
        look_.setSingleShot(true);
        connect(&look_, &QTimer::timeout, this, [this] { Look(); });
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            if (driving_ && !look_.isActive() && Waiting()) look_.start(0);
        });
        qApp->installEventFilter(this);
    }
    // From now on (a playback started on this clock waits until then).
    void Drive()
    {
        driving_ = true;
        QAbstractEventDispatcher::instance()->wakeUp();
    }
    ~TPlaybackClock() override
    {
        qApp->removeEventFilter(this);
        journal_.SetClock(nullptr);
    }
    uint64_t NowMs() const { return clock_.NowMs(); }
    // Called each time the clock has moved, before the player looks at it (a test makes the
    // program late by the clock here).
    std::function<void(uint64_t nowMs)> OnMoved;

protected:
    bool eventFilter(QObject* to, QEvent*) override
    {
        if (to != &look_) delivered_ = true;
        return false;
    }

private:
    bool Waiting() const
    {
        const uint64_t due = journal_.DueAt();
        return due != TClock::kNoDeadline && due > clock_.NowMs();
    }
    void Look()
    {
        const bool busy = std::exchange(delivered_, false);
        if (busy || !Waiting() || TInputSender::InputOnItsWay()) return;
        clock_.Advance(journal_.DueAt() - clock_.NowMs());
        if (OnMoved) OnMoved(clock_.NowMs());
        journal_.ClockMoved();
    }

    TInputJournal& journal_;
    TManualClock clock_;
    QTimer look_;
    bool driving_ = false;
    bool delivered_ = true;
};

}  // namespace

// The user's Ctrl+Break stops a recording (which is saved) and a playback, looped or not,
// while the wizard that the main window's line utility opened runs its modal loop; the status
// panel shows the recording or the playback until then.
TEST_F(DemoRecorder, CtrlBreakStopsARecordingOrAPlaybackWhileTheWizardIsOpen)
{
    // A long macro of harmless Shift strokes.
    const std::string played = (dir.path() / "shift.mcr").string();
    std::vector<TEventMsg> strokes;
    for (int i = 0; i < 20; ++i) {
        strokes.push_back({WM_KEYDOWN, VK_SHIFT, 1, i * 3000, 0});
        strokes.push_back({WM_KEYUP, VK_SHIFT, 1, i * 3000 + 50, 0});
    }
    std::vector<TWindowIdentity> ids(strokes.size());
    TMacroFile(played).SaveMacro(strokes, ids, static_cast<int>(strokes.size()));
    enum class TWhat { Recording, Playback, LoopedPlayback };
    const struct {
        TWhat what;
        TBreak key;
    } cases[] = {{TWhat::Recording, TBreak::XBreak},      {TWhat::Recording, TBreak::CtrlPause},
                 {TWhat::Playback, TBreak::XBreak},       {TWhat::Playback, TBreak::CtrlPause},
                 {TWhat::LoopedPlayback, TBreak::XBreak}, {TWhat::LoopedPlayback, TBreak::CtrlPause}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << n);
        const std::string recorded = (dir.path() / ("design" + std::to_string(n++) + ".mcr")).string();
        int ended = 0, cancelled = 0;
        Recorder().OnRecordEnded = [&](TVantrel&) { ++ended; };
        Recorder().OnRecordCancelled = [&](TVantrel&) { ++cancelled; };
        Recorder().OnPlayEnded = [&](TVantrel&) { ++ended; };
        Recorder().OnPlayCancelled = [&](TVantrel&) { ++cancelled; };
        Recorder().LoopPlayback = c.what == TWhat::LoopedPlayback;
        Recorder().SetPlaySpeed(5);
        if (c.what == TWhat::Recording) {
            Recorder().SetMacroName(recorded);
            Recorder().RecordMacro();
            ASSERT_EQ(Recorder().State(), vsRecording);
        }
        bool stopped = false;
        TInputScript script(kTickMs);
        script.Click("the line utility", [] { return FrmMain->sbForm4; });
        script.Step("the wizard's loop", [&] {
            auto* wizard = ShownWindow<TfrmWizard>();
            if (!wizard || QApplication::activeModalWidget() != wizard) return false;
            if (c.what != TWhat::Recording) {
                Recorder().SetMacroName(played);
                Recorder().PlayMacro();
            }
            return true;
        });
        script.Wait(3);
        std::string during;   // the status panel
        script.Step("Ctrl+Break", [&] {
            during = FrmMain->pnlState->Caption();
            SendCtrlBreak(c.key);
            return true;
        });
        script.Step("stopped", [&] {
            stopped = Recorder().State() == vsIdle;
            return stopped;
        });
        script.Click("Finish", [] { auto* w = ShownWindow<TfrmWizard>(); return w ? w->BitBtnNext : nullptr; });
        ASSERT_TRUE(script.Run(20000)) << script.Failure();
        EXPECT_TRUE(stopped);
        EXPECT_EQ(Recorder().State(), vsIdle);
        EXPECT_EQ(during, c.what == TWhat::Recording ? "Recording" : "Playing");
        EXPECT_EQ(FrmMain->pnlState->Caption(), "Inactive");
        if (c.what == TWhat::Recording) {
            // Ctrl+Break ends a recording; what was recorded is kept.
            EXPECT_EQ(ended, 1);
            EXPECT_EQ(cancelled, 0);
            TMacroFile saved(recorded);
            saved.OpenMacro();
            EXPECT_GT(saved.EventCount(), 0);
        } else {
            EXPECT_EQ(ended, 0);
            EXPECT_EQ(cancelled, 1);
        }
        EXPECT_FALSE(QApplication::activeModalWidget());
        Recorder().OnRecordEnded = Recorder().OnRecordCancelled = Recorder().OnPlayEnded = Recorder().OnPlayCancelled = nullptr;
    }
}

// A click recorded on the site dialog's OK waits, on playback, for the dialog, which opens
// late here (the program is slow), and then closes it: the wizard follows.
TEST_F(DemoRecorder, APlayedClickWaitsForTheDialogItWasRecordedOn)
{
    // The user opens the site dialog from the main window; its OK button's place and identity.
    QPoint ok;
    TWindowIdentity okId;
    TInputScript opening(kTickMs);
    opening.Click("Start New Design", [] { return FrmMain->BitBtnStart; });
    opening.Step("the site dialog's OK", [&] {
        auto* site = ShownWindow<TfrmSysInfo>();
        if (!site || QApplication::activeModalWidget() != site || !site->BitBtn1->isVisible()) return false;
        ok = site->BitBtn1->mapToGlobal(site->BitBtn1->rect().center());
        okId = Recorder().BuildIdentity({ok.x(), ok.y()});
        site->SetModalResult(mrCancel);
        return true;
    });
    ASSERT_TRUE(opening.Run()) << opening.Failure();
    ASSERT_EQ(GetText(okId.className), "TBitBtn");

    const std::string file = (dir.path() / "late.mcr").string();
    const auto x = static_cast<uint32_t>(ok.x()), y = static_cast<uint32_t>(ok.y());
    const std::vector<TEventMsg> events = {{WM_LBUTTONDOWN, x, y, 0, 0}, {WM_LBUTTONUP, x, y, 60, 0}};
    const std::vector<TWindowIdentity> ids = {okId, okId};
    TMacroFile(file).SaveMacro(events, ids, 2);
    Recorder().SetMacroName(file);
    Recorder().SetPlaySpeed(9);
    // The dialog opens 800 ms after the playback began, long after the click was due. Not by a
    // user's click: real input is swallowed while a demonstration plays, so the program's Start
    // New Design opens it.
    TPlaybackClock clock(vantrel->Recorder().Host().Journal());
    int playedBeforeTheDialog = -1;
    clock.OnMoved = [&](uint64_t now) {
        if (playedBeforeTheDialog >= 0 || now < 800) return;
        playedBeforeTheDialog = Recorder().Position();
        QTimer::singleShot(0, FrmMain, [] { CallEvent(FrmMain->BitBtnStart->OnClick, FrmMain->BitBtnStart); });
    };
    bool wizard = false;
    TInputScript script(kTickMs);
    script.Step("the playback", [&] {
        Recorder().PlayMacro();
        clock.Drive();
        return true;
    });
    script.Step("the wizard after the played OK", [&] {
        wizard = ShownWindow<TfrmWizard>() && !ShownWindow<TfrmSysInfo>();
        return wizard;
    });
    ASSERT_TRUE(script.Run(20000)) << script.Failure();
    EXPECT_EQ(playedBeforeTheDialog, 0) << "the click went ahead without its dialog";
    EXPECT_TRUE(wizard);
    EXPECT_EQ(Recorder().State(), vsIdle);
}

TEST_F(DemoRecorder, ARecordedDesignPlaysBackIntoAFreshModelAfterTheWindowMoved)
{
    const TDemoDesign design = BuiltInDemos()[3];   // E-pol DTV: channel, service, polarization, line
    CreateProjectObjects();
    CompanyName.clear();
    const std::string file = (dir.path() / "design.mcr").string();
    TInputScript script(kTickMs);
    AddDemoWalk(script, *FrmMain, design);
    Recorder().SetMacroName(file);
    Recorder().RecordMacro();
    ASSERT_TRUE(script.Run()) << script.Failure();
    Recorder().StopMacro();
    const TModel recorded = Model();
    ASSERT_EQ(recorded.channel, design.channel);
    ASSERT_EQ(recorded.standard, design.standard);
    ASSERT_EQ(recorded.line, design.linePart);
    ASSERT_EQ(recorded.vertical, design.verticalPercent);
    ASSERT_EQ(recorded.company, "Belvor Broadcast");

    CreateProjectObjects();
    CompanyName.clear();
    ASSERT_NE(Model(), recorded);
    const QPoint moved = FrmMain->pos() + QPoint(60, 45);
    FrmMain->move(moved);
    ASSERT_TRUE(mwtest::WaitFor([&] { return FrmMain->pos() == moved; }, "the main window at its new place"));
    // As fast as the program takes the input: each event as soon as the one before was taken.
    TPlaybackClock clock(vantrel->Recorder().Host().Journal());
    Recorder().SetPlaySpeed(9);
    Recorder().PlayMacro();
    clock.Drive();
    ASSERT_TRUE(PlayToTheEnd());
    EXPECT_EQ(Model(), recorded);
    EXPECT_EQ(leftOpen, "") << "the playback left a window open";
}

// Played input reaches the program in the order it was recorded, and each event only after the
// program has taken the ones before and what they caused. Here the program is busy (it runs only
// its timers) while a playback falls behind: Esc closes an open list, the focus goes back to the
// window under it, and the arrow keys after it step the box there instead of vanishing with the
// list.
TEST_F(DemoRecorder, APlayedKeyReachesTheWindowTheKeysBeforeItLeftFocused)
{
    TForm form;
    auto* box = new QComboBox(&form);
    for (int i = 7; i <= 20; ++i) box->addItem(QString::number(i));
    form.move(80, 60);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(mwtest::WaitFor([&] { return form.isActiveWindow(); }, "the form to come up"));
    const std::string file = (dir.path() / "late.mcr").string();
    std::vector<TEventMsg> events = {{WM_KEYDOWN, VK_ESCAPE, 1, 0, 0}, {WM_KEYUP, VK_ESCAPE, 1, 10, 0}};
    for (int32_t i = 1; i <= 3; ++i) {
        events.push_back({WM_KEYDOWN, VK_DOWN, 1, 10 + 20 * i, 0});
        events.push_back({WM_KEYUP, VK_DOWN, 1, 20 + 20 * i, 0});
    }
    std::vector<TWindowIdentity> ids(events.size());
    TMacroFile(file).SaveMacro(events, ids, static_cast<int>(events.size()));
    Recorder().SetMacroName(file);
    Recorder().SetPlaySpeed(9);
    // The user opens the list.
    TInputScript::SendClick(box);
    ASSERT_TRUE(mwtest::WaitFor([] { return QApplication::activePopupWidget() && !TInputSender::InputOnItsWay(); },
                                "the list to open"));
    Recorder().PlayMacro();
    // Busy until the first key is out and a while after; then the program takes its input.
    const auto busy = [] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents, 5); };
    QElapsedTimer t;
    t.start();
    while (!QWindowSystemInterface::windowSystemEventsQueued() && t.elapsed() < 20000) busy();
    for (int i = 0; i < 100 && (Recorder().State() & vsPlaying); ++i) busy();
    ASSERT_TRUE(PlayToTheEnd());
    EXPECT_TRUE(mwtest::WaitFor([&] { return !QApplication::activePopupWidget() && box->currentText() == "10"; },
                                "the list closed and the box three steps on"));
    EXPECT_FALSE(QApplication::activePopupWidget());
    EXPECT_EQ(box->currentText(), "10");
}

// The pointer glides from a tool-bar button across the tooltip the button shows. On playback,
// after the main window moved, every move follows the window, the ones over the tooltip too:
// the pointer passes through a tooltip, and a move over it is aimed at the window under it.
TEST_F(DemoRecorder, MovesRecordedAcrossATooltipFollowTheWindowUnderIt)
{
    TInputSender hand;   // the user's pointer
    const auto moveTo = [&](QPoint g) { hand.Send({WM_MOUSEMOVE, static_cast<uint32_t>(g.x()), static_cast<uint32_t>(g.y()), 0}); };
    const auto tooltip = []() -> QWidget* {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowType() == Qt::ToolTip && w->isVisible()) return w;
        return nullptr;
    };
    QWidget* button = FrmMain->sbForm4;
    moveTo(button->mapToGlobal(button->rect().center()));
    ASSERT_TRUE(mwtest::WaitFor([&] { return tooltip() != nullptr; }, "the button's tooltip"));
    const QRect tip = tooltip()->geometry();
    ASSERT_TRUE(FrmMain->geometry().contains(tip)) << "the tooltip lies over the main window";

    const std::string file = (dir.path() / "tooltip.mcr").string();
    Recorder().SetMacroName(file);
    Recorder().RecordMacro();
    std::vector<QPoint> recorded;
    for (int i = 0; i <= 4; ++i) recorded.push_back(tip.topLeft() + QPoint(tip.width() * (1 + 2 * i) / 10, tip.height() / 2));
    // The first move lands on the tooltip, which is up; the tooltip goes a little later (the
    // pointer left its button), and the moves after it may find it gone.
    ASSERT_TRUE(tooltip());
    for (QPoint g : recorded) {
        moveTo(g);
        ASSERT_TRUE(mwtest::WaitFor([] { return !TInputSender::InputOnItsWay(); }, "the move to be taken"));
    }
    Recorder().StopMacro();

    const QPoint shift(60, 45);
    FrmMain->move(FrmMain->pos() + shift);
    ASSERT_TRUE(mwtest::WaitFor([&] { return FrmMain->pos() == QPoint(40, 30) + shift; }, "the window at its new place"));
    struct TPlayedMoves : QObject {
        TInputJournal* journal = nullptr;
        std::vector<QPoint> at;
        bool eventFilter(QObject* watched, QEvent* e) override
        {
            if (e->type() == QEvent::MouseMove && watched->isWindowType() && journal->IsPlayed(e))
                at.push_back(static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
            return false;
        }
    } played;
    played.journal = &vantrel->Recorder().Host().Journal();
    qApp->installEventFilter(&played);
    Recorder().SetPlaySpeed(9);
    Recorder().PlayMacro();
    const bool ended = PlayToTheEnd();
    qApp->removeEventFilter(&played);
    ASSERT_TRUE(ended);
    std::vector<QPoint> expected;
    for (QPoint g : recorded) expected.push_back(g + shift);
    EXPECT_EQ(played.at, expected);
}

TEST_F(DemoRecorder, ALoopedPlaybackEndsOnARealCtrlEscOnly)
{
    // A macro that itself presses Ctrl+Esc and Ctrl+Break, aimed at the main window.
    const std::string file = (dir.path() / "loop.mcr").string();
    const std::vector<TEventMsg> events = {
        {WM_KEYDOWN, VK_CONTROL, 1, 0, 0},  {WM_KEYDOWN, VK_ESCAPE, 1, 10, 0}, {WM_KEYUP, VK_ESCAPE, 1, 20, 0},
        {WM_KEYDOWN, VK_PAUSE, 1, 30, 0}, {WM_KEYUP, VK_PAUSE, 1, 40, 0},   {WM_KEYUP, VK_CONTROL, 1, 50, 0},
        {WM_KEYDOWN, VK_SHIFT, 1, 60, 0}, {WM_KEYUP, VK_SHIFT, 1, 70, 0},
    };
    std::vector<TWindowIdentity> ids(events.size());
    TMacroFile(file).SaveMacro(events, ids, static_cast<int>(events.size()));
    int passes = 0;
    Recorder().BeforePlay = [&](TVantrel&) { ++passes; };
    Recorder().LoopPlayback = true;
    Recorder().SetPlaySpeed(5);
    Recorder().SetMacroName(file);
    TPlaybackClock clock(vantrel->Recorder().Host().Journal());
    Recorder().PlayMacro();
    clock.Drive();
    EXPECT_TRUE(mwtest::WaitFor([&] { return passes >= 5 || !(Recorder().State() & vsPlaying); }, "five passes of the loop"));
    EXPECT_GE(passes, 5) << "the played stop keys ended the loop";
    EXPECT_TRUE(Recorder().State() & vsPlaying);
    // The user's own Ctrl+Esc.
    TInputScript::SendKey(VK_CONTROL, true);
    TInputScript::SendKey(VK_ESCAPE, true);
    TInputScript::SendKey(VK_ESCAPE, false);
    TInputScript::SendKey(VK_CONTROL, false);
    ASSERT_TRUE(PlayToTheEnd(5000));
    EXPECT_EQ(Recorder().State(), vsIdle);
}

// What a user leaves behind before a demonstration: a new design begun, on page 1 another
// channel, top mount, digital service and elliptical polarization with a vertical share
// chosen, then cancelled. The mounting and the rest carry over into the next design.
void LeaveACancelledDesign()
{
    TInputScript s(kTickMs);
    s.Click("Start New Design", [] { return FrmMain->BitBtnStart; });
    s.Click("Next", [] { auto* f = ShownWindow<TfrmSysInfo>(); return f ? f->BitBtn1 : nullptr; });
    const auto page1 = []() -> Tfrm1* {
        auto* w = ShownWindow<TfrmWizard>();
        return w && w->nb->GetPageIndex() == 1 ? dynamic_cast<Tfrm1*>(w->nb->GetPageForm(1)) : nullptr;
    };
    const auto item = [page1](TRadioGroup* Tfrm1::*group, const char* text) {
        return [page1, group, text]() -> QWidget* {
            Tfrm1* p = page1();
            if (!p) return nullptr;
            for (QAbstractButton* b : (p->*group)->findChildren<QAbstractButton*>())
                if (b->text() == text) return b;
            return nullptr;
        };
    };
    s.Click("the channel list", [page1]() -> QWidget* { auto* p = page1(); return p ? p->USTV : nullptr; });
    s.Key("close the list", VK_ESCAPE);
    for (int i = 0; i < 6; ++i) s.Key("a channel step", VK_DOWN);
    s.ClickChoice("Top mount", item(&Tfrm1::RadioGroup1, "Top mount"));
    s.ClickChoice("Digital (DTV)", item(&Tfrm1::RadioGroup2, "Digital (DTV)"));
    s.ClickChoice("Elliptical", [page1]() -> QWidget* { auto* p = page1(); return p ? p->RadioButton5 : nullptr; });
    s.Click("the vertical component", [page1]() -> QWidget* { auto* p = page1(); return p ? p->FSpinEdit1 : nullptr; }, QPoint(8, 8));
    for (int i = 0; i < 15; ++i) s.Key("a step of the vertical component", VK_UP);
    s.Click("Cancel", [] { auto* w = ShownWindow<TfrmWizard>(); return w ? w->BitBtnCancel : nullptr; });
    s.Click("Yes", []() -> QWidget* {
        auto* box = ShownWindow<QMessageBox>();
        if (!box) return nullptr;
        for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
            if (b->text() == "&Yes") return b;
        return nullptr;
    });
    ASSERT_TRUE(s.Run()) << s.Failure();
    ASSERT_FALSE(ShownWindow<TfrmWizard>());
    ASSERT_EQ(Sys().GetChannel(), 38);
    ASSERT_EQ(Sys().GetMounting(), 0);
    ASSERT_EQ(Sys().Standard, 1);
    ASSERT_EQ(Ant().Elliptical, 1);
    ASSERT_EQ(Ant().VerticalPercent, 15);
}

// Each built-in demonstration, picked from the Demos menu after a cancelled design, plays to
// its end into the design it shows from a fresh start: the wizard closed, the design steps
// enabled, the channel, service, mounting (the antenna's part number), polarization with its
// vertical share, line, transmitter power and ERP of the recording, and no message box on the
// way (the wizard's cancel question included). The line table demonstration plays in real
// time through the program's own timer (the shortest recording, at the highest speed a user can
// pick); the others play on a clock the test moves on whenever the program is idle, with the
// same checks (MW_DEMO_SPEEDS plays them all in real time, at those speeds).
struct TDemoRun {
    std::size_t demo;
    int speed;
    bool realTime;
};
std::ostream& operator<<(std::ostream& o, const TDemoRun& r)
{
    return o << BuiltInDemos()[r.demo].file << " at speed " << r.speed << (r.realTime ? " in real time" : " on the test's clock");
}

class BuiltInDemonstration : public DemoRecorder, public ::testing::WithParamInterface<TDemoRun> {};

TEST_P(BuiltInDemonstration, PlaysFromTheDemosMenuIntoItsDesignWhateverTheDesignBefore)
{
    const TDemoDesign& d = BuiltInDemos()[GetParam().demo];
    ProgramFolder = std::string(MW_SOURCE_DIR) + "/planner/resources/";
    MacroPlaySpeed = GetParam().speed;
    QAction* items[] = {FrmMain->HPolNTSC1, FrmMain->VPolNTSC1, FrmMain->HPolDTV1, FrmMain->EPolDTV2, FrmMain->TxLineTable1};
    CreateProjectObjects();
    CompanyName.clear();
    LeaveACancelledDesign();
    if (HasFatalFailure()) return;
    TLine().LinePartNumber.clear();
    const TModel before = Model();
    // The line utility works on a copy of the design: its figures are those it showed while open.
    struct TShown {
        std::string line;
        int channel = 0, standard = -1;
    } utility;
    std::vector<std::string> boxes;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (ShownWindow<TfrmWizard>()) utility = {TLine().LinePartNumber, Sys().GetChannel(), Sys().Standard};
        if (auto* box = ShownWindow<QMessageBox>(); box && (boxes.empty() || boxes.back() != box->text().toStdString()))
            boxes.push_back(box->text().toStdString());
    });
    watch.start(5);
    std::optional<TPlaybackClock> clock;
    if (!GetParam().realTime) clock.emplace(vantrel->Recorder().Host().Journal());
    ClickDemosMenu(items[GetParam().demo]);
    ASSERT_TRUE(mwtest::WaitFor([&] { return Recorder().State() & vsPlaying; }, "the demonstration to start"));
    if (clock) clock->Drive();
    // A recording lasts at most 90 s; the speed stretches or shortens it by the time factor.
    ASSERT_TRUE(PlayToTheEnd(static_cast<int>(90000 * Recorder().TimeFactor()) + 60000)) << "the demonstration did not end";
    watch.stop();
    EXPECT_EQ(leftOpen, "") << "the demonstration left a window open";
    EXPECT_FALSE(ShownWindow<TfrmWizard>()) << "the demonstration left the wizard open";
    EXPECT_EQ(boxes, std::vector<std::string>{}) << "a message box came up during the demonstration";
    if (clock) {
        EXPECT_GE(clock->NowMs(), 5000u) << "the demonstration's own time went by on the test's clock";
    }
    if (d.lineUtility) {
        EXPECT_EQ(utility.line, d.linePart);
        EXPECT_EQ(utility.channel, d.channel);
        EXPECT_EQ(utility.standard, d.standard);
        EXPECT_EQ(Model(), before) << "the line utility changed the open design";
        return;
    }
    EXPECT_EQ(Ant().PartNumber, d.antenna);
    EXPECT_EQ(TLine().LinePartNumber, d.linePart);
    EXPECT_EQ(Sys().GetChannel(), d.channel);
    EXPECT_EQ(Sys().Standard, d.standard);
    EXPECT_EQ(Ant().Elliptical != 0, d.elliptical);
    EXPECT_EQ(Ant().VerticalPercent, d.verticalPercent);
    EXPECT_FLOAT_EQ(Sys().GetPower(), std::stof(d.tpo));
    EXPECT_NEAR(Sys().ERPH, d.erpH, 0.005);
    EXPECT_NEAR(Sys().ERPV, d.erpV, 0.005);
    EXPECT_EQ(CompanyName, "Belvor Broadcast");
    EXPECT_TRUE(FrmMain->sb1->isEnabled() && FrmMain->sb5->isEnabled()) << "the design steps stayed disabled";
}

std::vector<TDemoRun> DemoRuns()
{
    std::vector<TDemoRun> runs;
    if (!qEnvironmentVariableIsSet("MW_DEMO_SPEEDS")) {
        for (std::size_t i = 0; i < BuiltInDemos().size(); ++i) runs.push_back({i, 9, BuiltInDemos()[i].lineUtility});
        return runs;
    }
    std::stringstream list(qgetenv("MW_DEMO_SPEEDS").toStdString());
    for (std::string speed; std::getline(list, speed, ',');)
        if (!speed.empty())
            for (std::size_t i = 0; i < BuiltInDemos().size(); ++i) runs.push_back({i, std::clamp(std::stoi(speed), 1, 9), true});
    return runs;
}

INSTANTIATE_TEST_SUITE_P(AtEachSpeed, BuiltInDemonstration, ::testing::ValuesIn(DemoRuns()),
                         [](const ::testing::TestParamInfo<TDemoRun>& info) {
                             std::string name = BuiltInDemos()[info.param.demo].file;
                             return name.substr(0, name.find('.')) + "_speed" + std::to_string(info.param.speed) +
                                    (info.param.realTime ? "_realtime" : "_testclock");
                         });

// The built-in demonstrations as recorded: a design takes 30 to 90 s at the recorded speed and
// the line table at least 10 s; text is typed at typing speed (no two keys of a word within
// 80 ms); the pointer moves to what it clicks; and neither Cancel nor a message box's button
// is ever pressed (the wizard's cancel question, say).
TEST(BuiltInDemonstrations, AreRecordedAtAPaceAViewerCanFollow)
{
    for (const TDemoDesign& d : BuiltInDemos()) {
        SCOPED_TRACE(d.file);
        TMacroFile file(std::string(MW_SOURCE_DIR) + "/planner/resources/Data/" + d.file);
        file.OpenMacro();
        const int n = file.EventCount();
        ASSERT_GT(n, 0);
        std::vector<TEventMsg> events(static_cast<std::size_t>(n));
        std::vector<TWindowIdentity> ids(static_cast<std::size_t>(n));
        file.LoadMacro(events, ids, n);
        const double seconds = (events.back().time - events.front().time) / 1000.0;
        if (d.lineUtility) {
            EXPECT_GE(seconds, 10.0);
        } else {
            EXPECT_GE(seconds, 30.0);
            EXPECT_LE(seconds, 90.0);
        }
        int presses = 0, moves = 0, fastKeys = 0;
        int32_t lastKeyDown = -1000000;
        for (int i = 0; i < n; ++i) {
            const TEventMsg& e = events[static_cast<std::size_t>(i)];
            const TWindowIdentity& id = ids[static_cast<std::size_t>(i)];
            if (e.message == WM_LBUTTONDOWN) ++presses;
            if (e.message == WM_MOUSEMOVE) ++moves;
            const uint32_t vk = e.paramL & 0xFF;
            if (e.message == WM_KEYDOWN && vk != VK_SHIFT && vk != VK_CONTROL) {   // they go down with their key
                if (e.time - lastKeyDown < 80) ++fastKeys;
                lastKeyDown = e.time;
            }
            if (e.message == WM_LBUTTONDOWN) {
                EXPECT_NE(GetText(id.parentClassName), "QDialogButtonBox") << "a box's button is pressed at event " << i;
                EXPECT_NE(GetText(id.windowText), "&Cancel") << "Cancel is pressed at event " << i;
            }
        }
        EXPECT_EQ(fastKeys, 0) << "keys typed faster than a person types";
        EXPECT_GE(moves, 10 * presses) << "the pointer jumps to what it clicks";
    }
}
