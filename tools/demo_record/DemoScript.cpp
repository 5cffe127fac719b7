/*
 * Turns the steps a script queues into input sent through one shared sender, run by a timer in
 * Run. Each verb (Click, Point, Type, Key, Wait, Pause) appends one or more TStep closures; at a
 * presenter's pace a click is a single step whose shared TGlide state carries it over many ticks
 * of pointer moves, rest, press and hold. Run calls the current step on each tick until it returns
 * true, strictly in order, and fails when one step waits past the patience or the whole script
 * past the timeout. The tick timer keeps firing inside modal loops the steps open, and Run serves
 * events until those loops have closed.
 */
#include "DemoScript.h"

#include "platform/input/InputMessages.h"
#include "platform/input/KeyTable.h"
#include "platform/ui/Forms.h"

#include <QAbstractButton>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

// Debug messages are off unless a logging rule enables them; info and above pass.
Q_LOGGING_CATEGORY(lcDemoScript, "mastwise.demo.script", QtInfoMsg)

using namespace InputMessages;

namespace {

TInputSender& User()
{
    // One sender is shared by every script and by the static Send helpers, so the glide's start
    // point comes from LastPosition on this same object.
    static TInputSender sender;   // the window system's own pointer and keyboard
    return sender;
}

TJournalEvent Mouse(uint32_t message, QPoint g)
{
    return {message, static_cast<uint32_t>(g.x()), static_cast<uint32_t>(g.y()), 0};
}

// The virtual key and shift state that type one character on a US keyboard.
bool KeyOfChar(char c, uint8_t& vk, bool& shift)
{
    for (int v = 1; v < 256; ++v)
        for (bool s : {false, true}) {
            // Unshifted is tried before shifted and the lowest key code wins, so the first key
            // that yields the character is the one used; keypad keys are skipped so digits come
            // from the main row.
            const TQtKey k = QtKeyOf(static_cast<uint8_t>(v), s ? Qt::ShiftModifier : Qt::NoModifier);
            if (!k.keypad && k.text.size() == 1 && k.text[0] == QChar(c)) {
                vk = static_cast<uint8_t>(v);
                shift = s;
                return true;
            }
        }
    // SendText and Type drop a character with no key here rather than fail.
    return false;
}

bool Usable(const QWidget* w) { return w && w->isVisible() && w->isEnabled(); }

// A script that ends early leaves no modal window waiting for input that will never come.
void CloseModalWindows()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    // A TForm is closed through its own modal result; a QDialog is rejected; anything else is just
    // closed.
    if (auto* form = dynamic_cast<TForm*>(modal)) form->SetModalResult(mrCancel);
    else if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    else modal->close();
}

}  // namespace

void TInputScript::SendClick(QWidget* w, QPoint at)
{
    // A negative x, as in the default (-1, -1), means the widget's centre.
    const QPoint local = at.x() < 0 ? w->rect().center() : at;
    const QPoint g = w->mapToGlobal(local);
    User().Send(Mouse(WM_MOUSEMOVE, g));
    User().Send(Mouse(WM_LBUTTONDOWN, g));
    User().Send(Mouse(WM_LBUTTONUP, g));
}

void TInputScript::SendKey(uint8_t vk, bool down) { User().Send({down ? WM_KEYDOWN : WM_KEYUP, vk, 1, 0}); }

void TInputScript::SendText(const std::string& text)
{
    for (char c : text) {
        uint8_t vk = 0;
        bool shift = false;
        if (!KeyOfChar(c, vk, shift)) continue;
        if (shift) SendKey(VK_SHIFT, true);
        SendKey(vk, true);
        SendKey(vk, false);
        if (shift) SendKey(VK_SHIFT, false);
    }
}

TInputScript TInputScript::Presenter()
{
    // A 20 ms tick gives the fine time steps the glide, the holds and the typing gaps are counted
    // in.
    TInputScript script(20);
    script.paced_ = true;
    return script;
}

void TInputScript::Step(std::string what, std::function<bool()> step) { steps_.push_back({std::move(what), std::move(step)}); }

int TInputScript::KeyGapTicks()
{
    // Steps a fixed pseudo-random sequence from the seed in jitter_, so the gaps differ between
    // keys but repeat on every run.
    jitter_ = jitter_ * 1103515245u + 12345u;
    const int ms = 110 + static_cast<int>((jitter_ >> 16) % 120);   // 110..229 ms
    // With 20 ms ticks the 110..229 ms range becomes 5..11 ticks; with 80 ms ticks, 1..2.
    return std::max(1, ms / tickMs_);
}

