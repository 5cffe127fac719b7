// Drives the program as a user does: mouse clicks and keys sent through the window system's
// queue, so the program (and its recorder) takes them for the user's own input. A script is a
// list of steps run one per tick from a timer that keeps running inside the program's modal
// loops; a step that finds nothing to act on yet is tried again on the next tick.
//
// A script runs at a test's pace (every click and key at once, short pauses) or at a
// presenter's (TInputScript::Presenter()): the pointer glides to what it clicks and rests
// there a moment, buttons and keys are held as a hand holds them, text is typed a key at a
// time at typing speed and pauses last as long as they say. The built-in demonstrations are
// recorded at a presenter's pace, so that a viewer can follow them at the recorded speed.
#pragma once

#include "platform/input/InputJournal.h"

#include <QLoggingCategory>
#include <QPoint>
#include <QString>
#include <functional>
#include <string>
#include <vector>

// The scripts' trace (each step as it runs, the rows a walk looks through), off by default:
// QT_LOGGING_RULES="mastwise.demo.script.debug=true" switches it on.
Q_DECLARE_LOGGING_CATEGORY(lcDemoScript)

class QWidget;

class TInputScript {
public:
    using TFind = std::function<QWidget*()>;
    // The widget and the point in it (its own coordinates) to act on, or nullptr.
    using TFindAt = std::function<QWidget*(QPoint& at)>;

    explicit TInputScript(int tickMs = 80) : tickMs_(tickMs) {}
    // A script at a presenter's pace.
    static TInputScript Presenter();

    // A step: true when done; false to try again on the next tick.
    void Step(std::string what, std::function<bool()> step);
    // Clicks the widget once it is shown and enabled (at `at`, its centre by default).
    void Click(std::string what, TFind find, QPoint at = QPoint(-1, -1));
    // Clicks at a point found when the click is due (a row of a list, say).
    void ClickAt(std::string what, TFindAt find);
    // Clicks a radio button or check box in the middle of its caption: it takes no click on the
    // empty rest of its width.
    void ClickChoice(std::string what, TFind find);
    // Moves the pointer onto the widget once it is shown, as a presenter points at something
    // (at a test's pace: nothing).
    void Point(std::string what, TFind find, QPoint at = QPoint(-1, -1));
    void PointAt(std::string what, TFindAt find);
    // Clicks into the edit, selects what it holds and types the text.
    void Type(std::string what, TFind find, const std::string& text);
    // Presses and releases a key (virtual-key code), with Shift / Ctrl held when asked.
    void Key(std::string what, uint8_t vk, bool shift = false, bool ctrl = false);
    // Lets time pass (ticks).
    void Wait(int ticks);
    // A presenter's pause of `ms` milliseconds (at a test's pace a thirty-second of it).
    void Pause(int ms);

    // Runs the steps; false when one found nothing to act on for `patienceMs` (Failure() says
    // which) or the whole script took longer than `timeoutMs`.
    bool Run(int patienceMs = 10000, int timeoutMs = 120000);
    const std::string& Failure() const { return failure_; }

    // Input as the user sends it (used by the steps; tests use them alone too).
    static void SendClick(QWidget* w, QPoint at = QPoint(-1, -1));
    static void SendKey(uint8_t vk, bool down);
    static void SendText(const std::string& text);

private:
    struct TStep {
        std::string what;
        std::function<bool()> step;
    };
    // Glides the pointer to the widget (at a presenter's pace) and then, when `click`, presses
    // and releases the left button there.
    void Reach(std::string what, TFindAt find, bool click);
    static TFindAt At(TFind find, QPoint at);
    // A presenter's gap between keys: typing speed, never quite even.
    int KeyGapTicks();

    int tickMs_;
    bool paced_ = false;
    uint32_t jitter_ = 12345;
    std::vector<TStep> steps_;
    std::string failure_;
};

// The visible modal window of class T, or the visible top-level one when none is modal.
template <class T>
T* ShownWindow();

// --- implementation of the template ------------------------------------------------------
#include <QApplication>
#include <QWidget>

template <class T>
T* ShownWindow()
{
    T* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* t = dynamic_cast<T*>(w);
        if (!t || !t->isVisible()) continue;
        if (QApplication::activeModalWidget() == w) return t;
        shown = t;
    }
    return shown;
}
