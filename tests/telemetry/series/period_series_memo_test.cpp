// One index serves tick after tick, as in the store, and each build lends
// the next what it made. Whatever changed between two builds, the published
// value must equal one built from scratch by plain scans.
#include "indexed_recording.h"
#include "platform/user_defaults.h"
#include "qt_printers.h"
#include "telemetry/history/telemetry_recorder.h"
#include "telemetry/history/usage_history_index.h"
#include "telemetry/model/calendar_windows.h"
#include "telemetry/series/telemetry_builder.h"
#include "time_zones.h"

#include <QLocale>
#include <functional>
#include <gtest/gtest.h>

namespace zembo {
namespace {

using zembo::testing::kBerlin;

// Test history that joins the recorded buckets and index from the base with a Berlin calendar,
// per-network all-time totals and a defaults store, so one object can be passed to
// BuildInputs::over as history, totals and settings.
struct History : testing::RecordedHistory {
    Calendar cal{kBerlin};
    NetworkTotalMap totals;
    UserDefaults defaults;

    // Each index starts from empty bucket maps so it exists before the first tick; apart from this
    // constructor, only rebuildIndex rebuilds it.
    History() {
        index.usage.rebuild(UsageBucketMap{}, cal);
        index.networkUsage.rebuild(NetworkUsageBucketMap{}, cal);
        index.speed.rebuild(SpeedBucketMap{}, cal);
    }

    // What the store does for a tick with traffic, at tick time t and clock time now.
    void record(const QString& network, std::uint64_t bytes, Date t) {
        // Passes the bytes, a quarter of them and the bytes modulo 97 as a double, so each tick's
        // figures differ: 2,000,000 bytes gives 500,000 and 54.0.
        testing::recordIndexedTick(*this, network, bytes, bytes / 4, static_cast<double>(bytes % 97), 3.5, t, cal);
    }

