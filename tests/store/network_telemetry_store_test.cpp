#include "store/network_telemetry_store.h"

#include "fake_machine.h"
#include "telemetry/history/telemetry_persistence_snapshot.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zembo {
namespace {

// A machine with scripted interface counters; every tick reads them.
struct StoreFixture : ::testing::Test, testing::FakeMachine {
    // Provider lookups wait here until a test answers them.
    struct PendingLookup {
        QString providerName;
        std::function<void(ProviderLookupResult)> completion;
    };
    std::vector<PendingLookup> lookups;
    std::function<void(const QString&, std::function<void(ProviderLookupResult)>)> providerLookup =
        [this](const QString& name, std::function<void(ProviderLookupResult)> completion) {
            lookups.push_back({name, std::move(completion)});
        };
    std::optional<QString> historyPath;
    std::unique_ptr<NetworkTelemetryStore> store;

    StoreFixture() { connectEthernet("eth0"); }

    void connectEthernet(const QString& name, const QString& gateway = "192.0.2.1") {
        setInterfaceCounters({{name, 0, 0}});
        routeThrough(name, gateway);
    }

    void createUnstarted() {
        auto deps = dependencies();
        deps.historyFilePath = historyPath;
        deps.providerLookup = providerLookup;
        store = std::make_unique<NetworkTelemetryStore>(deps);
    }
    void create() {
        createUnstarted();
        store->start();
    }

    // Moves time on and ticks by hand (the repeating timer is left idle by
    // advancing less than its interval where a test needs exact intervals).
    void tickAfter(double seconds) {
        clock.advance(seconds);
        store->tick();
    }

