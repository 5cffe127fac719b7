// The one way the tests wait: the waiting thread leaves the core to the thread it waits for,
// and what is queued for the GUI thread is served to the end.
#include "support/WaitFor.h"

#include <gtest/gtest-spi.h>

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <ctime>
#include <functional>
#include <thread>

namespace {

// The CPU time the calling thread has used, in milliseconds.
double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// A thread that works until it has used `ms` of CPU time of its own, then says so.
class TWorker {
public:
    explicit TWorker(double ms)
        : thread_([this, ms] {
              const double start = ThreadCpuMs();
              while (ThreadCpuMs() - start < ms) {
              }
              used_ = ThreadCpuMs() - start;
              done_ = true;
          })
    {
    }
    ~TWorker() { thread_.join(); }
    bool Done() const { return done_; }
    double Used() const { return used_; }

private:
    std::atomic<bool> done_{false};
    std::atomic<double> used_{0};
    std::thread thread_;
};

}  // namespace

// Whether cores are free or all busy, a waiter that looks again and again without sleeping uses
// as much CPU time as the worker it waits for; one that sleeps between looks uses a small part of it.
TEST(WaitFor, TheWaiterSleepsBetweenLooks)
{
    const struct {
        const char* name;
        std::function<bool(const std::function<bool()>&)> wait;
    } waits[] = {
        {"WaitFor", [](const std::function<bool()>& done) { return mwtest::WaitFor(done, "the worker"); }},
        {"WaitWithoutEventsFor",
         [](const std::function<bool()>& done) { return mwtest::WaitWithoutEventsFor(done, "the worker"); }},
    };
    for (const auto& w : waits) {
        SCOPED_TRACE(w.name);
        const double before = ThreadCpuMs();
        TWorker worker(300);
        ASSERT_TRUE(w.wait([&] { return worker.Done(); }));
        const double waited = ThreadCpuMs() - before;
        EXPECT_LT(waited, worker.Used() / 2) << "the waiter used " << waited << " ms of CPU time";
    }
}

TEST(WaitFor, AConditionNeverMetFailsAfterTheDeadline)
{
    static bool result;
    result = true;
    EXPECT_NONFATAL_FAILURE(result = mwtest::WaitFor([] { return false; }, "nothing", 20),
                            "gave up after 20 ms waiting for nothing");
    EXPECT_FALSE(result);
    result = true;
    EXPECT_NONFATAL_FAILURE(result = mwtest::WaitWithoutEventsFor([] { return false; }, "nothing", 20),
                            "gave up after 20 ms waiting for nothing");
    EXPECT_FALSE(result);
}

// Events posted in a chain, each by the one before, an object deleted later by the last and one
// deleted later by the test itself: all of it has run when ServeQueued returns.
TEST(WaitFor, ServeQueuedRunsChainsOfPostedEventsAndDeferredDeletes)
{
    QObject context;
    auto* doomed = new QObject;
    QPointer<QObject> watch(doomed);
    QPointer<QObject> byTest(new QObject);
    byTest->deleteLater();
    int reached = 0;
    std::function<void()> next = [&] {
        if (++reached < 10) QMetaObject::invokeMethod(&context, next, Qt::QueuedConnection);
        else doomed->deleteLater();
    };
    QMetaObject::invokeMethod(&context, next, Qt::QueuedConnection);
    ASSERT_TRUE(mwtest::ServeQueued());
    EXPECT_EQ(reached, 10);
    EXPECT_TRUE(watch.isNull());
    EXPECT_TRUE(byTest.isNull());
}

// The action runs once its condition holds, inside a modal loop that blocks the test's code.
TEST(WaitFor, WhenReadyActsInsideALoopThatBlocksTheTest)
{
    QEventLoop modal;
    bool up = false;
    int acted = 0;
    QTimer::singleShot(0, [&] { up = true; });
    mwtest::WhenReady([&] { return up; },
                      [&] {
                          ++acted;
                          modal.quit();
                      },
                      "the window up");
    modal.exec();
    EXPECT_EQ(acted, 1);
}
