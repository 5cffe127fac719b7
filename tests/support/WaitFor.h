// Waiting in a test for what another thread, a timer or the window system does: the condition
// is looked at again and again until it holds or a generous deadline passes, and then the test
// fails saying what it waited for. Never a fixed pause: a busy machine only makes it slower.
// Between looks the waiting thread sleeps (a nap growing from a tenth of a millisecond to a few
// milliseconds), so that the thread it waits for has the core.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace mwtest {

// Long enough for a machine whose every core is busy; a test that hangs still fails well
// within its time limit.
inline constexpr int kWaitMs = 30000;

namespace detail {

inline constexpr std::chrono::microseconds kFirstNap{100};
inline constexpr std::chrono::microseconds kLongestNap{4000};

inline const char* const kWakeName = "mwtest wake";

inline std::chrono::microseconds NextNap(std::chrono::microseconds nap) { return std::min(nap * 2, kLongestNap); }

// Serves the event queue until an event comes or the nap ends, whichever is first: the
// thread sleeps in the event loop's own wait meanwhile.
inline void ServeEventsOrNap(std::chrono::microseconds nap)
{
    if (!QCoreApplication::instance()) {
        std::this_thread::sleep_for(nap);
        return;
    }
    QTimer wake;
    wake.setObjectName(kWakeName);
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(std::max<int>(1, static_cast<int>(nap.count() / 1000)));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Receives the marker event that ServeQueued posts behind everything queued.
class TMarker : public QObject {
public:
    static QEvent::Type Type()
    {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    bool reached = false;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != Type()) return QObject::event(e);
        reached = true;
        return true;
    }
};

// Counts the events the application delivers while it lives, but for the waits' own.
class TEventCount : public QObject {
public:
    TEventCount() { QCoreApplication::instance()->installEventFilter(this); }
    ~TEventCount() override { QCoreApplication::instance()->removeEventFilter(this); }
    int seen = 0;

protected:
    bool eventFilter(QObject* to, QEvent* e) override
    {
        if (e->type() != TMarker::Type() && to->objectName() != QLatin1String(kWakeName)) ++seen;
        return false;
    }
};

}  // namespace detail

// Serves the Qt event queue (timers, posted events, paints) while it waits.
[[nodiscard]] inline bool WaitFor(const std::function<bool()>& done, const std::string& what, int ms = kWaitMs)
{
    const QDeadlineTimer deadline(ms);
    auto nap = detail::kFirstNap;
    while (!done()) {
        if (deadline.hasExpired()) {
            ADD_FAILURE() << "gave up after " << ms << " ms waiting for " << what;
            return false;
        }
        detail::ServeEventsOrNap(nap);
        nap = detail::NextNap(nap);
    }
    return true;
}

// Leaves the event queue alone (for a condition that must come about without the GUI thread
// running anything queued for it).
[[nodiscard]] inline bool WaitWithoutEventsFor(const std::function<bool()>& done, const std::string& what,
                                               int ms = kWaitMs)
{
    const QDeadlineTimer deadline(ms);
    auto nap = detail::kFirstNap;
    while (!done()) {
        if (deadline.hasExpired()) {
            ADD_FAILURE() << "gave up after " << ms << " ms waiting for " << what;
            return false;
        }
        std::this_thread::sleep_for(nap);
        nap = detail::NextNap(nap);
    }
    return true;
}

// Serves what is queued for the GUI thread by now (posted events, paints, deferred deletes) and
// what that queues in turn, until a round of the queue delivers nothing else: for a check that
// something did not happen, once everything that could make it happen has run.
[[nodiscard]] inline bool ServeQueued(const std::string& what = "the queued events", int ms = kWaitMs)
{
    const QDeadlineTimer deadline(ms);
    for (;;) {
        detail::TEventCount count;
        detail::TMarker marker;
        // Behind every event posted before it, paint requests (posted at low priority) among them.
        QCoreApplication::postEvent(&marker, new QEvent(detail::TMarker::Type()), Qt::LowEventPriority);
        if (!WaitFor(
                [&] {
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    return marker.reached;
                },
                what, static_cast<int>(std::max<qint64>(1, deadline.remainingTime()))))
            return false;
        if (count.seen == 0) return true;
        if (deadline.hasExpired()) {
            ADD_FAILURE() << "gave up after " << ms << " ms serving " << what << ": events kept coming";
            return false;
        }
    }
}

// For a condition that comes about while the test's own code cannot look (a modal loop runs
// under it): the event loop looks at the condition again and again, napping between looks, and
// runs act once it holds; after the deadline the test fails saying what it waited for.
inline void WhenReady(std::function<bool()> ready, std::function<void()> act, std::string what, int ms = kWaitMs)
{
    auto* look = new QTimer;
    look->setObjectName(detail::kWakeName);
    look->setTimerType(Qt::PreciseTimer);
    const QDeadlineTimer deadline(ms);
    QObject::connect(look, &QTimer::timeout, look,
                     [look, deadline, ms, ready = std::move(ready), act = std::move(act), what = std::move(what)] {
                         const bool now = ready();
                         if (now || deadline.hasExpired()) {
                             look->stop();
                             look->deleteLater();
                             if (now) act();
                             else ADD_FAILURE() << "gave up after " << ms << " ms waiting for " << what;
                             return;
                         }
                         look->setInterval(std::min(look->interval() * 2 + 1, 4));
                     });
    look->start(0);
}

}  // namespace mwtest
