// Reading the history once, the delayed and immediate saves, the filters
// around them, and the failure reports.
#include "telemetry/history/telemetry_persistence.h"

#include "captured_log.h"
#include "fake_clock.h"
#include "file_size_limit.h"
#include "manual_scheduler.h"
#include "platform/termination_watcher.h"
#include "recording_product_analytics.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <memory>

namespace zembo {
namespace {

using testing::FakeClock;
using testing::ManualScheduler;
using testing::RecordingProductAnalytics;

// The fake clock starts here. writtenAfter reads a file's savedAt back as seconds after this time.
const Date kStart = Date(787396470.0);

// Every total built here has the same provider, is no personal hotspot, and takes whatever bytes
// it is given.
NetworkTotal total(const QString& key, const QString& name, std::uint64_t received, std::uint64_t sent) {
    return NetworkTotal{key, name, "Acme", false, received, sent};
}

UsageBucket usage(const QString& windowKey, std::uint64_t received) {
    // The label is the window key's last ':' section, so "day:2024-12-14:08" gives "08". Sent
    // bytes are 1 and the marker date is kStart.
    return UsageBucket{windowKey.section(':', -1), received, 1, kStart, windowKey};
}

class HistoryPersistence : public ::testing::Test {
protected:
    // Every test starts with one real network and one bucket for today in `history`, under a
    // temporary folder that goes away with the fixture.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("Zembo/telemetry-v1.json");
        history.networkTotals["wifi|home"] = total("wifi|home", QStringLiteral("Wifi • Home"), 800, 700);
        history.usageBuckets[UsagePeriod::today]["day:2024-12-14:08"] = usage("day:2024-12-14:08", 800);
    }

    // The provider returns a copy of `history` made at call time, so edits made to `history` after
    // construction reach every later save.
    std::unique_ptr<TelemetryPersistence> makePersistence(std::optional<QString> at) {
        return std::make_unique<TelemetryPersistence>(clock, scheduler, std::move(at), analytics,
                                                      [this] { return history; });
    }
    // Made on first use, so a test can write files before the first persistence exists and can
    // reset persistence_ to end it.
    TelemetryPersistence& persistence() {
        if (!persistence_) {
            persistence_ = makePersistence(path);
        }
        return *persistence_;
    }

    bool fileExists() const { return QFileInfo(path).isFile(); }
    // A missing file reads as an empty array, which the tests take as "not written".
    QByteArray fileText() const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // When the file on disk was written, in seconds after the start.
    double writtenAfter() const { return decodeTelemetrySnapshot(fileText()).savedAt - kStart; }
    // Makes the folder first. Truncation keeps the tail of a longer earlier file from surviving a
    // shorter text.
    void writeFile(const QByteArray& text) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    void writeSnapshot(const TelemetryPersistenceSnapshot& snapshot) { writeFile(encodeTelemetrySnapshot(snapshot)); }

