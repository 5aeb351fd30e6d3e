/*
 * Tests the history recorder and the period totals built on its buckets, all on one Berlin
 * calendar whose weeks start on Monday. recordUsage fills three stores in one call: the
 * device-wide buckets per period, the buckets per network and the recent session state.
 * recordSpeed fills the speed buckets. The fixture keeps these stores, so the calls within one
 * test add to the same buckets.
 */
#include "telemetry/series/period_totals.h"
#include "telemetry/history/telemetry_recorder.h"

#include <gtest/gtest.h>

namespace zembo {
namespace {

const Calendar kCal(QTimeZone("Europe/Berlin"), Calendar::kMonday);
Date at(int y, int m, int d, int h = 0, int mi = 0, double s = 0) { return kCal.date(y, m, d, h, mi, s); }

struct RecorderFixture : ::testing::Test {
    UsageBucketsByPeriod usage;
    NetworkUsageBucketsByPeriod perNetwork;
    RecentUsage recent;
    SpeedBucketsByPeriod speed;

    // Passes the sample date t for both date parameters of recordUsage.
    void use(std::uint64_t r, std::uint64_t s, const QString& key, Date t) {
        recordUsage(usage, perNetwork, recent, r, s, key, t, t, kCal);
    }
};

TEST_F(RecorderFixture, UsageLandsInOneBucketPerWindowAndPerNetwork) {
    recent.currentSessionNetworkKey = "A";
    use(100, 10, "A", at(2026, 3, 7, 14, 0));
    use(200, 20, "A", at(2026, 3, 7, 15, 59));  // same two-hour block
    use(1000, 0, "B", at(2026, 3, 7, 15, 0));
    use(5, 5, "A", at(2026, 3, 8, 14, 0));  // same block, next day

    const auto& today = usage[UsagePeriod::today];
    ASSERT_EQ(today.size(), 2u);
    // 1300 = 100 + 200 from A plus 1000 from B: the day's buckets mix networks, while perNetwork
    // keeps A's 300 apart.
    EXPECT_EQ(today.at("day:2026-3-7:14").receivedBytes, 1300u);
    EXPECT_EQ(today.at("day:2026-3-7:14").sentBytes, 30u);
    EXPECT_EQ(today.at("day:2026-3-7:14").markerDate, at(2026, 3, 7, 15, 0));
    EXPECT_EQ(today.at("day:2026-3-8:14").receivedBytes, 5u);

    const auto& todayA = perNetwork[UsagePeriod::today];
    const NetworkBucketKey aKey = networkBucketKey("A", "day:2026-3-7:14");
    EXPECT_EQ(todayA.at(aKey).receivedBytes, 300u);
    EXPECT_EQ(todayA.at(aKey).windowKey, QString("day:2026-3-7:14"));
    EXPECT_EQ(todayA.at(networkBucketKey("B", "day:2026-3-7:14")).receivedBytes, 1000u);
    // Every recorded period got its buckets; 90-day buckets are daily and always "0-15".
    for (auto p : kRecordedUsagePeriods) EXPECT_FALSE(usage[p].empty()) << rawValue(p).toStdString();
    EXPECT_TRUE(usage[UsagePeriod::last90Days].count("rolling-90:2026-3-8:0-15"));
    EXPECT_TRUE(usage[UsagePeriod::thisYear].count("year:2026:Mar"));
    // Session counts only the session's own network.
    EXPECT_EQ(recent.currentSessionUsage.receivedBytes, 305u);
    EXPECT_EQ(recent.currentSessionTrendValues.size(), 3u);
}

// A sample at 22:30 is filed under the slot keyed 23, not 22.
TEST_F(RecorderFixture, HourTwentyTwoJoinsTheLastSlot) {
    use(7, 0, "A", at(2026, 3, 7, 22, 30));
    EXPECT_TRUE(usage[UsagePeriod::today].count("day:2026-3-7:23"));
}

// The stored bucket has no windowKey, so the new sample replaces its 999 bytes instead of adding
// to them.
TEST_F(RecorderFixture, RestoredBucketWithoutWindowKeyStartsOver) {
    UsageBucket old;
    old.label = "14";
    old.receivedBytes = 999;
    usage[UsagePeriod::today]["day:2026-3-7:14"] = old;
    use(1, 2, "A", at(2026, 3, 7, 14));
    EXPECT_EQ(usage[UsagePeriod::today]["day:2026-3-7:14"].receivedBytes, 1u);
    EXPECT_EQ(usage[UsagePeriod::today]["day:2026-3-7:14"].sentBytes, 2u);
}

TEST_F(RecorderFixture, SessionTrendAndRecentLogAreBounded) {
    recent.currentSessionNetworkKey = "A";
    const Date t0 = at(2026, 3, 7, 10);
    // 37 samples of 10^9 bytes, one second apart. The trend keeps the newest 36, and after n
    // samples the value is n, so the dropped first value was 1.0 and the kept ones run from 2.0 to
    // 37.0.
    for (int i = 0; i < 37; ++i) use(1'000'000'000, 0, "A", t0 + i);
    ASSERT_EQ(recent.currentSessionTrendValues.size(), 36u);
    EXPECT_DOUBLE_EQ(recent.currentSessionTrendValues.front(), 2.0);
    EXPECT_DOUBLE_EQ(recent.currentSessionTrendValues.back(), 37.0);

    // Cleared so that only the samples below count. The log keeps samples up to 7200 seconds older
    // than the newest, so at t0 + 7200.5 the t0 sample leaves as one arrives.
    recent.recentUsageDeltas.clear();
    use(1, 0, "A", t0);
    use(1, 0, "A", t0 + 0.5);
    use(1, 0, "A", t0 + 7200.0);  // the first sample is exactly two hours old: it stays
    EXPECT_EQ(recent.recentUsageDeltas.size(), 3u);
    use(1, 0, "A", t0 + 7200.5);  // now the first is older than two hours
    ASSERT_EQ(recent.recentUsageDeltas.size(), 3u);
    EXPECT_EQ(recent.recentUsageDeltas.front().date, t0 + 0.5);
}

TEST_F(RecorderFixture, ByteSumsSaturate) {
    // (2^64 - 2) + 5 would wrap to 3; the sum stops at UINT64_MAX instead.
    use(UINT64_MAX - 1, 0, "A", at(2026, 3, 7, 10));
    use(5, 0, "A", at(2026, 3, 7, 10, 1));
    EXPECT_EQ(usage[UsagePeriod::today]["day:2026-3-7:10"].receivedBytes, UINT64_MAX);
}

TEST_F(RecorderFixture, SpeedBucketsTrackPeakAndLowest) {
    // Four ticks two seconds apart in the 10:00 bucket. downloadTotal is 0 + 5 + 5 + 0 = 10, with
    // the -4 counted as 0. A zero download never sets lowestDownload, so it stays 5 after the last
    // tick.
    const Date t1 = at(2026, 3, 7, 10, 0), t2 = t1 + 2, t3 = t1 + 4, t4 = t1 + 6;
    recordSpeed(speed, 0, 3, t1, t1, kCal);  // upload only: no lowest, peak marker moves while peak is 0
    auto* b = &speed[SpeedPeriod::today]["day:2026-3-7:10"];
    EXPECT_EQ(b->count, 1);
    EXPECT_DOUBLE_EQ(b->uploadTotal, 3);
    EXPECT_FALSE(b->lowestDownload);
    EXPECT_EQ(b->peakMarkerDate, t1);
    recordSpeed(speed, 5, 0, t2, t2, kCal);
    recordSpeed(speed, 5, 0, t3, t3, kCal);   // equal rate moves both markers to the later tick
    recordSpeed(speed, -4, 0, t4, t4, kCal);  // negative counts as 0
    b = &speed[SpeedPeriod::today]["day:2026-3-7:10"];
    EXPECT_EQ(b->count, 4);
    EXPECT_DOUBLE_EQ(b->downloadTotal, 10);
    EXPECT_DOUBLE_EQ(b->peakDownload, 5);
    EXPECT_EQ(b->peakMarkerDate, t3);
    EXPECT_EQ(b->lowestDownload, 5.0);
    EXPECT_EQ(b->lowestMarkerDate, t3);
    EXPECT_EQ(b->markerDate, t4);
}

TEST(AdaptiveSpeedScaleTest, CeilingRisesAtOnceAndFallsSlowly) {
    SpeedScaleMap scales;
    EXPECT_DOUBLE_EQ(updateAdaptiveSpeedScale(scales, "new", 0), 1.5);
    EXPECT_DOUBLE_EQ(scales["new"].observedPeakMbps, 0);
    EXPECT_DOUBLE_EQ(updateAdaptiveSpeedScale(scales, "fast", 6000), 8000);

    EXPECT_DOUBLE_EQ(updateAdaptiveSpeedScale(scales, "n", 10), 15);
    EXPECT_DOUBLE_EQ(updateAdaptiveSpeedScale(scales, "n", 0), 15);
    EXPECT_DOUBLE_EQ(updateAdaptiveSpeedScale(scales, "n", 21), 40);
    // Each zero reading keeps 96% of the ceiling's distance above 25: 40 - 0.04 × 15 = 39.4, then
    // 38.824, then 38.27104. After 1000 readings it is within 1e-6 of 25, never below.
    EXPECT_NEAR(updateAdaptiveSpeedScale(scales, "n", 0), 39.4, 1e-9);
    EXPECT_NEAR(updateAdaptiveSpeedScale(scales, "n", 0), 38.824, 1e-9);
    EXPECT_NEAR(updateAdaptiveSpeedScale(scales, "n", 0), 38.27104, 1e-9);
    double c = 0;
    for (int i = 0; i < 1000; ++i) c = updateAdaptiveSpeedScale(scales, "n", 0);
    EXPECT_GE(c, 25.0);
    EXPECT_NEAR(c, 25.0, 1e-6);
}

// Each bucket counts its receivedBytes plus 1 sent byte. Now is Wednesday 11 March, so this week
// starts on Monday the 9th and thisWeek is 11 + 21 = 32. c, on Sunday 1 March, misses last week (2
// to 8 March), so lastWeek is 0. thisMonth is 11 + 21 + 41 = 73, and last30Days takes all four for
// 154. The reversed custom range catches b and c exactly at its ends: 21 + 41 = 62.
TEST(PeriodTotalsTest, BucketsAreSelectedByMarkerDate) {
    const Date now = at(2026, 3, 11, 12);  // a Wednesday
    UsageBucketMap today;
    auto add = [&](const QString& key, Date marker, std::uint64_t r) {
        UsageBucket b;
        b.markerDate = marker;
        b.receivedBytes = r;
        b.sentBytes = 1;
        b.windowKey = key;
        today[key] = b;
    };
    add("a", at(2026, 3, 11, 1), 10);                                      // today
    add("b", at(2026, 3, 10, 23), 20);                                     // yesterday, this week
    add("c", at(2026, 3, 1, 8), 40);                                       // this month, two weeks back
    add("d", at(2026, 2, 20, 8), 80);                                      // last month, last 30 days
    const ZemboCustomRange range{at(2026, 3, 10, 23), at(2026, 3, 1, 8)};  // reversed; ends included
    const auto bytes = makeUsageBytesByPeriod(today, now, range, kCal);
    ASSERT_EQ(bytes.size(), 10u);
    EXPECT_EQ(bytes.at(UsagePeriod::today), 11u);
    EXPECT_EQ(bytes.at(UsagePeriod::yesterday), 21u);
    EXPECT_EQ(bytes.at(UsagePeriod::thisWeek), 32u);
    EXPECT_EQ(bytes.at(UsagePeriod::lastWeek), 0u);
    EXPECT_EQ(bytes.at(UsagePeriod::thisMonth), 73u);
    EXPECT_EQ(bytes.at(UsagePeriod::lastMonth), 81u);
    EXPECT_EQ(bytes.at(UsagePeriod::last30Days), 154u);
    EXPECT_EQ(bytes.at(UsagePeriod::custom), 62u);
    EXPECT_FALSE(bytes.count(UsagePeriod::session));

    // Even an empty map yields all ten periods, each at zero.
    const auto empty = makeUsageBytesByPeriod({}, now, range, kCal);
    EXPECT_EQ(empty.size(), 10u);
    for (const auto& [p, v] : empty) EXPECT_EQ(v, 0u);

    // Only a, b and c fall in March, and c, the one with the earliest marker, comes first.
    const auto sorted = periodBuckets(UsagePeriod::thisMonth, today, now, kCal);
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_EQ(sorted.front()->receivedBytes, 40u);
}

TEST(PeriodTotalsTest, SampleLabels) {
    // last30Days groups the days back in fives and last90Days in fifteens. Thirty or ninety days
    // back, a future date, and the session and custom periods give no label. 25 days back is 6
    // March, so thisYear gives "Mar".
    const Date now = at(2026, 3, 31, 12);
    auto back = [&](int days) { return kCal.addingDays(now, -days); };
    // clang-format off
    const std::tuple<UsagePeriod, int, std::optional<QString>> cases[] = {
        {UsagePeriod::last30Days, 0, "1-5"},    {UsagePeriod::last30Days, 4, "1-5"},
        {UsagePeriod::last30Days, 5, "6-10"},   {UsagePeriod::last30Days, 29, "26-30"},
        {UsagePeriod::last30Days, 30, std::nullopt}, {UsagePeriod::last90Days, 0, "0-15"},
        {UsagePeriod::last90Days, 14, "0-15"},  {UsagePeriod::last90Days, 15, "16-30"},
        {UsagePeriod::last90Days, 89, "76-90"}, {UsagePeriod::last90Days, 90, std::nullopt},
        {UsagePeriod::last90Days, -1, std::nullopt}, {UsagePeriod::thisYear, 25, "Mar"},
        {UsagePeriod::session, 0, std::nullopt}, {UsagePeriod::custom, 0, std::nullopt},
    };
    // clang-format on
    for (const auto& [period, days, label] : cases) {
        EXPECT_EQ(usageSampleLabel(period, back(days), now, kCal), label)
            << rawValue(period).toStdString() << " " << days;
    }
}

}  // namespace
}  // namespace zembo
