/*
 * Checks the store's provider lookups, its reset of usage data and its CSV export, against a fake
 * machine and a history file in a temporary folder. Lookups are never answered on their own: each
 * request is queued with its callback, and a test answers it by index, which lets it move the
 * clock between request and answer. ExportFixture writes an encoded snapshot to the history path
 * before creating the store, with the machine offline, so the export shows only the restored
 * buckets and totals.
 */
#include "store/network_telemetry_store.h"

#include "fake_machine.h"
#include "telemetry/history/telemetry_persistence.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zembo {
namespace {

// The store with scripted counters, a lookup that waits for the test, and
// a history file in a private folder.
struct ActionsFixture : ::testing::Test, testing::FakeMachine {
    // Deleted with the fixture, taking the history file with it.
    QTemporaryDir dir;
    // Pending lookups in request order: the name asked for and the callback the store waits on.
    std::vector<std::pair<QString, std::function<void(ProviderLookupResult)>>> lookups;
    std::unique_ptr<NetworkTelemetryStore> store;
    QString historyPath;

    // Every test starts on eth0 with zero bytes, unless a test disconnects before create().
    ActionsFixture() : historyPath(dir.filePath("Zembo/telemetry-v1.json")) { connect("eth0", "192.0.2.1", 0); }

    void connect(const QString& name, const QString& gateway, std::uint64_t received) {
        setInterfaceCounters({{name, received, 0}});
        routeThrough(name, gateway);
    }
    // Leaves no interfaces and no default route, so ticks find no network.
    void disconnectAll() {
        interfaces.enumeration = InterfaceEnumeration{};
        interfaces.ipv4Default.reset();
    }

    void create() {
        auto deps = dependencies();
        deps.historyFilePath = historyPath;
        // Keeps the callback instead of answering, so the store sees its lookup in flight until
        // the test calls answer().
        deps.providerLookup = [this](const QString& name, std::function<void(ProviderLookupResult)> done) {
            lookups.emplace_back(name, std::move(done));
        };
        store = std::make_unique<NetworkTelemetryStore>(deps);
        store->start();
    }
    // Unlike the rules tests, this runs no posted work; saves happen only when a test advances the
    // scheduler.
    void tickAfter(double seconds) {
        clock.advance(seconds);
        store->tick();
    }
    // Empty when the store has no current session network.
    QString key() const { return store->currentSessionNetworkKey().value_or(QString()); }