    QTemporaryDir dir;
    QString path;
    FakeClock clock{kStart};
    ManualScheduler scheduler{&clock};
    RecordingProductAnalytics analytics;
    TelemetryPersistenceSnapshot history;
    std::unique_ptr<TelemetryPersistence> persistence_;
};

TEST_F(HistoryPersistence, StandardLocationIsZemboFolderUnderTheDataDirectory) {
    const auto standard = TelemetryPersistence::standardFilePath();
    ASSERT_TRUE(standard.has_value());
    EXPECT_TRUE(standard->endsWith("/Zembo/telemetry-v1.json")) << standard->toStdString();
}

// With no file, restoring returns nothing but makes the folder. It creates no file and sends no
// analytics event.
TEST_F(HistoryPersistence, StartingWithoutAFileCreatesTheFolderButNoFileAndReportsNothing) {
    EXPECT_FALSE(persistence().restoreTelemetryHistory().has_value());
    EXPECT_TRUE(QFileInfo(dir.filePath("Zembo")).isDir());
    EXPECT_FALSE(fileExists());
    EXPECT_TRUE(analytics.captures.empty());
}

TEST_F(HistoryPersistence, NoLocationMeansNothingIsReadOrWritten) {
    // With no location, restoring finds nothing and saving writes nowhere, and neither reports a
    // failure.
    auto none = makePersistence(std::nullopt);
    EXPECT_FALSE(none->restoreTelemetryHistory().has_value());
    none->saveTelemetryHistory();
    EXPECT_TRUE(analytics.captures.empty());
}

TEST_F(HistoryPersistence, SavedHistoryIsRestoredByTheNextRun) {
    // UINT64_MAX must come back exactly, and the hotspot flag and the speed scale must survive the
    // round trip.
    history.networkTotals["hotspot|kim"] = NetworkTotal{"hotspot|kim", "Hotspot • Kim", "Carrier", true, UINT64_MAX, 3};
    history.speedScalesByNetwork["wifi|home"] = AdaptiveSpeedScale{6, 7.5};
    history.recentUsageDeltas = std::vector<UsageDeltaSample>{{kStart - 10, QString("wifi|home"), 800, 700}};
    persistence().saveTelemetryHistory();
    ASSERT_TRUE(fileExists());

    clock.advance(60);
    auto nextRun = makePersistence(path);
    const auto restored = nextRun->restoreTelemetryHistory();
    ASSERT_TRUE(restored.has_value());
    EXPECT_EQ(restored->networkTotals.size(), 2u);
    EXPECT_EQ(restored->networkTotals.at("hotspot|kim").receivedBytes, UINT64_MAX);
    EXPECT_TRUE(restored->networkTotals.at("hotspot|kim").isPersonalHotspot);
    EXPECT_EQ(restored->speedScalesByNetwork.at("wifi|home").ceilingMbps, 7.5);
    EXPECT_EQ(restored->usageBuckets.at(UsagePeriod::today).at("day:2024-12-14:08").receivedBytes, 800u);
    ASSERT_EQ(restored->recentUsageDeltas->size(), 1u);
    EXPECT_EQ(restored->recentUsageDeltas->front().networkKey, QString("wifi|home"));
    // The fixture's history has no per-network buckets, yet a save writes the member, so the next
    // run reads it back as present and empty.
    EXPECT_TRUE(restored->networkUsageBuckets->empty());
    EXPECT_TRUE(analytics.captures.empty());
}

// The file holds a total named "Detecting network", a total with zero bytes both ways, deltas at
// several ages and 50 trend values. Restoring drops what the save filters would drop.
TEST_F(HistoryPersistence, RestoreDropsPlaceholderTotalsOldDeltasAndExtraTrendValues) {
    TelemetryPersistenceSnapshot file = history;
    file.networkTotals["wifi|bssid:aa"] = total("wifi|bssid:aa", "Detecting network", 5, 5);
    file.networkTotals["wifi|idle"] = total("wifi|idle", "Wifi • Idle", 0, 0);
    file.speedScalesByNetwork["wifi|bssid:aa"] = AdaptiveSpeedScale{3, 5};
    file.usageBuckets[UsagePeriod::thisYear]["year:2024:Dec"] = usage("year:2024:Dec", 5);
    file.recentUsageDeltas = std::vector<UsageDeltaSample>{
        {kStart - 3 * 3600, QString("wifi|home"), 1, 1},
        {kStart - 7200.5, QString("wifi|home"), 2, 2},
        {kStart - 7200, QString("wifi|home"), 3, 3},
        {kStart - 600, QString("wifi|home"), 4, 4},
    };
    for (int i = 1; i <= 50; ++i) {
        file.usageTrendValues.push_back(i);
    }
    writeSnapshot(file);

    const auto restored = persistence().restoreTelemetryHistory();
    ASSERT_TRUE(restored.has_value());
    EXPECT_EQ(restored->networkTotals.size(), 1u);
    EXPECT_TRUE(restored->networkTotals.contains("wifi|home"));
    // Only the totals are filtered: the speed scale of the dropped placeholder network is kept.
    EXPECT_TRUE(restored->speedScalesByNetwork.contains("wifi|bssid:aa"));
    EXPECT_EQ(restored->usageBuckets.size(), 2u);

    std::vector<std::uint64_t> kept;
    for (const auto& delta : *restored->recentUsageDeltas) {
        kept.push_back(delta.receivedBytes);
    }
    // Deltas 3 and 4 are exactly 7200 s and 600 s old and are kept. Delta 2, at 7200.5 s, and
    // delta 1, at 10800 s, are dropped, so the cutoff is two hours before the restore and keeps a
    // delta of exactly two hours.
    EXPECT_THAT(kept, ::testing::ElementsAre(3, 4));

    // Of the values 1..50 only the last 36 are kept: 50 − 36 + 1 = 15 comes first.
    ASSERT_EQ(restored->usageTrendValues.size(), 36u);
    EXPECT_EQ(restored->usageTrendValues.front(), 15.0);
    EXPECT_EQ(restored->usageTrendValues.back(), 50.0);
}

// At a save, the total named "Wi-Fi" is left out like a placeholder. Of the values 1..40 the last
// 36 are written, starting at 40 − 36 + 1 = 5, and savedAt is the clock time of the save.
TEST_F(HistoryPersistence, SaveWritesOnlyRealNetworksAndTheLast36TrendValues) {
    history.networkTotals["wifi|wlan0"] = total("wifi|wlan0", "Wi-Fi", 9, 9);
    for (int i = 1; i <= 40; ++i) {
        history.usageTrendValues.push_back(i);
    }
    clock.advance(3.5);
    persistence().saveTelemetryHistory();
    const auto written = decodeTelemetrySnapshot(fileText());
    EXPECT_EQ(written.networkTotals.size(), 1u);
    EXPECT_TRUE(written.networkTotals.contains("wifi|home"));
    ASSERT_EQ(written.usageTrendValues.size(), 36u);
    EXPECT_EQ(written.usageTrendValues.front(), 5.0);
    EXPECT_EQ(written.savedAt, kStart + 3.5);
    // Both optional members are always written.
    EXPECT_TRUE(written.networkUsageBuckets.has_value());
    EXPECT_TRUE(written.recentUsageDeltas.has_value());
}

// A total is judged by the name it carries at each save, not by what its
// name was at an earlier one.
TEST_F(HistoryPersistence, ATotalIsWrittenOnceItsPlaceholderNameBecomesARealOne) {
    // Saved once with a placeholder name, the total is left out of the file.
    history.networkTotals["wifi|cafe"] = total("wifi|cafe", "Detecting network", 5, 5);
    persistence().saveTelemetryHistory();
    EXPECT_FALSE(decodeTelemetrySnapshot(fileText()).networkTotals.contains("wifi|cafe"));

    history.networkTotals["wifi|cafe"].displayName = QStringLiteral("Wifi • Café");
    // The names are judged again at the next save: the café total is now real and is written,
    // while the home total now carries the placeholder "Wi-Fi" and is left out.
    history.networkTotals["wifi|home"].displayName = QStringLiteral("Wi-Fi");
    persistence().saveTelemetryHistory();
    const auto written = decodeTelemetrySnapshot(fileText());
    EXPECT_TRUE(written.networkTotals.contains("wifi|cafe"));
    EXPECT_FALSE(written.networkTotals.contains("wifi|home"));
}

// Removing the folder between two saves must not break the second one: it makes the folder again
// and reports nothing.
TEST_F(HistoryPersistence, ASaveMakesTheFolderAgainWhenItWasRemoved) {
    persistence().saveTelemetryHistory();
    ASSERT_TRUE(fileExists());
    ASSERT_TRUE(QDir(dir.filePath("Zembo")).removeRecursively());

    persistence().saveTelemetryHistory();
    EXPECT_TRUE(fileExists());
    EXPECT_EQ(decodeTelemetrySnapshot(fileText()).networkTotals.size(), 1u);
    EXPECT_TRUE(analytics.captures.empty());
}

// A history that holds only placeholder networks is written by neither the delayed save (10 s is
// past its delay) nor an immediate one. The file keeps its unrelated content, and skipping the
// write is not reported as a failure.
TEST_F(HistoryPersistence, HistoryWithOnlyPlaceholderNetworksIsNeverWritten) {
    writeFile("{\"keep\":\"me\"}");  // an existing file keeps its content
    history.networkTotals.clear();
    history.networkTotals["wifi|wlan0"] = total("wifi|wlan0", "Wi-Fi", 9, 9);
    persistence().scheduleSave();
    scheduler.advance(10);
    persistence().saveTelemetryHistory();
    EXPECT_EQ(fileText(), "{\"keep\":\"me\"}");
    EXPECT_TRUE(analytics.captures.empty());
}

// The view points into `history` itself and passes nullptr for the deltas, where the copy held
// none. Its file must match the copy's byte for byte, and the same filters must apply without
// changing the fields it points to.
TEST_F(HistoryPersistence, InPlaceHistoryWritesTheSameFileAsACopy) {
    history.networkTotals["wifi|wlan0"] = total("wifi|wlan0", "Wi-Fi", 9, 9);
    history.networkUsageBuckets.emplace();
    (*history.networkUsageBuckets)[UsagePeriod::today][QStringLiteral("wifi|home\x1f") + "day:2024-12-14:08"] =
        usage("day:2024-12-14:08", 800);
    for (int i = 1; i <= 40; ++i) {
        history.usageTrendValues.push_back(i);
    }
    persistence().saveTelemetryHistory();
    const QByteArray copied = fileText();

    QFile::remove(path);
    TelemetryPersistence inPlace(clock, scheduler, path, analytics, [this] {
        return TelemetryHistoryView{&history.networkTotals,   &history.speedScalesByNetwork, &history.speedBuckets,
                                    &history.usageBuckets,    &*history.networkUsageBuckets, nullptr,
                                    &history.usageTrendValues};
    });
    inPlace.saveTelemetryHistory();
    EXPECT_EQ(fileText(), copied);
    // The filters leave the store's own history alone.
    EXPECT_EQ(history.networkTotals.size(), 2u);
    EXPECT_EQ(history.usageTrendValues.size(), 40u);
}

// The delay is 8 s: nothing is on disk at 7.9 s, the file is written at 8.0 s, and then no save is
// pending.
TEST_F(HistoryPersistence, OneRequestWritesEightSecondsLater) {
    persistence().scheduleSave();
    scheduler.advance(7.9);
    EXPECT_FALSE(fileExists());
    scheduler.advance(0.1);
    ASSERT_TRUE(fileExists());
    EXPECT_DOUBLE_EQ(writtenAfter(), 8.0);
    EXPECT_FALSE(persistence().hasPendingSave());
}

// A second request made 2 s after the first leaves only one delayed task, so the write happens at
// 2 + 8 = 10 s, and nothing happens at 8 s.
TEST_F(HistoryPersistence, ASecondRequestReplacesTheFirst) {
    persistence().scheduleSave();
    scheduler.advance(2);
    persistence().scheduleSave();
    EXPECT_EQ(scheduler.pendingDelayed(), 1u);
    scheduler.advance(7.9);
    EXPECT_FALSE(fileExists());  // the first request's time passed without a write
    scheduler.advance(0.1);
    ASSERT_TRUE(fileExists());
    EXPECT_DOUBLE_EQ(writtenAfter(), 10.0);
}

// Each request pushes the write back to 8 s after itself. The last request, at 58 s, is written at
// 66 s, and nothing is written during the run.
TEST_F(HistoryPersistence, RequestsEveryTickForAMinuteWriteOnceAfterTheLast) {
    for (int tick = 0; tick < 30; ++tick) {  // requests at 0, 2, ..., 58 s
        persistence().scheduleSave();
        scheduler.advance(2);
        ASSERT_FALSE(fileExists()) << "written during the run, at " << scheduler.elapsed() << " s";
    }
    scheduler.advance(6);
    ASSERT_TRUE(fileExists());
    EXPECT_DOUBLE_EQ(writtenAfter(), 58.0 + 8.0);
}

// Requests every 2 s never let the 8 s delay pass. The write is still forced 120 s into the
// unbroken run and again 120 s later. A write is recognised by a change in the file's text, since
// each savedAt differs.
TEST_F(HistoryPersistence, SteadyTrafficStillReachesTheDiskEveryTwoMinutes) {
    std::vector<double> writes;
    QByteArray last;
    for (int tick = 0; tick < 150; ++tick) {  // five minutes of requests every 2 s
        persistence().scheduleSave();
        scheduler.advance(2);
        const QByteArray text = fileText();
        if (!text.isEmpty() && text != last) {
            writes.push_back(writtenAfter());
            last = text;
        }
    }
    EXPECT_THAT(writes, ::testing::ElementsAre(120.0, 240.0));
}

// An immediate save at 1 s takes the place of the pending one and leaves no delayed task behind in
// the scheduler.
TEST_F(HistoryPersistence, SaveNowDropsThePendingSave) {
    persistence().scheduleSave();
    clock.advance(1);
    persistence().saveTelemetryHistory();
    EXPECT_DOUBLE_EQ(writtenAfter(), 1.0);
    EXPECT_FALSE(persistence().hasPendingSave());
    EXPECT_EQ(scheduler.pendingDelayed(), 0u);
}

// When the app is told it will terminate while a save is pending, it writes at once (savedAt 3 s)
// and drops the delayed task.
TEST_F(HistoryPersistence, WillTerminateWithASavePendingWritesAtOnce) {
    TerminationWatcher watcher;
    persistence().observeTermination(watcher);
    persistence().scheduleSave();
    clock.advance(3);
    watcher.trigger();
    ASSERT_TRUE(fileExists());
    EXPECT_DOUBLE_EQ(writtenAfter(), 3.0);
    EXPECT_EQ(scheduler.pendingDelayed(), 0u);
}

// The exit save writes only what the file does not hold yet; the file it
// compares with is the one this run last read or wrote, and still on disk.
TEST_F(HistoryPersistence, WillTerminateWritesOnlyAHistoryTheFileDoesNotHold) {
    // Each end uses a new watcher, observed and triggered at once, as an exit would.
    const auto end = [](TelemetryPersistence& run) {
        TerminationWatcher watcher;
        run.observeTermination(watcher);
        watcher.trigger();
    };
    persistence().saveTelemetryHistory();
    clock.advance(3);
    end(persistence());
    // Nothing changed since the save at 0 s, so the exit at 3 s leaves savedAt at 0.
    EXPECT_DOUBLE_EQ(writtenAfter(), 0.0) << "rewritten with nothing new";

    // One extra byte makes the history differ from the file, so the exit writes it at 3 s.
    history.usageBuckets[UsagePeriod::today]["day:2024-12-14:08"].receivedBytes += 1;
    end(persistence());
    EXPECT_DOUBLE_EQ(writtenAfter(), 3.0) << "a change was not written";

    // Once the file is gone, the exit writes again (at 4 s) even though the history equals what
    // this run last wrote.
    QFile::remove(path);
    clock.advance(1);
    end(persistence());
    ASSERT_TRUE(fileExists());
    EXPECT_DOUBLE_EQ(writtenAfter(), 4.0);

    // Another run that read this file has nothing to add to it at exit ...
    auto nextRun = makePersistence(path);
    // The next run compares with the file it read, which holds its history, so its exit at 5 s
    // writes nothing.
    ASSERT_TRUE(nextRun->restoreTelemetryHistory().has_value());
    clock.advance(1);
    end(*nextRun);
    EXPECT_DOUBLE_EQ(writtenAfter(), 4.0);
    // ... unless the file it read holds what a save leaves out (here: a
    // placeholder network).
    history.networkTotals["wifi|x"] = total("wifi|x", QStringLiteral("Detecting network"), 5, 5);
    writeSnapshot(history);
    history.networkTotals.erase("wifi|x");
    auto third = makePersistence(path);
    ASSERT_TRUE(third->restoreTelemetryHistory().has_value());
    end(*third);
    EXPECT_DOUBLE_EQ(writtenAfter(), 5.0);
    EXPECT_EQ(decodeTelemetrySnapshot(fileText()).networkTotals.count("wifi|x"), 0u);
}

// A history of a few megabytes is written in many pieces and read whole:
// the file is complete, and the next run finds it holds its history.
TEST_F(HistoryPersistence, ALongHistoryIsWrittenWholeAndNotRewrittenByTheNextRunsExit) {
    // 20000 buckets give a file larger than 2 MiB.
    for (int hour = 0; hour < 20'000; ++hour) {
        const QString key = QStringLiteral("day:x:%1").arg(hour);
        history.usageBuckets[UsagePeriod::today][key] = usage(key, 1000 + static_cast<std::uint64_t>(hour));
    }
    persistence().saveTelemetryHistory();
    const QByteArray written = fileText();
    ASSERT_GT(written.size(), 2 * 1024 * 1024);
    // Re-encoding the decoded file gives the same bytes, so the file was written whole and the
    // encoding is stable.
    EXPECT_EQ(encodeTelemetrySnapshot(decodeTelemetrySnapshot(written)), written);

    clock.advance(30);
    auto nextRun = makePersistence(path);
    ASSERT_TRUE(nextRun->restoreTelemetryHistory().has_value());
    TerminationWatcher watcher;
    nextRun->observeTermination(watcher);
    watcher.trigger();
    // The next run read the whole file, found it holds its history, and its exit leaves the bytes
    // unchanged.
    EXPECT_EQ(fileText(), written);
}

// The file is read in pieces of 64 KiB; a history is padded (in networks'
// names, before its buckets) so that chosen bytes fall around a piece's end.
class HistoryPieces : public HistoryPersistence {
protected:
    // The read piece size. The tests below place bytes around this offset.
    static constexpr qsizetype kPieceEnd = 64 * 1024;