    QString ethernetKey() const { return store->currentSessionNetworkKey().value_or(QString()); }
};

TEST_F(StoreFixture, CreationDoesNoWorkSoAViewConnectedBeforeStartSeesTheFirstValue) {
    QTemporaryDir dir;
    historyPath = dir.filePath("telemetry-v1.json");
    // An earlier run left 5 MB on this network in the history file.
    create();
    setInterfaceCounters({{"eth0", 5'000'000, 0}});
    tickAfter(1.0);
    store->persistence().saveTelemetryHistory();
    store.reset();
    pathMonitor.started = false;

    createUnstarted();
    const TelemetryStoreInterface& view = *store;
    std::vector<std::uint64_t> seenBytes;
    QObject::connect(&view, &TelemetryStoreInterface::telemetryChanged, [&] {
        seenBytes.push_back(store->networkTotals().empty() ? 0 : store->networkTotals().begin()->second.receivedBytes);
    });
    EXPECT_FALSE(pathMonitor.started);
    EXPECT_TRUE(store->networkTotals().empty());
    EXPECT_TRUE(scheduler.pendingDueTimes().empty());

    store->start();
    EXPECT_TRUE(pathMonitor.started);
    EXPECT_EQ(seenBytes, (std::vector<std::uint64_t>{5'000'000}));
    EXPECT_TRUE(view.telemetry().currentNetwork.isConnected);
}

TEST_F(StoreFixture, StartTicksOnceAndThenEveryTwoSeconds) {
    create();
    // The first tick ran inside start(); it met a new network, so the timer
    // and a delayed save are pending.
    EXPECT_TRUE(pathMonitor.started);
    EXPECT_TRUE(store->currentSessionNetworkKey().has_value());
    EXPECT_EQ(store->networkTotals().size(), 1u);
    EXPECT_EQ(scheduler.pendingDueTimes(), (std::vector<double>{2.0, 8.0}));
    QSignalSpy spy(store.get(), &NetworkTelemetryStore::telemetryChanged);
    scheduler.advance(6.0);
    EXPECT_EQ(spy.count(), 3);
}

TEST_F(StoreFixture, RatesDivideByTheIntervalOfAtLeastOneSecond) {
    create();
    setInterfaceCounters({{"eth0", 3'000'000, 0}});
    tickAfter(3.0);
    EXPECT_DOUBLE_EQ(store->telemetry().downloadMbps, 8.0);
    setInterfaceCounters({{"eth0", 3'400'000, 0}});
    tickAfter(0.4);
    EXPECT_DOUBLE_EQ(store->telemetry().downloadMbps, 3.2);
    EXPECT_DOUBLE_EQ(store->telemetry().uploadMbps, 0.0);
}

// The wall clock set back an hour, then forward an hour, during a steady
// 4 Mbps flow: the ticks across each step still took two seconds, so the
// rate and the network's observed peak stay as they were.
TEST_F(StoreFixture, AWallClockStepChangesNoRate) {
    create();
    std::uint64_t received = 0;
    auto flowFor = [&](double seconds, double wallStep) {
        received += 1'000'000;
        setInterfaceCounters({{"eth0", received, 0}});
        clock.advance(seconds);
        clock.setNow(clock.now() + wallStep);
        store->tick();
    };
    for (int i = 0; i < 3; ++i) flowFor(2.0, 0.0);
    ASSERT_DOUBLE_EQ(store->telemetry().downloadMbps, 4.0);
    const double peak = store->speedScalesByNetwork().at(ethernetKey()).observedPeakMbps;
    for (const double wallStep : {-3600.0, 3600.0}) {
        flowFor(2.0, wallStep);
        EXPECT_DOUBLE_EQ(store->telemetry().downloadMbps, 4.0) << wallStep;
        EXPECT_DOUBLE_EQ(store->speedScalesByNetwork().at(ethernetKey()).observedPeakMbps, peak) << wallStep;
    }
}

TEST_F(StoreFixture, ATunnelCarryingTheSameTrafficCountsOnce) {
    setInterfaceCounters({{"eth0", 0, 0}, {"wg0", 0, 0}});
    create();
    setInterfaceCounters({{"eth0", 10'000'000, 0}, {"wg0", 9'500'000, 0}});
    tickAfter(2.0);
    const auto& total = store->networkTotals().begin()->second;
    EXPECT_EQ(total.receivedBytes, 10'000'000u);
    EXPECT_EQ(store->currentSessionUsage().receivedBytes, 10'000'000u);
}

TEST_F(StoreFixture, IdleTicksRecordNothingAndScheduleNoSave) {
    create();
    scheduler.advance(8.5);  // the first tick's new network save has run
    const std::size_t pending = scheduler.pendingDelayed();
    tickAfter(0.5);
    tickAfter(0.5);
    EXPECT_TRUE(store->speedBuckets().empty());
    EXPECT_TRUE(store->usageBuckets().empty());
    EXPECT_EQ(scheduler.pendingDelayed(), pending);
}

// A stored total takes the names the network goes by now, keeps its bytes
// and goes to the file; the ticks after it leave it as it is.
TEST_F(StoreFixture, AStoredTotalTakesTheNetworksNamesAndKeepsItsBytes) {
    QTemporaryDir dir;
    historyPath = dir.filePath("telemetry-v1.json");
    create();
    const QString key = ethernetKey();
    const NetworkTotal named = store->networkTotals().at(key);
    store.reset();

    TelemetryPersistenceSnapshot history;
    history.networkTotals[key] = NetworkTotal{"stale key", "Old LAN", "Old ISP", true, 5000, 7};
    QFile file(*historyPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(encodeTelemetrySnapshot(history));
    file.close();

    create();
    const auto expectNamed = [&](const NetworkTotal& total, const char* where) {
        EXPECT_EQ(total.identityKey, key) << where;
        EXPECT_EQ(total.displayName, named.displayName) << where;
        EXPECT_EQ(total.providerName, named.providerName) << where;
        EXPECT_FALSE(total.isPersonalHotspot) << where;
        EXPECT_EQ(total.receivedBytes, 5000u) << where;
        EXPECT_EQ(total.sentBytes, 7u) << where;
    };
    expectNamed(store->networkTotals().at(key), "in memory");
    scheduler.advance(8.5);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    expectNamed(decodeTelemetrySnapshot(file.readAll()).networkTotals.at(key), "in the file");
    file.close();

    const std::size_t pending = scheduler.pendingDelayed();
    tickAfter(0.5);
    expectNamed(store->networkTotals().at(key), "after an idle tick");
    EXPECT_EQ(scheduler.pendingDelayed(), pending);
}

TEST_F(StoreFixture, SessionsFollowTheNetwork) {
    create();
    const QString keyA = ethernetKey();
    setInterfaceCounters({{"eth0", 1000, 0}});
    tickAfter(1.0);
    EXPECT_EQ(store->currentSessionUsage().receivedBytes, 1000u);

    // A → B: a new session starts at B's first tick with zero usage.
    connectEthernet("eth1", "198.51.100.1");
    store->tick();
    // The resolver caches the context for up to 12 seconds on the same interface;
    // a new primary interface resolves at once.
    const QString keyB = ethernetKey();
    EXPECT_NE(keyA, keyB);
    EXPECT_EQ(store->currentSessionUsage().receivedBytes, 0u);

    // Back to A: a third session, started at that tick.
    connectEthernet("eth0");
    setInterfaceCounters({{"eth0", 1000, 0}});
    tickAfter(1.0);
    EXPECT_EQ(ethernetKey(), keyA);
    EXPECT_EQ(store->currentSessionStartedAt(), clock.now());
    EXPECT_EQ(store->currentSessionUsage().receivedBytes, 0u);
}

TEST_F(StoreFixture, GrowthUpToAnUnreachableTickIsNeverCounted) {
    create();
    setInterfaceCounters({{"eth0", 1000, 0}});
    tickAfter(1.0);
    // The path monitor reports the network gone: that tick is unreachable.
    setInterfaceCounters({{"eth0", 5000, 0}});
    clock.advance(1.0);
    pathMonitor.handler(false);
    scheduler.runPosted();
    EXPECT_FALSE(store->telemetry().currentNetwork.isConnected);
    EXPECT_EQ(store->telemetry().currentNetwork.name, "Disconnected");
    EXPECT_FALSE(store->currentSessionNetworkKey().has_value());
    // Back: counting resumes from the unreachable tick's counters.
    setInterfaceCounters({{"eth0", 5500, 0}});
    clock.advance(1.0);
    pathMonitor.handler(true);
    scheduler.runPosted();
    EXPECT_EQ(store->networkTotals().begin()->second.receivedBytes, 1500u);
    EXPECT_EQ(store->currentSessionUsage().receivedBytes, 500u);
}

// A wall clock set back leaves the two-hour log out of time order until the
// samples recorded before it age out: meanwhile the hour's usage and the
// pruning still find every sample wherever it stands.
TEST_F(StoreFixture, RecentLogStaysRightWhenTheClockIsSetBack) {
    create();
    const Date t0 = clock.now();
    struct Step {
        double at;                // seconds after t0
        std::uint64_t bytes;      // received since the last tick
        std::uint64_t lastHour;   // received in the hour up to the tick
        std::vector<double> log;  // the log's sample times, seconds after t0
    };
    // clang-format off
    const Step steps[] = {
        {10, 1, 1, {10}},
        {-990, 2, 2, {10, -990}},             // set back: a newer sample stands before an older one
        {3000, 4, 1 + 4, {10, -990, 3000}},   // the hour takes the first sample but not the second
        {6300, 8, 4 + 8, {10, 3000, 6300}},   // the older sample ages out from the middle
        {7300, 16, 8 + 16, {3000, 6300, 7300}},  // in order again: the first ages out
    };
    // clang-format on
    std::uint64_t received = 0;
    for (const Step& step : steps) {
        received += step.bytes;
        setInterfaceCounters({{"eth0", received, 0}});
        clock.setNow(t0 + step.at);
        store->tick();
        EXPECT_EQ(store->telemetry().usageTransferBytesByPeriod.at(UsagePeriod::hour).receivedBytes, step.lastHour)
            << step.at;
        std::vector<double> log;
        for (const UsageDeltaSample& sample : store->recentUsageDeltas()) log.push_back(sample.date - t0);
        EXPECT_EQ(log, step.log) << step.at;
    }
}

// Idle ticks leave the samples the log no longer keeps at its start for a
// while; none of them may count in a window, even with the clock set back,
// nor reach the file.
TEST_F(StoreFixture, AgedLogSamplesCountNowhereAndAreNeverSaved) {
    QTemporaryDir dir;
    historyPath = dir.filePath("telemetry-v1.json");
    create();
    const Date t0 = clock.now();
    for (int i = 1; i <= 10; ++i) {  // one byte a second
        setInterfaceCounters({{"eth0", static_cast<std::uint64_t>(i), 0}});
        clock.setNow(t0 + i);
        store->tick();
    }
    const auto lastHour = [&] {
        return store->telemetry().usageTransferBytesByPeriod.at(UsagePeriod::hour).receivedBytes;
    };
    clock.setNow(t0 + 7201.5);  // the first sample is past two hours
    store->tick();
    clock.setNow(t0 + 3000);  // set back: the hour would reach it again
    store->tick();
    EXPECT_EQ(lastHour(), 9u);

    clock.setNow(t0 + 7202.5);  // now the second one
    store->tick();
    store->persistence().saveTelemetryHistory();
    QFile file(*historyPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const TelemetryPersistenceSnapshot saved = decodeTelemetrySnapshot(file.readAll());
    ASSERT_TRUE(saved.recentUsageDeltas.has_value());
    ASSERT_EQ(saved.recentUsageDeltas->size(), 8u);
    EXPECT_EQ(saved.recentUsageDeltas->front().date, t0 + 3);
}

TEST_F(StoreFixture, EnumerationFailureIsReportedOncePerRun) {
    create();
    const auto fail = [&](bool failed) {
        interfaces.enumeration.failed = failed;
        tickAfter(1.0);
    };
    for (bool failed : {true, true, true, false, true}) fail(failed);
    EXPECT_EQ(analytics.count(ZemboPostHogEvent::networkDetectionFailed), 2u);
}

TEST_F(StoreFixture, TodaysUsageReachesThePublishedValue) {
    create();
    setInterfaceCounters({{"eth0", 600'000'000, 400'000'000}});
    tickAfter(2.0);
    const auto& t = store->telemetry();
    EXPECT_DOUBLE_EQ(t.todayUsedGB, 1.0);
    EXPECT_DOUBLE_EQ(t.sessionUsedGB, 1.0);
    EXPECT_DOUBLE_EQ(t.lastThirtyMinutesUsedGB, 1.0);
    EXPECT_EQ(t.usageBytesByPeriod.at(UsagePeriod::today), 1'000'000'000u);
    EXPECT_EQ(t.usageTransferBytesByPeriod.at(UsagePeriod::session).sentBytes, 400'000'000u);
    ASSERT_EQ(t.networks.size(), 1u);
    EXPECT_DOUBLE_EQ(t.networks.front().usedGB, 1.0);
    EXPECT_EQ(t.usageTrendValues, std::vector<double>{1.0});
    EXPECT_EQ(store->periodTransferBytes(UsagePeriod::today, clock.now()).receivedBytes, 600'000'000u);
}

TEST_F(StoreFixture, ViewsWriteBackTheSelectionWhichSurvivesTicks) {
    create();
    store->setSelectedPeriod(UsagePeriod::thisMonth);
    tickAfter(1.0);
    EXPECT_EQ(store->telemetry().selectedPeriod, UsagePeriod::thisMonth);
}

// "30 Days" chosen while traffic flows: the two-hour block still filling
// is dated by its latest reading, after the moment the range was chosen,
// and counts in a range that ends now (the usage and breakdown pages show
// it, not "No usage yet"); the same ends chosen as a fixed range leave it
// out. The recorded block keeps its date either way.
TEST_F(StoreFixture, ARangeThatEndsNowCountsWhatIsRecordedAfterItWasChosen) {
    create();
    const Calendar calendar(testing::kStoreTestZone);
    const Date chosen = clock.now();
    const Date start = calendar.startOfDay(calendar.localDate(chosen).addDays(-29));
    store->setCustomRange(ZemboCustomRange{start, chosen, true});
    setInterfaceCounters({{"eth0", 600'000'000, 400'000'000}});
    tickAfter(2.0);
    setInterfaceCounters({{"eth0", 1'200'000'000, 800'000'000}});
    tickAfter(90.0);  // into the next minute
    const auto& t = store->telemetry();
    EXPECT_EQ(t.usageBytesByPeriod.at(UsagePeriod::custom), 2'000'000'000u);
    EXPECT_TRUE(t.hasUsage(UsagePeriod::custom));
    EXPECT_FALSE(t.breakdownNetworksByPeriod.at(BreakdownPeriod::custom).empty());
    EXPECT_TRUE(t.hasSpeedData(SpeedPeriod::custom));
    EXPECT_EQ(store->periodTransferBytes(UsagePeriod::custom, clock.now()).sentBytes, 800'000'000u);
    EXPECT_EQ(t.customRange, (ZemboCustomRange{start, chosen, true}));  // as chosen

    store->setCustomRange(ZemboCustomRange{start, chosen});
    tickAfter(2.0);
    EXPECT_EQ(store->telemetry().usageBytesByPeriod.at(UsagePeriod::custom), 0u);
    EXPECT_FALSE(store->telemetry().hasUsage(UsagePeriod::custom));
}

}  // namespace
}  // namespace zembo