    static ProviderLookupResult success(const QString& code, const QString& country) {
        // Starts from the pending form and overwrites the shown fields; the country fields come
        // from the caller.
        ProviderDetails d = ProviderDetails::lookupPending("Acme");
        d.displayName = "Acme Fibre";
        d.publicIP = "203.0.113.7";
        d.countryCode = code;
        d.countryName = country;
        return ProviderLookupResult{d, std::nullopt};
    }
    static ProviderLookupResult failure(ProviderLookupError::Kind kind = ProviderLookupError::Kind::transport) {
        return ProviderLookupResult{std::nullopt, ProviderLookupError{kind, "down"}};
    }
    // at() fails on an index that was never requested.
    void answer(std::size_t index, ProviderLookupResult result) { lookups.at(index).second(std::move(result)); }
};

TEST_F(ActionsFixture, ProviderIsLookedUpOncePerNetworkAndRefreshedAfterFifteenMinutes) {
    create();
    tickAfter(2.0);
    ASSERT_EQ(lookups.size(), 1u);  // the second tick finds the lookup in flight
    EXPECT_EQ(lookups[0].first, "Local Network");
    // An earlier country name that a blank answer must not replace.
    defaults.setString("Zembo.analytics.countryName", "Earlier");
    clock.advance(3.0);
    // The code " DE \n" is stored trimmed; the name of two spaces is ignored.
    answer(0, success(" DE \n", "  "));
    EXPECT_EQ(defaults.stringValue("Zembo.analytics.countryRegion"), QString("DE"));
    EXPECT_EQ(defaults.stringValue("Zembo.analytics.countryName"), QString("Earlier"));
    tickAfter(0.5);
    EXPECT_EQ(store->telemetry().currentNetwork.carrier, "Acme Fibre");
    EXPECT_EQ(store->telemetry().providerDetails.publicIP, "203.0.113.7");
    // The answer came at 5 s; with this tick the clock is at 904.5 s.
    tickAfter(899.0);  // 899.5 s after the answer
    EXPECT_EQ(lookups.size(), 1u);
    tickAfter(0.5);  // 900 s after the answer, not after the start
    EXPECT_EQ(lookups.size(), 2u);
}

TEST_F(ActionsFixture, FailuresRetryAfterAMinuteAndAreReportedOncePerRun) {
    create();
    answer(0, failure());
    // A failed lookup stores details whose public IP is "Unavailable" under the network's key.
    EXPECT_EQ(store->providerDetailsByNetwork().at(key()).publicIP, "Unavailable");
    tickAfter(59.0);
    EXPECT_EQ(lookups.size(), 1u);
    // The retry comes 60 s after the failure.
    tickAfter(1.0);
    ASSERT_EQ(lookups.size(), 2u);
    answer(1, failure());
    tickAfter(60.0);
    answer(2, failure());
    // Three failures in a row are reported once.
    EXPECT_EQ(analytics.count(ZemboPostHogEvent::ispDetectionFailed), 1u);
    tickAfter(60.0);
    answer(3, success("DE", "Germany"));
    tickAfter(900.0);
    answer(4, failure());
    // After the success, the next failure is reported again.
    EXPECT_EQ(analytics.count(ZemboPostHogEvent::ispDetectionFailed), 2u);
    // A cancelled lookup stores the placeholder but reports nothing.
    tickAfter(60.0);
    answer(5, failure(ProviderLookupError::Kind::cancelled));
    EXPECT_EQ(analytics.count(ZemboPostHogEvent::ispDetectionFailed), 2u);
}

TEST_F(ActionsFixture, ALateAnswerIsKeptUnderItsOwnNetwork) {
    create();
    const QString first = key();
    connect("eth1", "198.51.100.1", 0);
    tickAfter(2.0);
    const QString second = key();
    ASSERT_NE(first, second);
    // The lookup for the first network is still open when the second starts its own.
    ASSERT_EQ(lookups.size(), 2u);  // the new network got its own lookup
    answer(0, success("FR", "France"));
    // The late answer is filed under the network that asked, not the current one.
    EXPECT_TRUE(store->providerDetailsByNetwork().count(first));
    EXPECT_FALSE(store->providerDetailsByNetwork().count(second));
}

TEST_F(ActionsFixture, ResetForgetsHistoryButKeepsSelectionAndCountsOnFromTheLastReading) {
    create();
    connect("eth0", "192.0.2.1", 5'000'000);
    tickAfter(2.0);
    // The scheduler, not the tick, performs the delayed save.
    scheduler.advance(10.0);  // the delayed save writes the file
    ASSERT_TRUE(QFile::exists(historyPath));
    connect("eth0", "192.0.2.1", 6'000'000);
    tickAfter(2.0);  // a save is pending now
    store->setSelectedPeriod(UsagePeriod::thisMonth);
    const ZemboCustomRange range{Date(1000), Date(5000)};
    store->setCustomRange(range);

    connect("eth0", "192.0.2.1", 6'250'000);
    // The clock moves without a tick, so the 250,000 new bytes are still unread when the reset
    // runs.
    clock.advance(2.0);
    store->resetAllUsageData();
    EXPECT_FALSE(QFile::exists(historyPath));
    EXPECT_EQ(store->telemetry().selectedPeriod, UsagePeriod::thisMonth);
    EXPECT_EQ(store->telemetry().customRange, range);
    // The reset's own tick counted the traffic since the last reading.
    ASSERT_EQ(store->networkTotals().size(), 1u);
    // 6,250,000 minus 6,000,000 is 250,000, the only traffic in the fresh totals.
    EXPECT_EQ(store->networkTotals().begin()->second.receivedBytes, 250'000u);
    EXPECT_EQ(store->currentSessionUsage().receivedBytes, 250'000u);
    // The save pending before the reset never writes the old history; the
    // reset's tick asks for a new one, which holds only the new bytes.
    scheduler.advance(10.0);
    const auto restored = store->persistence().loadTelemetrySnapshot();
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->networkTotals.begin()->second.receivedBytes, 250'000u);
}

// The reset forgets usage, not what is known of the network: the pill keeps
// the provider, and no lookup is spent on a provider that did not change.
TEST_F(ActionsFixture, ResetKeepsTheProviderOfTheNetwork) {
    create();
    answer(0, success("DE", "Germany"));
    tickAfter(2.0);
    ASSERT_EQ(store->telemetry().currentNetwork.carrier, "Acme Fibre");

    store->resetAllUsageData();
    for (int tick = 0; tick < 2; ++tick) {
        EXPECT_EQ(store->telemetry().currentNetwork.carrier, "Acme Fibre") << tick;
        EXPECT_EQ(store->telemetry().providerDetails.displayName, "Acme Fibre") << tick;
        EXPECT_EQ(store->telemetry().providerDetails.publicIP, "203.0.113.7") << tick;
        tickAfter(2.0);
    }
    // The single lookup was the one made at start; the reset did not ask again.
    EXPECT_EQ(lookups.size(), 1u);
}

TEST_F(ActionsFixture, ResetWithoutAFileOrAConnectionReportsNothing) {
    disconnectAll();
    create();
    store->resetAllUsageData();
    EXPECT_TRUE(store->telemetry().networks.empty());
    EXPECT_FALSE(QFile::exists(historyPath));
    EXPECT_TRUE(analytics.captures.empty());
}

// Buckets and totals restored from a file, with the machine offline so no
// tick adds a network of its own.
struct ExportFixture : ActionsFixture {
    // The file must exist before create(), since the store loads its history while being built.
    void restore(const TelemetryPersistenceSnapshot& snapshot) {
        QDir().mkpath(QFileInfo(historyPath).absolutePath());
        QFile file(historyPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(encodeTelemetrySnapshot(snapshot));
        file.close();
        // Offline, so no tick adds a network of its own.
        disconnectAll();
        create();
    }
    static UsageBucket bucket(const QString& label, std::uint64_t received, std::uint64_t sent) {
        UsageBucket b;
        b.label = label;
        b.receivedBytes = received;
        b.sentBytes = sent;
        // A fixed marker date and a window key derived from the label.
        b.markerDate = Date(800'000'000);
        b.windowKey = "w:" + label;
        return b;
    }
};

TEST_F(ExportFixture, EmptyHistoryIsTheHeaderAlone) {
    disconnectAll();
    create();
    EXPECT_EQ(store->exportCSV(), "kind,period,label,network,total_gb,download_gb,upload_gb");
    // The header alone is 56 characters, with no trailing newline.
    EXPECT_EQ(store->exportCSV().size(), 56);
}

TEST_F(ExportFixture, RowsAreQuotedSortedAndNamesCannotBecomeFormulas) {
    TelemetryPersistenceSnapshot s;
    s.usageBuckets[UsagePeriod::today]["day:2026-3-11:08"] = bucket("08", 1'500'000'000, 250'000'000);
    for (const char* day : {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"}) {
        s.usageBuckets[UsagePeriod::thisWeek][QString("week:2026-11:") + day] = bucket(day, 1'234'567, 0);
    }
    // Joins network key and window key in the network-usage bucket keys.
    const QChar sep(0x1F);
    const QString formula = "=HYPERLINK(\"x\")";
    // 10 and 20 bytes are far below the six decimals of a gigabyte, so these rows show 0.000000.
    s.networkTotals["wifi|evil"] = NetworkTotal{"wifi|evil", formula, "Local Network", false, 10, 0};
    s.networkTotals["wifi|a"] = NetworkTotal{"wifi|a", "Wifi \u2022 A, b", "Local Network", false, 20, 0};
    s.networkUsageBuckets.emplace();
    (*s.networkUsageBuckets)[UsagePeriod::today][QString("wifi|a") + sep + "day:x:08"] = bucket("08", 5, 0);
    (*s.networkUsageBuckets)[UsagePeriod::today][QString("wifi|a b") + sep + "day:x:08"] = bucket("08", 6, 0);
    (*s.networkUsageBuckets)[UsagePeriod::today][QString("wifi|unknown") + sep + "day:x:08"] = bucket("08", 7, 0);
    restore(s);

    // 1 header, 1 today row, 7 week rows, 3 network-usage rows and 2 totals.
    const QStringList lines = store->exportCSV().split('\n');
    ASSERT_EQ(lines.size(), 1 + 1 + 7 + 3 + 2);
    // 1,500,000,000 plus 250,000,000 bytes gives 1.750000 total, 1.500000 down and 0.250000 up.
    EXPECT_EQ(lines[1], R"("usage","Today","08","","1.750000","1.500000","0.250000")");
    QStringList weekOrder;
    // Column 2 holds the label; the week labels contain no commas, so a plain split finds it.
    for (int i = 2; i < 9; ++i) weekOrder << lines[i].section(',', 2, 2);
    EXPECT_EQ(weekOrder.join(' '), R"("Fri" "Mon" "Sat" "Sun" "Thu" "Tue" "Wed")");
    // 1,234,567 bytes round to 0.001235 GB.
    EXPECT_EQ(lines[2], R"("usage","This Week","Fri","","0.001235","0.001235","0.000000")");
    // A network whose key is a prefix of another's comes first; an unknown key shows itself.
    EXPECT_EQ(lines[9], R"("network_usage","","08","Wifi • A, b","0.000000","0.000000","0.000000")");
    EXPECT_TRUE(lines[10].contains("\"wifi|a b\""));
    EXPECT_TRUE(lines[11].contains("\"wifi|unknown\""));
    // Totals by stored display name; "=" sorts before "W".
    EXPECT_EQ(lines[12],
              R"csv("network_total","All Time","","'=HYPERLINK(""x"")","0.000000","0.000000","0.000000")csv");
    // The display name holds a comma, so it spans split fields 3 and 4 although it sits inside one
    // quoted field.
    EXPECT_EQ(lines[13].section(',', 3, 4), R"("Wifi • A, b")");
}

}  // namespace
}  // namespace zembo