TInputScript::TFindAt TInputScript::At(TFind find, QPoint at)
{
    return [find = std::move(find), at](QPoint& where) {
        QWidget* w = find();
        if (w) where = at.x() < 0 ? w->rect().center() : at;
        return w;
    };
}

void TInputScript::Reach(std::string what, TFindAt find, bool click)
{
    if (!paced_) {
        // At a test's pace pointing adds no step at all.
        if (!click) return;
        Step(std::move(what), [find = std::move(find)] {
            QPoint at;
            QWidget* w = find(at);
            if (!Usable(w)) return false;
            SendClick(w, at);
            return true;
        });
        return;
    }
    // The pointer glides there (faster over long ways, as a hand does), rests a moment, then the
    // button goes down and comes up again a tenth of a second later.
    struct TGlide {
        QPoint from, to;
        int steps = 0;
        // The step is retried on each tick, so all progress lives here; the shared pointer keeps
        // it alive across copies of the closure.
        int done = -1;   // glide steps made; -1 before the glide
        int rest = 0;    // ticks left before the press, or of the hold after it
        bool pressed = false;
    };
    auto g = std::make_shared<TGlide>();
    // At 20 ms ticks the pointer rests 7 ticks and the button is held 4.
    const int restTicks = std::max(1, 140 / tickMs_), holdTicks = std::max(1, 90 / tickMs_);
    Step(std::move(what), [find = std::move(find), click, g, restTicks, holdTicks] {
        QPoint at;
        QWidget* w = find(at);
        // Only called after w has been checked, as find may return nullptr.
        const auto target = [&] { return w->mapToGlobal(at); };
        if (g->done < 0) {
            // A click needs the widget visible and enabled; pointing only needs it visible.
            if (click ? !Usable(w) : !(w && w->isVisible())) return false;
            g->to = target();
            g->from = User().LastPosition();
            if (g->from.x() < -100000) g->from = g->to + QPoint(-160, 90);   // the pointer comes in
            const QPoint way = g->to - g->from;
            // About one step per 24 pixels, clamped to 6..30: a 240 pixel way takes 10 steps, 100
            // pixels takes 6, 1000 pixels takes 30.
            g->steps = std::clamp(static_cast<int>(std::hypot(way.x(), way.y()) / 24.0), 6, 30);
            g->done = 0;
            g->rest = restTicks;
            g->pressed = false;
        }
        if (g->done < g->steps) {
            ++g->done;
            // Smoothstep easing starts and ends slowly: t = 0.25 gives 0.156, t = 0.5 gives 0.5, t
            // = 1 lands exactly on the target.
            const double t = static_cast<double>(g->done) / g->steps, ease = t * t * (3 - 2 * t);
            const QPoint p(g->from.x() + static_cast<int>(std::lround((g->to.x() - g->from.x()) * ease)),
                           g->from.y() + static_cast<int>(std::lround((g->to.y() - g->from.y()) * ease)));
            User().Send(Mouse(WM_MOUSEMOVE, p));
            return false;
        }
        if (!click) return true;
        if (!g->pressed) {
            if (g->rest-- > 0) return false;
            // What moved or went away meanwhile is reached again.
            if (!Usable(w) || target() != g->to) {
                // Setting done back to -1 makes the next tick measure a new glide from where the
                // pointer now is.
                g->done = -1;
                return false;
            }
            User().Send(Mouse(WM_LBUTTONDOWN, g->to));
            g->pressed = true;
            g->rest = holdTicks;
            return false;
        }
        if (g->rest-- > 0) return false;
        User().Send(Mouse(WM_LBUTTONUP, g->to));
        // Reset so the state describes no glide in progress once the step is done.
        g->done = -1;
        return true;
    });
}

void TInputScript::Click(std::string what, TFind find, QPoint at) { Reach(std::move(what), At(std::move(find), at), true); }

void TInputScript::ClickAt(std::string what, TFindAt find) { Reach(std::move(what), std::move(find), true); }

void TInputScript::ClickChoice(std::string what, TFind find)
{
    Reach(std::move(what),
          [find = std::move(find)](QPoint& at) {
              auto* b = qobject_cast<QAbstractButton*>(find());
              if (!b) return static_cast<QWidget*>(nullptr);
              QString caption = b->text();
              const int text = b->fontMetrics().horizontalAdvance(caption.remove('&'));
              // The x is the centre of the caption after the indicator, taken as wide as the
              // height plus 4: height 20 and a 60 pixel caption give x = 54, unless the button's
              // centre is further left.
              at = QPoint(std::min(b->rect().center().x(), b->height() + 4 + text / 2), b->rect().center().y());
              return static_cast<QWidget*>(b);
          },
          true);
}