    // Setting both optional members to empty makes the history the next run reads equal to this
    // one. Otherwise every exit would find a difference and write.
    void addHours(int hours) {
        for (int hour = 0; hour < hours; ++hour) {
            const QString key = QStringLiteral("day:x:%1").arg(hour);
            history.usageBuckets[UsagePeriod::today][key] = usage(key, 1000 + static_cast<std::uint64_t>(hour));
        }
        // As a save writes them.
        history.networkUsageBuckets.emplace();
        history.recentUsageDeltas.emplace();
    }
    // The history's text with the bytes at `from` of the unpadded text moved
    // to `to`, spread over the names of a few networks: no name is longer
    // than the history reads.
    QByteArray padded(qsizetype from, qsizetype to) {
        // unpadded() is padded(0, 0), which already holds the 40 networks with the bare name
        // "Pad". Only the x's differ between calls, so the shift is exactly to − from, with at
        // most 40 × 2000 = 80000 bytes. Each pad total has 1 byte each way and a real name, so
        // neither the save filter nor the restore filter drops it.
        constexpr int kNetworks = 40;
        constexpr qsizetype kLongestName = 2000;
        qsizetype left = to - from;
        for (int n = 0; n < kNetworks; ++n) {
            const QString key = QStringLiteral("wifi|pad%1").arg(n, 2, 10, QLatin1Char('0'));
            const qsizetype take = std::min(left, kLongestName);
            history.networkTotals[key] = total(key, QStringLiteral("Pad") + QString(take, QLatin1Char('x')), 1, 1);
            left -= take;
        }
        EXPECT_EQ(left, 0);
        return encodeTelemetrySnapshot(history);
    }
    QByteArray unpadded() { return padded(0, 0); }
    // The next run finds that the file holds its history: its exit writes nothing.
    void expectNextRunKeepsTheFile(const QByteArray& text, qsizetype where) {
        writeFile(text);
        auto run = makePersistence(path);
        ASSERT_TRUE(run->restoreTelemetryHistory().has_value()) << "at " << where;
        clock.advance(1);
        TerminationWatcher watcher;
        run->observeTermination(watcher);
        watcher.trigger();
        EXPECT_EQ(fileText(), text) << "rewritten with nothing new, at " << where;
    }
};

// Wherever the save time's member begins around the end of a piece.
TEST_F(HistoryPieces, DoNotHideThatAFileHoldsTheHistory) {
    // The marker `,"savedAt":` is 11 bytes long. Starting it from kPieceEnd − 12 to kPieceEnd + 2
    // places it wholly before the piece's end, straddling it at each split, and wholly after it.
    addHours(500);
    const qsizetype marker = unpadded().lastIndexOf(",\"savedAt\":");
    for (qsizetype at = kPieceEnd - 12; at <= kPieceEnd + 2; ++at) {
        // The marker must lie before `at`, so the padding is never negative.
        ASSERT_LT(marker, at);
        const QByteArray text = padded(marker, at);
        ASSERT_EQ(text.lastIndexOf(",\"savedAt\":"), at);
        expectNextRunKeepsTheFile(text, at);
    }
}

// A piece that ends in what only looks like the beginning of the save
// time's member (",\"sentBytes\"" and ",\"savedAt\"" both begin with ",\"s")
// keeps those bytes in the history.
TEST_F(HistoryPieces, EndingLikeTheSaveTimeStillHoldTheHistory) {
    // The unpadded history must span more than three pieces.
    addHours(2000);
    const QByteArray plain = unpadded();
    // The first piece ends there, and later pieces hold no marker.
    ASSERT_GT(plain.size(), 3 * kPieceEnd);
    // The search runs backward from kPieceEnd − 12 and finds a sentBytes member that begins there
    // or earlier. It must come after "usageBuckets" starts, so that padding in the network names,
    // which come first, moves it.
    const qsizetype decoy = plain.lastIndexOf(",\"sentBytes\"", kPieceEnd - 12);
    ASSERT_GT(decoy, plain.indexOf("\"usageBuckets\""));
    // The 12-byte member starts from 11 to 1 bytes before the piece's end, so the first piece ends
    // in 1 to 11 of its bytes. From three bytes on, those look like the start of the marker.
    for (qsizetype at = kPieceEnd - 11; at < kPieceEnd; ++at) {
        const QByteArray text = padded(decoy, at);
        ASSERT_EQ(text.mid(at, 12), QByteArray(",\"sentBytes\""));
        expectNextRunKeepsTheFile(text, at);
    }
}

// The persistence is destroyed while a save is pending and termination is observed. The later
// delayed task and the trigger must write nothing and must not reach the freed object.
TEST_F(HistoryPersistence, CallbacksDoNothingOnceTheOwnerIsGone) {
    TerminationWatcher watcher;
    persistence().observeTermination(watcher);
    persistence().scheduleSave();
    persistence_.reset();
    scheduler.advance(10);
    watcher.trigger();
    EXPECT_FALSE(fileExists());
}

// Cancelling removes the pending save, so advancing past the 8 s delay writes nothing.
TEST_F(HistoryPersistence, CancelledSaveWritesNothing) {
    persistence().scheduleSave();
    persistence().cancelPendingSave();
    scheduler.advance(10);
    EXPECT_FALSE(fileExists());
}

TEST_F(HistoryPersistence, SaveFailureIsReportedOncePerRunOfFailures) {
    // A path below a regular file cannot be written, also as root.
    QFile blocker(dir.filePath("blocker"));
    // An ordinary file named "blocker" sits where the folder should be, so no folder can be made
    // below it.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto failing = makePersistence(dir.filePath("blocker/Zembo/telemetry-v1.json"));
    const RecordingProductAnalytics::Capture appError{ZemboPostHogEvent::appError, {{"category", "usage_persistence"}}};

    failing->saveTelemetryHistory();
    failing->saveTelemetryHistory();
    // Two failures in a row give one appError.
    EXPECT_THAT(analytics.captures, ::testing::ElementsAre(appError));

    // A success by another persistence ends the run of failures, so the next failure is reported
    // again.
    persistence().saveTelemetryHistory();  // a success in between
    ASSERT_TRUE(fileExists());
    failing->saveTelemetryHistory();
    EXPECT_THAT(analytics.captures, ::testing::ElementsAre(appError, appError));
}

// A save that runs out of room keeps the history saved before it whole,
// and the trouble is one line on the log until a save succeeds again.
TEST_F(HistoryPersistence, AFullDiskKeepsTheSavedHistoryAndIsSaidOnce) {
    // A first good save gives the file the later failures must leave intact; receivedBytes then
    // grows from 800 to 5800.
    persistence().saveTelemetryHistory();
    const QByteArray before = fileText();
    ASSERT_FALSE(before.isEmpty());
    history.networkTotals["wifi|home"].receivedBytes += 5000;
    testing::CapturedLog log;
    {
        // Both saves inside this scope fail for lack of room.
        const testing::FileSizeLimit full(64);
        ASSERT_TRUE(full.active());
        for (int save = 0; save < 2; ++save) {
            clock.advance(10);
            persistence().saveTelemetryHistory();
        }
    }
    EXPECT_EQ(fileText(), before);
    // Only the file itself is in the folder, hidden entries included, so the failed writes left no
    // partial file beside it.
    EXPECT_EQ(QDir(dir.filePath("Zembo")).entryList(QDir::Files | QDir::Hidden), QStringList({"telemetry-v1.json"}));
    std::vector<QString> said = log.take();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_TRUE(said[0].startsWith("The usage history file cannot be written: ")) << said[0].toStdString();
    // The two failures give one log line and one appError.
    EXPECT_EQ(analytics.count(ZemboPostHogEvent::appError), 1u);

    // With the limit lifted, the save writes 800 + 5000 = 5800, and a success logs nothing.
    persistence().saveTelemetryHistory();
    EXPECT_EQ(decodeTelemetrySnapshot(fileText()).networkTotals.at("wifi|home").receivedBytes, 5800u);
    EXPECT_TRUE(log.take().empty());
}

// An infinite speed peak makes the encoding throw. The earlier file stays as it was, and the
// failure is reported as one appError.
TEST_F(HistoryPersistence, EncodingFailureIsReportedAndLeavesThePreviousFile) {
    persistence().saveTelemetryHistory();
    const QByteArray before = fileText();
    history.speedScalesByNetwork["wifi|home"] = AdaptiveSpeedScale{std::numeric_limits<double>::infinity(), 1.5};
    clock.advance(5);
    persistence().saveTelemetryHistory();
    EXPECT_EQ(fileText(), before);
    EXPECT_EQ(analytics.count(ZemboPostHogEvent::appError), 1u);
}

// One unreadable case: a test name and the exact bytes to put at the path.
struct Unreadable {
    const char* name;
    QByteArray text;
};

class HistoryUnreadableFile : public HistoryPersistence, public ::testing::WithParamInterface<Unreadable> {};

// Two runs each fail to restore, but usageDataUnavailable is sent once, and reading leaves the bad
// bytes in place. The first save moves them to path + ".unreadable" and writes a decodable file.
TEST_P(HistoryUnreadableFile, IsReportedOnceAndKeptAsideBeforeTheFirstSave) {
    const QByteArray bad = GetParam().text;
    writeFile(bad);

    EXPECT_FALSE(persistence().restoreTelemetryHistory().has_value());
    EXPECT_FALSE(makePersistence(path)->restoreTelemetryHistory().has_value());
    EXPECT_THAT(analytics.events(), ::testing::ElementsAre(ZemboPostHogEvent::usageDataUnavailable));
    EXPECT_EQ(fileText(), bad);  // reading never changes the file

    persistence().saveTelemetryHistory();
    ASSERT_TRUE(fileExists());
    EXPECT_NO_THROW(decodeTelemetrySnapshot(fileText()));
    QFile aside(path + ".unreadable");
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), bad);

    // Loading succeeds now, which clears the report: a later bad file is reported again.
    EXPECT_TRUE(makePersistence(path)->restoreTelemetryHistory().has_value());
    // After a successful load, "{" at the path is reported again, bringing the count to 2.
    writeFile("{");
    EXPECT_FALSE(makePersistence(path)->restoreTelemetryHistory().has_value());
    EXPECT_EQ(analytics.count(ZemboPostHogEvent::usageDataUnavailable), 2u);
}

