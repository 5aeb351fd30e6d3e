/*
 * Checks the share snapshot and its one-line text built from hand-filled telemetry, at a fixed
 * Wednesday afternoon in Berlin with default settings. The cases trace the used amount, the
 * per-minute, per-hour or per-day rate and the speed for each kind of period. They also cover
 * where a custom range switches its rate title, how the busiest sample becomes the context and
 * follows the units setting, and the network count used when no sample has bytes.
 */
#include "speedtest/usage_share_snapshot.h"

#include "platform/calendar.h"
#include "platform/user_defaults.h"
#include "telemetry/model/zembo_telemetry.h"
#include "time_zones.h"

#include <gtest/gtest.h>

namespace zembo {
namespace {

using zembo::testing::kBerlin;

// Fixed calendar, moment and settings so results don't depend on the real clock. A non-const world
// lets a test change the settings.
struct SnapshotWorld {
    Calendar calendar{kBerlin};
    Date now = calendar.date(2026, 3, 11, 15, 7);  // a Wednesday
    UserDefaults defaults;

    UsageShareSnapshot snapshot(const ZemboTelemetry& telemetry) const {
        return makeUsageShareSnapshot(telemetry, now, calendar, defaults);
    }
    QString text(const ZemboTelemetry& telemetry) const { return usageShareText(snapshot(telemetry)); }
};

// Received and sent bytes go in as given; the last two fields stay empty.
UsageSample sample(const char* label, std::uint64_t received, std::uint64_t sent = 0) {
    return UsageSample{QString::fromUtf8(label), received, sent, std::nullopt, std::nullopt};
}

NetworkUsage network(const char* name, double usedGB) {
    NetworkUsage n;
    n.name = QString::fromUtf8(name);
    n.usedGB = usedGB;
    return n;
}

BreakdownNetwork slice(const char* name, double gb) {
    BreakdownNetwork b;
    b.name = QString::fromUtf8(name);
    b.value = gb;
    return b;
}

TEST(UsageShareSnapshotTest, TextOfTheRecentWindowsAndFixedPeriods) {
    const SnapshotWorld world;
    ZemboTelemetry session;
    session.selectedPeriod = UsagePeriod::session;
    session.sessionUsedGB = 0.35;
    // 0.35 GB is 350 MB, and 5000 s is 83.3 minutes, so 350 / 83.3 gives 4.2 MB a minute.
    session.sessionDuration = 5000;  // 83.3 minutes: 4.2 MB a minute
    session.downloadMbps = 12.4;
    EXPECT_EQ(world.text(session), "Zembo usage: 350 MB used for session. Per minute: 4.2 MB. Speed: 12.4 Mbps.");

    ZemboTelemetry hour;
    hour.selectedPeriod = UsagePeriod::hour;
    hour.lastHourUsedGB = 0.6;
    // 600 MB over an hour's 60 minutes gives 10 MB a minute. downloadMbps is left unset, so the
    // speed reads "0 Kbps".
    EXPECT_EQ(world.text(hour), "Zembo usage: 600 MB used for 1 hour. Per minute: 10 MB. Speed: 0 Kbps.");

    // A period's speed is the average over its samples, and its title
    // keeps the capital after the full stop.
    ZemboTelemetry week;
    week.selectedPeriod = UsagePeriod::thisWeek;
    week.usageBytesByPeriod[UsagePeriod::thisWeek] = 14'000'000'000;
    SpeedSample monday;
    monday.download = 40;
    monday.upload = 10;
    week.speedSamplesByPeriod[SpeedPeriod::thisWeek] = {monday};
    // 14 GB per day as 2 GB matches 14 GB spread over the week's seven days.
    EXPECT_EQ(world.text(week), "Zembo usage: 14 GB used for this week. Per day: 2 GB. Avg Speed: 36 Mbps.");

    // Nothing used still gives the whole text, ending in one full stop.
    ZemboTelemetry empty;
    empty.selectedPeriod = UsagePeriod::yesterday;
    EXPECT_EQ(world.text(empty), "Zembo usage: 0 KB used for yesterday. Per hour: 0 KB. Avg Speed: 0 Kbps.");
}

// Up to two days a custom range reads per hour, a second more per day.
TEST(UsageShareSnapshotTest, CustomRangeRateTitleTurnsAfterTwoDays) {
    const SnapshotWorld world;
    ZemboTelemetry custom;
    custom.selectedPeriod = UsagePeriod::custom;
    custom.usageBytesByPeriod[UsagePeriod::custom] = 4'800'000'000;
    // 172,800 s is exactly 48 hours, so the rate stays per hour: 4800 MB / 48 = 100 MB.
    custom.customRange = {world.now - 172'800, world.now};
    EXPECT_EQ(world.text(custom), "Zembo usage: 4.8 GB used for custom. Per hour: 100 MB. Avg Speed: 0 Kbps.");
    // One second past 48 hours switches to per day: 4.8 GB over two days gives 2.4 GB.
    custom.customRange = {world.now - 172'801, world.now};
    EXPECT_EQ(world.text(custom), "Zembo usage: 4.8 GB used for custom. Per day: 2.4 GB. Avg Speed: 0 Kbps.");
}

TEST(UsageShareSnapshotTest, BusiestSampleSkipsZerosAndTheEarliestWinsATie) {
    SnapshotWorld world;
    ZemboTelemetry today;
    today.selectedPeriod = UsagePeriod::today;
    // "08" has no bytes and is skipped. "10" and "14" both total 1.5 GB of received plus sent,
    // ahead of "12" at 0.7 GB. The tie goes to the earlier "10".
    today.usageSamplesByPeriod[UsagePeriod::today] = {sample("08", 0), sample("10", 1'000'000'000, 500'000'000),
                                                      sample("12", 700'000'000),
                                                      sample("14", 500'000'000, 1'000'000'000)};
    UsageShareSnapshot s = world.snapshot(today);
    EXPECT_EQ(s.contextTitle, "Peak 10");
    EXPECT_EQ(s.contextValue, "1.5");
    EXPECT_EQ(s.contextUnit, "GB");
    EXPECT_EQ(s.contextSymbol, "chart.bar.fill");
    EXPECT_EQ(s.periodTitle, "Today");
    EXPECT_EQ(s.timestamp, world.now);

    // Switching this setting to megabytes shows the same 1.5 GB peak as 1500 MB.
    world.defaults.setString(QStringLiteral("Zembo.settings.usageUnits"), QStringLiteral("megabytes"));
    s = world.snapshot(today);
    EXPECT_EQ(s.contextValue, "1500");
    EXPECT_EQ(s.contextUnit, "MB");
}

// With no peak the context counts networks. Session and thirty-minute periods count the networks
// list; other periods count the same period's breakdown slices with a nonzero value, so Cafe at 0
// is left out. A count of 1 reads "network", other counts "networks".
TEST(UsageShareSnapshotTest, WithoutAPeakTheContextCountsNetworksWithUsage) {
    const SnapshotWorld world;
    struct Case {
        UsagePeriod period;
        std::vector<NetworkUsage> networks;
        std::vector<BreakdownNetwork> breakdown;
        const char* value;
        const char* unit;
    };
    // clang-format off
    const Case cases[] = {
        {UsagePeriod::session, {network("Home", 0)}, {}, "1", "network"},
        {UsagePeriod::session, {network("Home", 2), network("Office", 0)}, {}, "1", "network"},
        {UsagePeriod::thirtyMinutes, {network("Home", 2), network("Cafe", 0.1), network("Office", 1)}, {}, "3",
         "networks"},
        // Other periods count the breakdown of the same period, not the list.
        {UsagePeriod::thisMonth, {network("Home", 2), network("Office", 1)}, {}, "1", "network"},
        {UsagePeriod::thisMonth, {}, {slice("Home", 3), slice("Cafe", 0), slice("Office", 1), slice("Lab", 0.5)},
         "3", "networks"},
    };
    // clang-format on
    for (const Case& c : cases) {
        ZemboTelemetry t;
        t.selectedPeriod = c.period;
        t.networks = c.networks;
        // Set under thisMonth in every case; the session and thirty-minute cases are meant to
        // ignore it.
        t.breakdownNetworksByPeriod[BreakdownPeriod::thisMonth] = c.breakdown;
        // Zero-byte samples are no peak.
        t.usageSamplesByPeriod[UsagePeriod::thisMonth] = {sample("Week 1", 0)};
        const UsageShareSnapshot s = world.snapshot(t);
        EXPECT_EQ(s.contextTitle, "Networks");
        EXPECT_EQ(s.contextValue, c.value);
        EXPECT_EQ(s.contextUnit, c.unit);
        EXPECT_EQ(s.contextSymbol, "point.3.connected.trianglepath.dotted");
    }
}

}  // namespace
}  // namespace zembo