    // Rebuilds all three indexes from today's usage, per-network usage and speed buckets with the
    // current calendar; it must be called after the calendar changes so the indexes follow the new
    // week boundaries.
    void rebuildIndex() {
        index.usage.rebuild(usage[UsagePeriod::today], cal);
        index.networkUsage.rebuild(perNetwork[UsagePeriod::today], cal);
        index.speed.rebuild(speed[SpeedPeriod::today], cal);
    }
};

// Applies a list of changes in turn to one history. After each change, the value kept across
// steps, built with a shared network list memo, must match a fresh placeholder built from the
// plain inputs at the same tick.
TEST(PeriodSeriesMemoTest, KeptSeriesFollowEveryChangeOfWhatTheyAreMadeFrom) {
    // Fixes the default locale so weekday and month labels do not depend on the machine running
    // the test.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    History h;
    const QString home = "wifi|home";
    const QString office = "wifi|office";
    h.totals[home] = NetworkTotal{home, "Wifi \u2022 Home", "Acme", false, 9'000'000, 0};
    h.totals[office] = NetworkTotal{office, "Wifi \u2022 Office", "Acme", false, 5'000'000, 0};
    // Forty days of one tick each, ten minutes past the current clock time on each past day. Days
    // divisible by 3 go to the office network and the rest go home. The bytes grow by 1000 per day
    // back, so day 40 records 3,040,000.
    Date now = h.cal.date(2026, 5, 11, 9, 30, 12);
    for (int day = 40; day >= 1; --day) {
        h.record(day % 3 ? home : office, 3'000'000 + day * 1000, now - day * 86400.0 + 600);
    }
    h.record("wired|unknown", 4'000'000, now - 7200);  // no stored network: the rest of the donut
    h.record(home, 2'000'000, now - 60);

    // Each build has its own inputs. providerFound writes the same details into both, so they
    // cannot drift apart.
    testing::BuildInputs keptInputs;
    testing::BuildInputs plainInputs;
    NetworkListMemo listMemo;
    // Built once and reused for every step, unlike plain, which starts from a new placeholder each
    // step.
    ZemboTelemetry kept = ZemboTelemetry::makePlaceholder(SystemClock(), Calendar());
    QString current = home;
    // The public address has a default, so a second call with another address changes only that
    // field.
    auto providerFound = [&](const QString& network, const QString& name, const QString& publicIP = "203.0.113.9") {
        ProviderDetails details = ProviderDetails::lookupPending(name);
        details.displayName = name;
        details.publicIP = publicIP;
        keptInputs.details[network] = details;
        plainInputs.details[network] = details;
    };
    // The custom range runs from May 3 to noon on May 11, ending hours after the 09:30 start of
    // the clock.
    ZemboCustomRange range{h.cal.date(2026, 5, 3), h.cal.date(2026, 5, 11, 12)};

    struct Step {
        const char* change;
        std::function<void()> apply;
    };
    // clang-format off
    const Step steps[] = {
        {"nothing", [] {}},
        {"a few seconds later", [&] { now = now + 7; }},
        {"an hour later, past an empty slot's start", [&] { now = now + 3600; }},
        {"new usage", [&] { h.record(home, 1'500'000, now - 2); }},
        {"a bucket marked ahead of the clock", [&] { h.record(office, 700'000, now + 1200); }},
        {"the time past that marker", [&] { now = now + 1500; }},
        {"a network renamed", [&] { h.totals[office].displayName = "Wifi \u2022 Office 2"; }},
        {"the list order by all-time bytes", [&] { h.totals[office].receivedBytes = 20'000'000; }},
        {"another current network", [&] { current = office; }},
        {"back to one with the same provider", [&] { current = home; }},
        {"the provider of the current network found", [&] { providerFound(home, "Acme Fibre"); }},
        {"the same provider at another address", [&] { providerFound(home, "Acme Fibre", "203.0.113.10"); }},
        {"the current network marked a hotspot", [&] { h.totals[home].isPersonalHotspot = true; }},
        {"a current network not stored yet", [&] { current = "wired|gateway:10.0.0.1"; }},
        {"its provider found", [&] { providerFound(current, "Campus Net"); }},
        {"back on a stored network", [&] { current = home; }},
        {"the rest named unattributed",
         [&] { h.defaults.setBool("Zembo.settings.treatUnknownWiredUsageAsEthernet", false); }},
        {"the custom range", [&] { range.start = h.cal.date(2026, 4, 20); }},
        {"a range that ends now", [&] { range = ZemboCustomRange{range.start, now, true}; }},
        {"a minute on, the range with it", [&] { now = now + 60; }},
        {"another minute on", [&] { now = now + 60; }},
        {"the first day of the week", [&] {
             // A new first weekday moves the week boundaries, so the indexes are rebuilt with the
             // new calendar before the next build.
             h.cal = h.cal.withFirstWeekday(Calendar::kSunday);
             h.rebuildIndex();
         }},
        {"a bucket without bytes today", [&] {
             // A today bucket with no bytes under the key "odd", labelled "00" and marked at
             // 00:10. It checks that both builds treat an empty bucket alike.
             UsageBucket empty;
             empty.label = "00";
             empty.markerDate = h.cal.date(2026, 5, 11, 0, 10);
             h.usage[UsagePeriod::today]["odd"] = empty;
             // The bucket map was edited directly rather than through record, so the index needs
             // the same entry, with zero counts, added by hand.
             h.index.usage.put("odd", empty.markerDate, 0, 0, h.cal);
         }},
        {"a minute later", [&] { now = now + 60; }},
        {"the next day", [&] { now = now + 86400; }},
        {"the next day's first usage", [&] { h.record(home, 800'000, now - 5); }},
    };
    // clang-format on
    for (const Step& step : steps) {
        // Changes accumulate: nothing is reset between steps, so each step builds on the state of
        // all the earlier ones.
        step.apply();
        // Both builds get the same tick, with the current network and now and fixed other figures,
        // so only the step's change separates their inputs.
        const ConnectedTickFigures tick{current, now, 12.5, 2.5, 100};
        TelemetryBuildInput input = keptInputs.over(h, h.totals, h.defaults);
        // Only the kept build is given the network list memo, which lives across all steps.
        input.networkListMemo = &listMemo;
        kept.customRange = range;
        buildConnectedTelemetry(kept, input, tick, now, h.cal);

        // The reference build takes false as its last argument and a new placeholder every step,
        // so nothing from earlier steps can carry into it.
        const TelemetryBuildInput plainInput = plainInputs.over(h, h.totals, h.defaults, false);
        ZemboTelemetry plain = ZemboTelemetry::makePlaceholder(SystemClock(), Calendar());
        plain.customRange = range;
        buildConnectedTelemetry(plain, plainInput, tick, now, h.cal);

        // Each failure message carries the step's change text, naming the step where the two
        // builds diverged.
        EXPECT_TRUE(kept.usageSamplesByPeriod == plain.usageSamplesByPeriod) << step.change;
        EXPECT_EQ(kept.usageBytesByPeriod, plain.usageBytesByPeriod) << step.change;
        EXPECT_TRUE(kept.speedSamplesByPeriod == plain.speedSamplesByPeriod) << step.change;
        EXPECT_TRUE(kept.breakdownNetworksByPeriod == plain.breakdownNetworksByPeriod) << step.change;
        EXPECT_EQ(kept.todayUsedGB, plain.todayUsedGB) << step.change;
        EXPECT_EQ(kept.monthlyUsedGB, plain.monthlyUsedGB) << step.change;
        EXPECT_TRUE(kept.currentNetwork == plain.currentNetwork) << step.change;
        EXPECT_TRUE(kept.networks == plain.networks) << step.change;
        EXPECT_TRUE(kept.providerDetails == plain.providerDetails) << step.change;
        // Sizes are compared first because the loop reads kept's map with operator[], which would
        // insert a missing period instead of failing.
        EXPECT_EQ(kept.usageTransferBytesByPeriod.size(), plain.usageTransferBytesByPeriod.size()) << step.change;
        for (const auto& [period, bytes] : plain.usageTransferBytesByPeriod) {
            EXPECT_EQ(kept.usageTransferBytesByPeriod[period].receivedBytes, bytes.receivedBytes) << step.change;
            EXPECT_EQ(kept.usageTransferBytesByPeriod[period].sentBytes, bytes.sentBytes) << step.change;
        }
        EXPECT_EQ(kept.usageTrendValues, plain.usageTrendValues) << step.change;
    }
    // The steps above must reach the paths they are about.
    EXPECT_EQ(kept.breakdownNetworksByPeriod.at(BreakdownPeriod::last30Days).back().name, "Unattributed usage");
}

// A value that already holds one history's kept series is built from
// another history's: it must take the other's series, not keep its own
// because the two were made the same number of times.
TEST(PeriodSeriesMemoTest, AValueTakesTheSeriesOfAnotherHistory) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString home = "wifi|home";
    const Date now = Calendar(kBerlin).date(2026, 5, 11, 9, 30, 12);
    History first;
    History second;
    first.record(home, 3'000'000, now - 600);
    // The second history's only tick is three days back, while the first's is ten minutes back, so
    // the two histories' today and recent series differ.
    second.record(home, 5'000'000, now - 86400.0 * 3);
    for (History* h : {&first, &second}) {
        h->totals[home] = NetworkTotal{home, "Wifi \u2022 Home", "Acme", false, 9'000'000, 0};
    }
    testing::BuildInputs firstInputs;
    testing::BuildInputs secondInputs;
    const ConnectedTickFigures tick{home, now, 12.5, 2.5, 100};
    ZemboTelemetry value = ZemboTelemetry::makePlaceholder(SystemClock(), Calendar());
    ZemboTelemetry other = ZemboTelemetry::makePlaceholder(SystemClock(), Calendar());
    // value is built from the first history. other then uses secondInputs once, so secondInputs
    // has already made a build by the time value is built from it two seconds later.
    buildConnectedTelemetry(value, firstInputs.over(first, first.totals, first.defaults), tick, now, first.cal);
    buildConnectedTelemetry(other, secondInputs.over(second, second.totals, second.defaults), tick, now, second.cal);
    buildConnectedTelemetry(value, secondInputs.over(second, second.totals, second.defaults), tick, now + 2,
                            second.cal);

    testing::BuildInputs plainInputs;
    ZemboTelemetry plain = ZemboTelemetry::makePlaceholder(SystemClock(), Calendar());
    // The reference is a fresh placeholder built from the second history with false, at the same
    // tick time as value's last build.
    buildConnectedTelemetry(plain, plainInputs.over(second, second.totals, second.defaults, false), tick, now + 2,
                            second.cal);
    EXPECT_TRUE(value.usageSamplesByPeriod == plain.usageSamplesByPeriod);
    EXPECT_EQ(value.usageBytesByPeriod, plain.usageBytesByPeriod);
    EXPECT_TRUE(value.speedSamplesByPeriod == plain.speedSamplesByPeriod);
    EXPECT_TRUE(value.breakdownNetworksByPeriod == plain.breakdownNetworksByPeriod);
}

// The last half hour and the last hour of the current network: both ends of
// each window, other networks and unnamed samples.
TEST(PeriodSeriesMemoTest, RecentWindowsCountTheCurrentNetworkUpToTheTick) {
    History h;
    const QString home = "wifi|home";
    const Date t = h.cal.date(2026, 5, 11, 9);
    struct Delta {
        double secondsBefore;
        std::optional<QString> network;
        std::uint64_t bytes;
    };
    // Received bytes are distinct powers of two, so each expected sum shows exactly which samples
    // were counted.
    const Delta deltas[] = {
        {3600.001, home, 1},      // before the hour
        {3600, home, 2},          // the hour's first instant
        {1800.0005, home, 4},     // before the half hour
        {1800, home, 8},          // the half hour's first instant
        {60, "wifi|office", 16},  // another network
        {30, std::nullopt, 32},   // no network
        {0, home, 64},            // the tick itself
        {-0.0005, home, 128},     // within the tick's rounding
        {-0.01, home, 256},       // after the tick
    };
    for (const Delta& d : deltas) {
        // Sent bytes are a thousand times received, so every sent sum is the received sum times
        // 1000.
        h.recent.recentUsageDeltas.push_back(UsageDeltaSample{t - d.secondsBefore, d.network, d.bytes, d.bytes * 1000});
    }
    // The log is in time order: read whole, or from its newest hour on.
    for (const bool inOrder : {false, true}) {
        testing::BuildInputs inputs;
        TelemetryBuildInput input = inputs.over(h, h.totals, h.defaults);
        input.recentUsageDeltasInOrder = inOrder;
        // A fresh value each pass keeps the two passes from sharing results.
        ZemboTelemetry value = ZemboTelemetry::makePlaceholder(SystemClock(), Calendar());
        // The tick gives only the network and its time, t.
        buildConnectedTelemetry(value, input, ConnectedTickFigures{home, t}, t, h.cal);
        const InterfaceByteCount halfHour = value.usageTransferBytesByPeriod.at(UsagePeriod::thirtyMinutes);
        const InterfaceByteCount hour = value.usageTransferBytesByPeriod.at(UsagePeriod::hour);
        // Half hour: 8 at exactly 1800 s back, 64 at the tick and 128 within rounding after it
        // make 200. Left out are 4 just before the edge, 256 after the tick, the office sample and
        // the one without a network.
        EXPECT_EQ(halfHour.receivedBytes, 8u + 64 + 128) << inOrder;
        EXPECT_EQ(halfHour.sentBytes, (8u + 64 + 128) * 1000) << inOrder;
        // Hour: the half hour's 200 plus 2 at exactly 3600 s back and 4 make 206. The 1 just
        // before the hour is out.
        EXPECT_EQ(hour.receivedBytes, 2u + 4 + 8 + 64 + 128) << inOrder;
        // Received plus sent: 206 + 206,000 = 206,206 bytes, that is 206 × 1001 / 1e9 GB.
        EXPECT_DOUBLE_EQ(value.lastHourUsedGB, (2 + 4 + 8 + 64 + 128) * 1001 / 1e9) << inOrder;
    }
}

}  // namespace
}  // namespace zembo