// Empty, cut-short, a usage title in the speed array, and dates beyond the calendar. Each must be
// reported and moved aside like any other unreadable file.
INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryUnreadableFile,
    ::testing::Values(Unreadable{"Empty", ""}, Unreadable{"Truncated", R"({"networkTotals":{"wifi|home":)"},
                      Unreadable{"SpeedTitleFromUsage",
                                 R"({"networkTotals":{},"speedScalesByNetwork":{},"speedBuckets":["30 mins",{}],)"
                                 R"("usageBuckets":[],"usageTrendValues":[],"savedAt":1})"},
                      Unreadable{"DatesBeyondTheCalendar",
                                 R"({"networkTotals":{},"speedScalesByNetwork":{},"speedBuckets":[],)"
                                 R"("usageBuckets":["Today",{"day:2024-12-14:08":{"label":"08","receivedBytes":1,)"
                                 R"("sentBytes":1,"markerDate":1e300,"windowKey":"day:2024-12-14:08"}}],)"
                                 R"("recentUsageDeltas":[{"date":1e300,"networkKey":"wifi|home","receivedBytes":1,)"
                                 R"("sentBytes":1}],"usageTrendValues":[],"savedAt":1e300})"}),
    [](const auto& info) { return std::string(info.param.name); });

// An earlier ".unreadable" copy holds "older". The new unreadable text goes to ".unreadable.2" and
// the old copy keeps its bytes.
TEST_F(HistoryPersistence, EarlierUnreadableCopyIsNotOverwritten) {
    QDir().mkpath(dir.filePath("Zembo"));
    QFile older(path + ".unreadable");
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.write("older");
    older.close();
    writeFile("newer");

    EXPECT_FALSE(persistence().restoreTelemetryHistory().has_value());
    persistence().saveTelemetryHistory();
    QFile kept(path + ".unreadable.2");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "newer");
    older.open(QIODevice::ReadOnly);
    EXPECT_EQ(older.readAll(), "older");
}

// A folder at the file's path cannot be read and is reported once. The save moves the folder aside
// to ".unreadable", writes the file in its place and reports no appError.
TEST_F(HistoryPersistence, FolderAtTheFilePathIsUnreadableAndMovedAsideBySave) {
    ASSERT_TRUE(QDir().mkpath(path));
    EXPECT_FALSE(persistence().restoreTelemetryHistory().has_value());
    EXPECT_EQ(analytics.count(ZemboPostHogEvent::usageDataUnavailable), 1u);

    persistence().saveTelemetryHistory();
    EXPECT_TRUE(fileExists());
    EXPECT_TRUE(QFileInfo(path + ".unreadable").isDir());
    EXPECT_EQ(analytics.count(ZemboPostHogEvent::appError), 0u);
}

}  // namespace
}  // namespace zembo
