// The program's input journal: records the real mouse and keyboard input of this program's
// windows (an X11 program sees no other input) as window messages, and plays such messages
// back as input that Qt routes exactly like real input: to popups, grabs, the focus window and
// through the modal loops of dialogs and message boxes. Played input is marked, so "real"
// means "not sent by the player". While playing, real input is swallowed except the cancel
// keys Ctrl+Esc and Ctrl+Break. A timer that keeps running inside modal loops schedules the
// playback, on the steady clock or on a clock a test moves by hand.
#pragma once

#include "platform/threads/Threads.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWindow>
#include <QTimer>
#include <Qt>
#include <cstdint>
#include <functional>

class QInputDevice;
class QKeyEvent;
class QPointingDevice;
class QWindow;

struct TJournalEvent {
    uint32_t message = 0;   // WM_KEYDOWN, WM_LBUTTONDOWN, ...
    uint32_t paramL = 0;    // mouse: screen x; keys: virtual key | scan code << 8
    uint32_t paramH = 0;    // mouse: screen y; keys: repeat count
    uint32_t time = 0;      // tick count (ms) when it happened
};

// Sends window messages as input through Qt's window-system queue: the event reaches the
// program on the next turn of the event loop and is routed as input from the window system
// is. Buttons and modifiers follow the events sent. The journal's player marks what it sends;
// a sender without marks sends what the program takes for the user's own input (tools that
// drive the program use that).
class TInputSender {
public:
    // device: the pointer the mouse events come from (nullptr: the window system's own);
    // keyMark: or-ed into the native modifiers of key events.
    explicit TInputSender(const QPointingDevice* device = nullptr, quint32 keyMark = 0);

    void Send(const TJournalEvent& e);
    void Reset();
    // Mouse events carry the time of the event sent (TJournalEvent::time) rather than the time
    // they are sent at: a sender that keeps its own clock decides which two clicks make a
    // double click.
    void UseEventTimes(bool on) { eventTimes_ = on; }
    // The window that takes the mouse at this point of the screen: the top-level window there,
    // or else an open popup (which closes on a click outside it); nullptr when neither.
    static QWindow* WindowAt(QPoint global);
    // Where the platform keeps no order of its windows on the screen (a display without a
    // window manager), whoever drives the program says which window lies on top at a point.
    static void SetTopLevelAt(std::function<QWindow*(QPoint global)> find);
    QPoint LastPosition() const { return position_; }
    // Input sent before is still on its way to the program. Whoever sends next waits for it, as
    // a hand on the keyboard does: what that input causes (a list that closes gives the focus
    // back to the window under it) happens first, and a key sent then reaches the window that
    // has the focus afterwards. The event loop is woken to take it: a turn that left input for
    // later (one that ran only timers) does not wake it.
    static bool InputOnItsWay();

private:
    void SendMouse(const TJournalEvent& e);
    void SendKey(const TJournalEvent& e);

    const QPointingDevice* device_;
    quint32 keyMark_;
    bool eventTimes_ = false;
    Qt::MouseButtons buttons_;
    Qt::KeyboardModifiers modifiers_;
    QPointer<QWindow> pressWindow_;
    QPoint position_{-1000000, -1000000};
};

class TInputJournal : public QObject {
public:
    enum class TMode { Off, Record, Play };

    TInputJournal();
    ~TInputJournal() override;

    TMode Mode() const { return mode_; }
    void SetMode(TMode mode);

    // The clock the journal's tick count and the playback's schedule follow: the steady clock,
    // or (nullptr: back to the steady one) a clock that moves only when a test moves it. The
    // tick count starts again from 0. Change it only while the journal is off.
    void SetClock(TClock* clock);
    // Whoever moves a clock given to SetClock says so here: a schedule it brought due runs on
    // the next turn of the event loop. (Nothing looks at such a clock in between.)
    void ClockMoved();
    uint32_t TickCount() const;
    // Where the pointer was last seen over one of the program's windows.
    QPoint CursorPos() const { return cursor_; }

    // Real input while recording.
    std::function<void(const TJournalEvent&)> OnRecord;
    // A real cancel key while recording or playing (true: Ctrl+Break, false: Ctrl+Esc).
    std::function<void(bool ctrlBreak)> OnCancelKey;

    // Plays one event; it reaches the program on the next turn of the event loop.
    void Play(const TJournalEvent& e);
    // Forgets the buttons and modifiers that played events hold.
    void ResetPlayedState();

    // Calls OnDue once the clock has gone ms milliseconds on and the input played before has
    // been taken; a new call replaces the pending one.
    void ScheduleIn(int ms);
    void CancelSchedule();
    std::function<void()> OnDue;
    // The clock's time at which OnDue is due, or TClock::kNoDeadline when nothing is scheduled.
    uint64_t DueAt() const { return due_; }

    void SetCursorHidden(bool hidden);

    // The event was sent by the player.
    bool IsPlayed(const QEvent* e) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Translate(const QEvent* e, TJournalEvent& out) const;
    static bool IsCancelKey(const QKeyEvent* k, bool& ctrlBreak);

    // Sets the timer for the due time: at it on the steady clock; on a clock moved by hand at
    // once when it has reached the due time, else when it is moved (ClockMoved).
    void ArmTimer();

    TMode mode_ = TMode::Off;
    TClock* clock_ = &SteadyClock();
    uint64_t startMs_ = 0;
    uint64_t due_ = TClock::kNoDeadline;
    QPoint cursor_;
    QTimer timer_;
    QPointingDevice* mouse_ = nullptr;
    TInputSender player_;
    bool cursorHidden_ = false;
    bool pointerFollows_ = false;   // the screen's pointer follows what is played
    int pressRecordedKey_ = 0;   // a key press recorded from its shortcut check
};
