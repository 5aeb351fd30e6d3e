#include "indexed_recording.h"
#include "platform/user_defaults.h"
#include "qt_printers.h"
#include "telemetry/model/calendar_windows.h"
#include "telemetry/series/telemetry_builder.h"
#include "telemetry/history/telemetry_recorder.h"
#include "telemetry/history/usage_history_index.h"

#include "telemetry/series/speed_series.h"
#include "telemetry/series/usage_series.h"
#include "time_zones.h"

#include <QLocale>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace zembo {
namespace {

using zembo::testing::kBerlin;

// A year and a half of irregular traffic on three networks, crossing both
// daylight-saving changes, read back through the day index and through a
// plain scan of every bucket: every series, total and breakdown must agree.
TEST(UsageHistoryIndexTest, IndexedBuildEqualsPlainScan) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    for (int firstWeekday : {Calendar::kMonday, Calendar::kSunday}) {
        const Calendar cal(kBerlin, firstWeekday);
        testing::RecordedHistory history;
        auto& [usage, perNetwork, speed, recent, index] = history;
        const QString networks[] = {"wifi|home", "ethernet|gateway:192.0.2.1", "hotspot|phone"};
        Date t = cal.date(2025, 9, 1, 0, 17);
        const Date end = cal.date(2027, 1, 20);
        std::uint64_t step = 0;
        index.usage.rebuild(UsageBucketMap{}, cal);
        index.networkUsage.rebuild(NetworkUsageBucketMap{}, cal);
        index.speed.rebuild(SpeedBucketMap{}, cal);
        while (t < end) {
            ++step;
            const QString& key = networks[step % 3];
            const std::uint64_t bytes = 1000 + (step * 7919) % 50'000;
            testing::recordIndexedTick(history, key, bytes, bytes / 3, static_cast<double>(step % 17),
                                       static_cast<double>(step % 5), t, cal);
            t = t + 3600.0 * (1 + step % 9) + 61;
        }
        // A bucket restored without a window key and one dated in the future.
        UsageBucket odd;
        odd.markerDate = cal.date(2026, 10, 25, 2, 30);
        odd.receivedBytes = 77;
        usage[UsagePeriod::today]["legacy"] = odd;
        index.usage.put("legacy", odd.markerDate, 77, 0, cal);
        // One that moves to another day, on both sides of a day read whole.
        UsageBucket moved = odd;
        moved.markerDate = cal.date(2026, 3, 30, 0, 10);
        usage[UsagePeriod::today]["moved"] = moved;
        index.usage.put("moved", cal.date(2026, 6, 14, 9), 500, 0, cal);
        index.usage.put("moved", moved.markerDate, 77, 0, cal);

        NetworkTotalMap totals;
        for (const QString& key : networks) {
            totals[key] = NetworkTotal{
                key, key == networks[0] ? "Wifi \u2022 Home" : key, "Local Network", key == networks[2], 1, 0};
        }
        UserDefaults defaults;
        testing::BuildInputs inputs;
        const TelemetryBuildInput input = inputs.over(history, totals, defaults);
        const TelemetryBuildInput plain = inputs.over(history, totals, defaults, false);

        const Date nows[] = {cal.date(2026, 3, 29, 12),     cal.date(2026, 3, 30, 0, 30),
                             cal.date(2026, 10, 25, 3, 10), cal.date(2026, 12, 31, 23, 59),
                             cal.date(2027, 1, 3, 9),       cal.date(2026, 6, 14, 23)};
        for (const Date now : nows) {
            const ZemboCustomRange ranges[] = {{now - 3600 * 30, now},
                                               {cal.date(2026, 3, 20, 5), cal.date(2026, 4, 2, 17)},
                                               {cal.date(2025, 10, 1, 13), cal.date(2026, 6, 3, 2)},
                                               {cal.date(2026, 12, 1, 8), cal.date(2025, 9, 15, 20)},
                                               {now, now}};
            for (const auto& range : ranges) {
                const PeriodSeries fast = buildPeriodSeries(input, range, now, cal);
                const PeriodSeries slow = buildPeriodSeries(plain, range, now, cal);
                const auto where = now.toQDateTime().toString(Qt::ISODate).toStdString() + " week from " +
                                   std::to_string(firstWeekday);
                EXPECT_EQ(fast.usageBytes, slow.usageBytes) << where;
                EXPECT_TRUE(fast.usageSamples == slow.usageSamples) << where;
                EXPECT_TRUE(fast.speedSamples == slow.speedSamples) << where;
                EXPECT_TRUE(fast.breakdown == slow.breakdown) << where;
                EXPECT_GT(fast.usageBytes.at(UsagePeriod::thisYear), 0u) << where;
            }
        }
    }
}