void TInputScript::Point(std::string what, TFind find, QPoint at) { Reach(std::move(what), At(std::move(find), at), false); }

void TInputScript::PointAt(std::string what, TFindAt find) { Reach(std::move(what), std::move(find), false); }

void TInputScript::Type(std::string what, TFind find, const std::string& text)
{
    // The click is its own step(s), so the field has focus before any key is sent.
    Click(what + " (click)", find);
    if (!paced_) {
        Step(what, [text] {
            SendKey(VK_CONTROL, true);
            SendKey('A', true);
            SendKey('A', false);
            SendKey(VK_CONTROL, false);
            SendText(text);
            return true;
        });
        return;
    }
    Pause(300);
    // Ctrl+A selects the field's contents so the typed text replaces them.
    Key(what + ": select what the field holds", 'A', false, true);
    Pause(200);
    for (char c : text) {
        uint8_t vk = 0;
        bool shift = false;
        if (KeyOfChar(c, vk, shift)) Key(what + ": " + std::string(1, c), vk, shift);
    }
}

void TInputScript::Key(std::string what, uint8_t vk, bool shift, bool ctrl)
{
    const auto press = [vk, shift, ctrl] {
        if (ctrl) SendKey(VK_CONTROL, true);
        if (shift) SendKey(VK_SHIFT, true);
        SendKey(vk, true);
        return true;
    };
    const auto release = [vk, shift, ctrl] {
        SendKey(vk, false);
        if (shift) SendKey(VK_SHIFT, false);
        if (ctrl) SendKey(VK_CONTROL, false);
        return true;
    };
    if (!paced_) {
        Step(std::move(what), [press, release] { return press() && release(); });
        return;
    }
    // A key is held a little while, its modifier a little longer.
    Step(what + " (down)", press);
    // At 20 ms ticks a key is held 3 ticks before release.
    Wait(std::max(1, 70 / tickMs_));
    Step(std::move(what), release);
    Wait(KeyGapTicks());
}

void TInputScript::Wait(int ticks)
{
    auto left = std::make_shared<int>(ticks);
    // Wait(3) returns false twice and true on the third tick; zero or negative counts finish on
    // the first tick.
    Step("wait", [left] { return --*left <= 0; });
}

// At a test's pace Pause(300) with 80 ms ticks is 300 / 32 = 9 ms, which rounds to the minimum of
// 1 tick; a presenter's 20 ms ticks make it 15.
void TInputScript::Pause(int ms) { Wait(std::max(1, (paced_ ? ms : ms / 32) / tickMs_)); }

bool TInputScript::Run(int patienceMs, int timeoutMs)
{
    failure_.clear();
    std::size_t next = 0;
    QElapsedTimer sinceStep, total;
    sinceStep.start();
    total.start();
    bool done = false;
    QTimer tick;
    // The timer runs inside the modal loops the steps open; the script ends once every step
    // has run and the loops it opened have closed.
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (done) {
            // Once done, each tick closes the active modal window, letting the loop below end once
            // none remains.
            CloseModalWindows();
            return;
        }
        if (next >= steps_.size()) {
            done = true;
            return;
        }
        // A tick running late comes right after the one before.
        if (TInputSender::InputOnItsWay()) return;
        // Patience is counted from the last step that finished, so a slow step fails only if it
        // alone waits too long.
        if (steps_[next].step()) {
            qCDebug(lcDemoScript, "step: %s", steps_[next].what.c_str());
            ++next;
            sinceStep.restart();
        } else if (sinceStep.elapsed() > patienceMs) {
            failure_ = "nothing to act on for: " + steps_[next].what;
            done = true;
        }
        // Checked after the step on every tick, so a script that keeps making progress still ends
        // at the timeout.
        if (total.elapsed() > timeoutMs) {
            failure_ = "the script took too long, at: " + (next < steps_.size() ? steps_[next].what : "the end");
            done = true;
        }
    });
    tick.start(tickMs_);
    // Sleeps in the event loop's own wait between ticks (processEvents with a time limit would
    // spin: it never waits for an event).
    while (!done || QApplication::activeModalWidget()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    tick.stop();
    // Ten rounds deliver what the last steps queued before the result is returned.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    return failure_.empty();
}
