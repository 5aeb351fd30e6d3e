/*
 * Tests ManualScheduler, which runs due tasks as a FakeClock is advanced by hand, and QtScheduler,
 * which runs tasks on a Qt event loop. Both are reached through after(delay, task), which returns
 * a handle whose cancel() stops the task. QtScheduler also has post(). A QtScheduler built with a
 * context object runs its tasks on that object's thread.
 */
#include "manual_scheduler.h"
#include "platform/scheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <atomic>
#include <thread>
#include <gtest/gtest.h>

namespace zembo {
namespace {

TEST(ManualSchedulerTest, RunsDueTasksInOrderAndMovesTheClock) {
    // The clock starts at 100, so every due time below is 100 plus its delay.
    testing::FakeClock clock(Date(100));
    testing::ManualScheduler scheduler(&clock);
    std::vector<std::pair<int, double>> ran;
    scheduler.after(5, [&] { ran.push_back({5, clock.now().secondsSinceReferenceDate}); });
    scheduler.after(2, [&] {
        ran.push_back({2, clock.now().secondsSinceReferenceDate});
        // Added while task 2 runs at 102, this task is due at 103, still inside the same advance.
        // This shows that advance runs tasks added during it.
        scheduler.after(1, [&] { ran.push_back({3, clock.now().secondsSinceReferenceDate}); });
    });
    auto cancelled = scheduler.after(4, [&] { ran.push_back({4, 0}); });
    cancelled->cancel();
    // Advancing to 104.5 runs tasks 2 and 3. The cancelled task 4, due at 104, is skipped, and
    // task 5 at 105 is not yet due.
    scheduler.advance(4.5);
    EXPECT_EQ(ran, (std::vector<std::pair<int, double>>{{2, 102}, {3, 103}}));
    // The clock ends at the advanced time, not at the last task's due time.
    EXPECT_EQ(clock.now(), Date(104.5));
    scheduler.advance(1);
    // Task 5 records 105, not 105.5: the clock reads each task's due time while that task runs.
    EXPECT_EQ(ran.back(), (std::pair<int, double>{5, 105}));
}

TEST(QtSchedulerTest, DelayedTaskRunsOnTheEventLoopAndCanBeCancelled) {
    int ran = 0;
    int cancelledRan = 0;
    QtScheduler scheduler;
    scheduler.after(0.01, [&] { ++ran; });
    auto handle = scheduler.after(0.01, [&] { ++cancelledRan; });
    handle->cancel();
    scheduler.post([&] { ++ran; });
    QElapsedTimer timer;
    timer.start();
    // Processes events until both the posted and the delayed task have run, giving up after 5000
    // ms.
    while (ran < 2 && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // One more pass of up to 50 ms gives the cancelled task, due as early as the other one, its
    // chance to run wrongly.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(cancelledRan, 0);
}

// The tick reschedules itself from inside its own task, and a handle may be
// cancelled from another thread after its delay has started.
TEST(QtSchedulerTest, TaskMayScheduleFromInsideAndCancelFromAnotherThread) {
    QtScheduler scheduler;
    int chained = 0;
    // step refers to itself by reference and schedules itself again with zero delay until chained
    // reaches 3.
    std::function<void()> step = [&] {
        if (++chained < 3) {
            scheduler.after(0, step);
        }
    };
    scheduler.after(0, step);
    int cancelledRan = 0;
    auto handle = scheduler.after(0, [&] { ++cancelledRan; });
    // The cancel runs on another thread and is joined before any event is processed.
    std::thread([&] { handle->cancel(); }).join();
    QElapsedTimer timer;
    timer.start();
    while (chained < 3 && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_EQ(chained, 3);
    EXPECT_EQ(cancelledRan, 0);
    EXPECT_TRUE(handle->isCancelled());
}

// Work of a thread of its own (the analytics) runs its time-outs there.
TEST(QtSchedulerTest, ATaskOfAContextRunsOnTheContextsThread) {
    QThread thread;
    // The context lives on the worker thread, so it is deleted through deleteLater when that
    // thread finishes.
    auto* context = new QObject;
    context->moveToThread(&thread);
    QObject::connect(&thread, &QThread::finished, context, &QObject::deleteLater);
    thread.start();
    QtScheduler scheduler(context);
    // Atomics, because the worker thread writes these and the main thread reads them.
    std::atomic<QThread*> posted{nullptr};
    std::atomic<QThread*> delayed{nullptr};
    std::atomic<int> cancelledRan{0};
    QSemaphore ran;
    scheduler.post([&] {
        posted = QThread::currentThread();
        ran.release();
    });
    scheduler.after(0.01, [&] {
        delayed = QThread::currentThread();
        ran.release();
    });
    scheduler.after(0.01, [&] { ++cancelledRan; })->cancel();
    // Waits up to 20000 ms for both the posted and the delayed task to release.
    EXPECT_TRUE(ran.tryAcquire(2, 20000));
    // The thread is stopped and joined before its results are read.
    thread.quit();
    thread.wait();
    EXPECT_EQ(posted.load(), &thread);
    EXPECT_EQ(delayed.load(), &thread);
    EXPECT_EQ(cancelledRan.load(), 0);
}

// The main thread's timers serve every task there: a context that goes
// first takes none of the others' tasks with it.
TEST(QtSchedulerTest, AContextThatGoesLeavesTheOtherTasksOfItsThread) {
    bool ran = false;
    {
        QObject context;
        // A 60-unit task is tied to a context that is destroyed at the end of this block. The
        // shared scheduler's task must still run.
        QtScheduler(&context).after(60, [] {});
        QtScheduler::shared().after(0.01, [&] { ran = true; });
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran; }, 20000));
}

}  // namespace
}  // namespace zembo