// One index serves build after build, as in the store; the series a build
// lends the next must follow every change of what they are made from.
TEST(UsageHistoryIndexTest, SeriesKeptBetweenBuildsFollowEveryChange) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Calendar cal(kBerlin);
    testing::RecordedHistory history;
    auto& [usage, perNetwork, speed, recent, index] = history;
    index.usage.rebuild(UsageBucketMap{}, cal);
    index.networkUsage.rebuild(NetworkUsageBucketMap{}, cal);
    index.speed.rebuild(SpeedBucketMap{}, cal);
    const auto recordAt = [&](Date t, double mbps) {
        recordSpeed(speed, mbps, mbps / 4, t, t, cal);
        const QString key = usageWindowKey(UsagePeriod::today, hourBlockLabel(t, cal), t, cal);
        const SpeedBucket& bucket = speed[SpeedPeriod::today][key];
        index.speed.put(key, bucket.markerDate.value_or(bucket.peakMarkerDate), cal);
    };
    recordAt(cal.date(2026, 5, 4, 9), 40);
    recordAt(cal.date(2026, 5, 10, 21), 12);

    NetworkTotalMap totals;
    UserDefaults defaults;
    testing::BuildInputs inputs;
    const TelemetryBuildInput input = inputs.over(history, totals, defaults);
    const TelemetryBuildInput plain = inputs.over(history, totals, defaults, false);

    Date now = cal.date(2026, 5, 11, 8);
    ZemboCustomRange range{cal.date(2026, 5, 3), cal.date(2026, 5, 11)};
    struct Step {
        const char* change;
        std::function<void()> apply;
    };
    // clang-format off
    const Step steps[] = {
        {"nothing", [] {}},
        {"a later time the same day", [&] { now = now + 3 * 3600; }},
        {"a new speed sample", [&] { recordAt(now - 60, 90); }},
        {"the next day", [&] { now = now + 24 * 3600; }},
        {"the custom range", [&] { range.start = cal.date(2026, 5, 10); }},
        {"the first day of the week", [&] { cal = cal.withFirstWeekday(Calendar::kSunday); }},
        {"a bucket under a bare label", [&] {
             // Read from older files: a slot's label as its key, and here a
             // marker ahead of the clock, in the last 30 days only from then on.
             SpeedBucketMap& days = speed[SpeedPeriod::last30Days];
             for (const QString& label : usageSlotLabels(UsagePeriod::last30Days, cal)) {
                 if (!days.count(speedWindowKey(SpeedPeriod::last30Days, label, now, cal))) {
                     days[label] = SpeedBucket{label, 7, 2, 1, 7, std::nullopt, now + 1800, now + 1800,
                                               now + 1800, std::nullopt};
                     break;
                 }
             }
             recordAt(now - 7200, 5);
         }},
        {"the time past a bare-label bucket's marker", [&] { now = now + 3600; }},
    };
    // clang-format on
    for (const Step& step : steps) {
        step.apply();
        const PeriodSeries kept = buildPeriodSeries(input, range, now, cal);
        EXPECT_TRUE(kept.speedSamples == buildPeriodSeries(plain, range, now, cal).speedSamples) << step.change;
        EXPECT_TRUE(kept.speedSamples == buildPeriodSeries(input, range, now, cal).speedSamples) << step.change;
    }
}

// The speed buckets' day keys: a bucket whose marker moves to another local
// day leaves its old day, and keys put one by one read back as a rebuild of
// the same buckets reads them.
TEST(UsageHistoryIndexTest, SpeedDayKeysFollowTheMarkersDay) {
    const Calendar cal(kBerlin);
    SpeedBucketMap buckets;
    BucketDayKeys index;
    index.rebuild(buckets, cal);
    const auto put = [&](const QString& key, Date marker, std::optional<Date> lateMarker = std::nullopt) {
        SpeedBucket& bucket = buckets[key];
        bucket.peakMarkerDate = marker;
        bucket.markerDate = lateMarker;
        index.put(key, lateMarker.value_or(marker), cal);
    };
    put("a", cal.date(2026, 3, 1, 23, 30));
    put("b", cal.date(2026, 3, 2, 0, 10));  // 23:10 UTC the day before: Berlin's day counts
    put("c", cal.date(2026, 3, 2, 12));
    put("d", cal.date(2026, 3, 3, 8));
    put("a", cal.date(2026, 3, 1, 23, 30), cal.date(2026, 3, 3, 0, 5));  // its marker moved two days on
    put("c", cal.date(2026, 3, 2, 13));                                  // stays in its day
    put("e", cal.date(2026, 3, 5, 6));

    BucketDayKeys rebuilt;
    rebuilt.rebuild(buckets, cal);
    const QDate first(2026, 3, 1);
    struct Case {
        int from;
        int to;
        std::vector<QString> keys;
    };
    // clang-format off
    const Case cases[] = {
        {0, 0, {}},
        {1, 1, {"b", "c"}},
        {2, 2, {"d", "a"}},
        {0, 2, {"b", "c", "d", "a"}},
        {3, 4, {"e"}},
        {5, 9, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        const QDate from = first.addDays(c.from);
        const QDate to = first.addDays(c.to);
        EXPECT_EQ(index.keysBetween(from, to), c.keys) << c.from << ".." << c.to;
        std::vector<QString> sortedPut = index.keysBetween(from, to);
        std::vector<QString> sortedRebuilt = rebuilt.keysBetween(from, to);
        std::sort(sortedPut.begin(), sortedPut.end());
        std::sort(sortedRebuilt.begin(), sortedRebuilt.end());
        EXPECT_EQ(sortedPut, sortedRebuilt) << c.from << ".." << c.to;
    }
    const std::uint64_t before = index.revision();
    put("c", cal.date(2026, 3, 2, 14));
    EXPECT_NE(index.revision(), before);
    EXPECT_NE(index.revision(), rebuilt.revision());
}

}  // namespace
}  // namespace zembo
