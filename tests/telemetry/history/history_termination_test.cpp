// Saving the history when the process is told to end, and never leaving a
// broken file when it is killed outright in the middle of a save.
#include "telemetry/history/telemetry_persistence.h"

#include "fake_clock.h"
#include "manual_scheduler.h"
#include "platform/linux/posix_termination_signals.h"
#include "platform/termination_watcher.h"
#include "recording_product_analytics.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

namespace zembo {
namespace {

using testing::FakeClock;
using testing::ManualScheduler;
using testing::RecordingProductAnalytics;

// When this environment variable holds a path, the process runs as the save-loop child and saves
// to that path.
constexpr const char* kSaveLoopVariable = "ZEMBO_TEST_HISTORY_SAVE_LOOP";

// Builds one network total plus the given number of today-period usage and speed buckets, each
// under its own key; for example, 2 gives the keys "day:2024-0:08" and "day:2024-1:08".
TelemetryPersistenceSnapshot sampleHistory(int buckets) {
    TelemetryPersistenceSnapshot history;
    history.networkTotals["wifi|home"] =
        NetworkTotal{"wifi|home", QStringLiteral("Wifi • Home"), "Acme", false, 800, 700};
    for (int i = 0; i < buckets; ++i) {
        const QString key = QStringLiteral("day:2024-%1:08").arg(i);
        // receivedBytes is 800 + i, so each usage bucket differs from the others.
        history.usageBuckets[UsagePeriod::today][key] = UsageBucket{"08", 800u + i, 700, Date(i), key};
        history.speedBuckets[SpeedPeriod::today][key] =
            SpeedBucket{"08", 6, 1, 1, 6, 6.0, Date(i), Date(i), Date(i), key};
    }
    return history;
}

// In the child process started by KillNineDuringSavesNeverLeavesABrokenFile:
// save a sizeable history again and again until killed.
[[maybe_unused]] const bool kSaveLoopChild = [] {
    // This initializer runs before main in every process of this binary; without the variable it
    // returns false at once, so ordinary test runs are unaffected.
    const char* path = std::getenv(kSaveLoopVariable);
    if (!path) {
        return false;
    }
    FakeClock clock(Date(1000));
    ManualScheduler scheduler(&clock);
    RecordingProductAnalytics analytics;
    // 400 buckets make each write long enough for a kill to land partway through one.
    TelemetryPersistenceSnapshot history = sampleHistory(400);
    TelemetryPersistence persistence(clock, scheduler, QString::fromLocal8Bit(path), analytics,
                                     [&history] { return history; });
    for (std::uint64_t n = 0;; ++n) {
        // The save number goes into receivedBytes, so the parent can read how many saves have
        // finished; the first save writes 0.
        history.networkTotals["wifi|home"].receivedBytes = n;
        // The clock moves forward before each save, so every file written carries a different
        // savedAt.
        clock.advance(1);
        persistence.saveTelemetryHistory();
    }
}();

// Pumps Qt events in 50 ms slices for up to 10 s and returns the final check, so a watcher that
// never fires fails the test instead of hanging it.
bool processEventsUntil(const std::function<bool()>& done) {
    QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return done();
}

// A second trigger does not emit willTerminate again, and hasFired stays true afterwards.
TEST(TerminationWatcher, FiresOnceWhateverTriggersIt) {
    TerminationWatcher watcher;
    int fired = 0;
    QObject::connect(&watcher, &TerminationWatcher::willTerminate, [&fired] { ++fired; });
    watcher.trigger();
    watcher.trigger();
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(watcher.hasFired());
}

// first still owns the signals while second asks for them, so the second watch call must return
// false.
TEST(TerminationWatcher, OnlyOneWatcherOwnsTheSignals) {
    TerminationWatcher first;
    ASSERT_TRUE(PosixTerminationSignals::watch(first));
    TerminationWatcher second;
    EXPECT_FALSE(PosixTerminationSignals::watch(second));
}

class TerminationSignal : public ::testing::TestWithParam<int> {};

// scheduleSave only marks a save as pending on the manual scheduler, which is never advanced here,
// so the file can exist only if the signal path saved it at once.
TEST_P(TerminationSignal, SavesThePendingHistoryAtOnce) {
    const int signo = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("Zembo/telemetry-v1.json");
    FakeClock clock(Date(1000));
    ManualScheduler scheduler(&clock);
    RecordingProductAnalytics analytics;
    const TelemetryPersistenceSnapshot history = sampleHistory(2);
    TelemetryPersistence persistence(clock, scheduler, path, analytics, [&history] { return history; });

    TerminationWatcher watcher;
    ASSERT_TRUE(PosixTerminationSignals::watch(watcher));
    persistence.observeTermination(watcher);
    persistence.scheduleSave();

    // The signal is sent to this test process itself, so the watcher installed above receives it.
    ASSERT_EQ(::kill(::getpid(), signo), 0);
    ASSERT_TRUE(processEventsUntil([&watcher] { return watcher.hasFired(); }));
    EXPECT_EQ(watcher.lastSignal(), signo);
    EXPECT_TRUE(QFileInfo(path).isFile());
    // The termination save also clears the pending save, so the scheduler will not write the file
    // a second time.
    EXPECT_FALSE(persistence.hasPendingSave());
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP), [](const auto& info) {
    switch (info.param) {
        case SIGTERM: return std::string("SIGTERM");
        case SIGINT: return std::string("SIGINT");
        default: return std::string("SIGHUP");
    }
});

// Each round starts this same test binary with the variable set, so the child runs the save loop
// from its static initializer until it is killed with SIGKILL.
TEST(HistoryFileCrashSafety, KillNineDuringSavesNeverLeavesABrokenFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Zembo/telemetry-v1.json");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kSaveLoopVariable, path);

    std::uint64_t mostSaves = 0;
    for (int round = 0; round < 10; ++round) {
        QFile::remove(path);  // each child's saves count from 0 again
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProgram(QCoreApplication::applicationFilePath());
        child.start();
        ASSERT_TRUE(child.waitForStarted());
        // Wait for the child's second save, so the kill lands among repeated ones.
        const auto savesSoFar = [&path]() -> std::uint64_t {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                return 0;
            }
            return decodeTelemetrySnapshot(file.readAll()).networkTotals.at("wifi|home").receivedBytes;
        };
        QDeadlineTimer deadline(10000);
        while (savesSoFar() < 1 && !deadline.hasExpired()) {
            QThread::msleep(2);
        }
        // The file now shows receivedBytes of at least 1, which means at least two saves have
        // finished.
        ASSERT_GE(savesSoFar(), 1u);
        // Kill at a different point of the save cycle each round.
        QThread::msleep(3 + (round * 7) % 29);
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        // waitForFinished is needed so the file is read only after the child is gone and can no
        // longer write.
        ASSERT_TRUE(child.waitForFinished());

        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        TelemetryPersistenceSnapshot snapshot;
        // Whatever point the kill reached, the file must parse as a whole snapshot, either the
        // last finished save or an earlier one, never a partial write.
        ASSERT_NO_THROW(snapshot = decodeTelemetrySnapshot(file.readAll())) << "round " << round;
        // All 400 buckets are present, so the file read back is a complete save and not a
        // shortened one.
        EXPECT_EQ(snapshot.usageBuckets.at(UsagePeriod::today).size(), 400u);
        mostSaves = std::max(mostSaves, snapshot.networkTotals.at("wifi|home").receivedBytes);
    }
    EXPECT_GT(mostSaves, 0u);  // the child really saved repeatedly
}

}  // namespace
}  // namespace zembo
