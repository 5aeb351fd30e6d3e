/*
 * Checks the series functions one at a time against fixed inputs on a Berlin calendar with
 * Monday-first weeks: how custom ranges are binned, local date and clock-time text compared with
 * Qt's own formatting, per-period usage and speed samples built from recorded buckets, the
 * breakdown's remainder entry, the telemetry value's panel queries and the refresh of the week's
 * daily rows. Tests on the SeriesLocale fixture set an en_US default locale so labels such as
 * "Wed" and "Mar 2" are fixed; the others do not.
 */
#include "platform/user_defaults.h"
#include "qt_printers.h"
#include "time_zones.h"
#include "telemetry/series/custom_range_bins.h"
#include "telemetry/series/speed_series.h"
#include "telemetry/series/telemetry_builder.h"
#include "telemetry/history/telemetry_recorder.h"
#include "telemetry/series/usage_breakdown.h"
#include "telemetry/series/usage_series.h"
#include "telemetry/model/zembo_telemetry.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace zembo {
namespace {

using testing::kBerlin;
// Shared calendar with weeks starting on Monday. at builds local wall-clock dates on it.
const Calendar kCal(kBerlin, Calendar::kMonday);
Date at(int y, int m, int d, int h = 0, int mi = 0, double s = 0) { return kCal.date(y, m, d, h, mi, s); }

struct SeriesLocale : ::testing::Test {
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
};

// Bin layout changes at length thresholds. Up to 48 hours gives twelve equal bins (4 hours each at
// 48 hours), then one bin per day, up to 120 days touched. After that come weeks up to 366 days,
// and beyond that twelve equal bins labelled by month.
TEST_F(SeriesLocale, CustomRangeBinsByLength) {
    struct Case {
        Date start, end;
        std::size_t bins;
        QString firstLabel;
    };
    const Date mon10 = at(2026, 3, 2, 10);
    // clang-format off
    const Case cases[] = {
        {mon10, mon10 + 172'800, 12, "10:00"},             // exactly 48 hours: twelve 4-hour bins
        {mon10, mon10 + 172'801, 3, "Mar 2"},              // a second longer: one bin per day
        {at(2026, 1, 1, 12), at(2026, 4, 30, 12), 120, "Jan 1"},  // 120 days touched
        {at(2026, 1, 1, 12), at(2026, 5, 1, 12), 18, "Jan 1"},    // 121 days: weeks
        {at(2025, 1, 1, 12), at(2026, 1, 1, 12), 53, "Jan 1"},    // 366 days
        {at(2025, 1, 1, 12), at(2026, 1, 2, 12), 12, "Jan"},      // 367 days: twelve equal bins
    };
    // clang-format on
    for (const auto& c : cases) {
        const auto bins = customRangeBins({c.start, c.end}, kCal);
        ASSERT_EQ(bins.size(), c.bins) << c.firstLabel.toStdString();
        EXPECT_EQ(bins.front().label, c.firstLabel);
        EXPECT_EQ(bins.front().key, "custom:0");
        EXPECT_EQ(bins.front().start, std::min(c.start, c.end));
        // The last bin ends a millisecond past the later end, so a sample exactly at the end still
        // falls in the last bin.
        EXPECT_EQ(bins.back().end, std::max(c.start, c.end) + 0.001);
        // Bins are contiguous: each starts where the one before ends.
        for (std::size_t i = 1; i < bins.size(); ++i) EXPECT_EQ(bins[i - 1].end, bins[i].start);
        // Ends in either order give the same bins.
        const auto swapped = customRangeBins({c.end, c.start}, kCal);
        ASSERT_EQ(swapped.size(), bins.size());
        EXPECT_EQ(swapped.back().end, bins.back().end);
    }
    // 10:00 Mar 2 to 18:00 Mar 4 is 56 hours, over 48, so the bins are days. Inner edges sit at
    // midnight, not at 10:00.
    const auto days = customRangeBins({mon10, at(2026, 3, 4, 18)}, kCal);
    ASSERT_EQ(days.size(), 3u);
    EXPECT_EQ(days[0].end, at(2026, 3, 3));
    EXPECT_EQ(days[2].start, at(2026, 3, 4));
    EXPECT_EQ(days[2].key, "custom:2");
    // Equal ends count as a minute: twelve 5-second bins, the last ending before it starts.
    const auto minute = customRangeBins({mon10, mon10}, kCal);
    ASSERT_EQ(minute.size(), 12u);
    EXPECT_EQ(minute[10].end, mon10 + 55);
    EXPECT_EQ(minute[11].start, mon10 + 55);
    EXPECT_EQ(minute[11].end, mon10 + 0.001);
    // A 10-second range, given end first, still reports 60 seconds.
    EXPECT_DOUBLE_EQ(ZemboCustomRange({mon10 + 10, mon10}).duration(), 60.0);
}

// Local dates are formatted from the wall time; the text must be what the
// zone's own date and time give, beside offset changes too, for every kind
// of field (a zone name among them).
TEST_F(SeriesLocale, LocalDateTextsAreThoseOfTheZonesOwnDateAndTime) {
    // The patterns cover 24-hour time, month names, milliseconds with AM/PM and weekday, a zone
    // abbreviation (t), and quoted literal text.
    const std::vector<QString> patterns = {QStringLiteral("HH:mm:ss"), QStringLiteral("MMM d"),
                                           QStringLiteral("yyyy-MM-dd h:mm:ss.zzz AP, dddd"), QStringLiteral("HH:mm t"),
                                           QStringLiteral("'at' H")};
    // Berlin shifts by an hour, Lord Howe by half an hour, and UTC has no transitions, so only the
    // fixed instant is checked there.
    for (const QTimeZone& zone : {kBerlin, QTimeZone("Australia/Lord_Howe"), QTimeZone::utc()}) {
        const Calendar calendar(zone);
        std::vector<Date> instants = {Date::fromUnixSeconds(1700000000.125)};
        for (const QTimeZone::OffsetData& change : zone.transitions(QDateTime(QDate(2024, 1, 1), QTime(), Qt::UTC),
                                                                    QDateTime(QDate(2025, 1, 1), QTime(), Qt::UTC))) {
            // Around each 2024 transition: a millisecond before, at it, 1799.5 s after (still
            // inside a half-hour shift) and an hour after.
            for (const double delta : {-0.001, 0.0, 1799.5, 3600.0}) {
                instants.push_back(Date::fromQDateTime(change.atUtc) + delta);
            }
        }
        for (const Date instant : instants) {
            for (const QString& pattern : patterns) {
                EXPECT_EQ(formatLocalDate(instant, pattern, calendar),
                          QLocale::system().toString(instant.toQDateTime().toTimeZone(zone), pattern))
                    << zone.id().toStdString() << " " << pattern.toStdString();
            }
        }
    }
}

// The marker times are written without the general formatter: they must be
// what it writes, in every locale's own digits; digits beyond the BMP are
// left to it.
TEST(ClockTimeText, MatchesTheLocalesFormatter) {
    // Midnight, single-digit fields with 999 ms, midday, and the day's last millisecond. No
    // milliseconds may appear, since the pattern has no z.
    const QTime times[] = {QTime(0, 0), QTime(9, 5, 7, 999), QTime(12, 34, 56), QTime(23, 59, 59, 999)};
    for (const char* name : {"C", "en_US", "de_DE", "ar_EG", "fa_IR", "bn_BD", "my_MM", "ccp_BD"}) {
        const QLocale locale(QString::fromLatin1(name));
        for (const QTime& time : times) {
            const std::optional<QString> text = clockTimeText(time, locale);
            // A zero digit longer than one UTF-16 unit is a surrogate pair; for such locales
            // clockTimeText must return no text at all.
            if (locale.zeroDigit().size() != 1) {
                EXPECT_FALSE(text) << name;
                continue;
            }
            ASSERT_TRUE(text) << name;
            EXPECT_EQ(*text, locale.toString(QDateTime(QDate(2026, 1, 2), time, Qt::UTC), QStringLiteral("HH:mm:ss")))
                << name << " " << time.toString().toStdString();
        }
    }
    // An invalid time also gives no text.
    EXPECT_FALSE(clockTimeText(QTime(), QLocale::c()));
}

TEST_F(SeriesLocale, UsageSeriesSlotsAndLabels) {
    const Date now = at(2026, 3, 11, 16, 0);  // Wednesday
    UsageBucketsByPeriod usage;
    NetworkUsageBucketsByPeriod perNetwork;
    RecentUsage recent;
    auto record = [&](std::uint64_t bytes, Date t) {
        // Every record puts the bytes on network A, with zero as the second count and both times
        // equal to t.
        recordUsage(usage, perNetwork, recent, bytes, 0, "A", t, t, kCal);
    };
    record(10'000'000, at(2026, 3, 11, 14, 5, 7));
    record(5'000'000, at(2026, 3, 11, 15, 50, 9));
    record(1'000, at(2026, 3, 10, 8, 10));  // yesterday
    record(2'000, at(2026, 2, 12, 9, 0));   // 27 days back
    // Built from today's buckets with a custom range from Mar 4 to now. It yields 13 periods, with
    // session present but empty.
    const auto series = makeUsageSamplesByPeriod(usage[UsagePeriod::today], {at(2026, 3, 4), now}, now, kCal);
    ASSERT_EQ(series.size(), 13u);
    EXPECT_TRUE(series.at(UsagePeriod::session).empty());
    const auto& today = series.at(UsagePeriod::today);
    // Today has twelve two-hour slots. Slot 7 starts at 14:00, so it holds both the 14:05 and
    // 15:50 records, 15,000,000 bytes in all, and its marker is the later time.
    ASSERT_EQ(today.size(), 12u);
    EXPECT_EQ(today[7].label, "14");
    EXPECT_EQ(today[7].receivedBytes, 15'000'000u);
    EXPECT_EQ(today[7].markerTime, QString("15:50:09"));
    EXPECT_FALSE(today[7].rangeLabel);
    // Yesterday's 08:10 record falls in slot 4, 08:00 to 10:00.
    EXPECT_EQ(series.at(UsagePeriod::yesterday)[4].receivedBytes, 1'000u);
    const auto& week = series.at(UsagePeriod::thisWeek);
    // With Monday-first weeks, index 2 is Wednesday, whose marker is its weekday name rather than
    // a time.
    EXPECT_EQ(week[2].label, "Wed");
    EXPECT_EQ(week[2].receivedBytes, 15'000'000u);
    EXPECT_EQ(week[2].markerTime, QString("Wed"));
    EXPECT_EQ(week[1].rangeLabel, QString("Tue usage"));
    EXPECT_EQ(series.at(UsagePeriod::lastWeek)[0].rangeLabel, QString("Last Mon usage"));
    EXPECT_EQ(series.at(UsagePeriod::lastMonth)[1].rangeLabel, QString("Last month W2"));
    const auto& days30 = series.at(UsagePeriod::last30Days);
    // Five-day slots counted back from today: index 5 covers days 26 to 30 back, so Feb 12, 27
    // days before Mar 11, lands there.
    EXPECT_EQ(days30[5].receivedBytes, 2'000u);  // 27 days back: "26-30"
    EXPECT_EQ(days30[5].rangeLabel, QString("Days 26-30"));

    // Empty samples for a seven-day custom range ending now. Week slots have no marker, while
    // custom bins use their label as the marker.
    const auto empty =
        makeEmptyUsageSamples(ZemboCustomRange{kCal.addingDays(kCal.startOfDay(now), -6), now}, now, kCal);
    ASSERT_EQ(empty.size(), 13u);
    for (const auto& s : empty.at(UsagePeriod::thisWeek)) EXPECT_FALSE(s.markerTime);
    for (const auto& s : empty.at(UsagePeriod::custom)) EXPECT_EQ(s.markerTime, s.label);
}

TEST_F(SeriesLocale, SpeedSamplesFromBucketsAndTheCustomMerge) {
    const Date now = at(2026, 3, 11, 12);
    SpeedBucketsByPeriod speed;
    SpeedBucket b;
    b.label = "08";
    b.downloadTotal = 100;
    b.uploadTotal = 20;
    b.count = 10;
    b.peakDownload = 25;
    b.peakMarkerDate = at(2026, 3, 11, 8, 31, 12);
    b.lowestDownload = 3;
    b.lowestMarkerDate = at(2026, 3, 11, 9, 2, 55);
    b.markerDate = at(2026, 3, 11, 9, 30);
    b.windowKey = "day:2026-3-11:08";
    speed[SpeedPeriod::today][*b.windowKey] = b;
    const ZemboCustomRange range{at(2026, 3, 11, 0), at(2026, 3, 11, 9, 30)};
    auto series = makeSpeedSamplesByPeriod(speed, range, now, kCal);
    EXPECT_EQ(series.size(), 10u);
    EXPECT_FALSE(series.count(SpeedPeriod::session));
    // Today's index 4 is the 08:00 slot. Averages are totals over the tick count, 100 / 10 = 10
    // down and 20 / 10 = 2 up. The marker shows the peak's 08:31:12, not markerDate's 09:30.
    const SpeedSample& s = series.at(SpeedPeriod::today)[4];
    EXPECT_DOUBLE_EQ(s.download, 10);
    EXPECT_DOUBLE_EQ(s.upload, 2);
    EXPECT_EQ(s.markerTime, QString("08:31:12"));
    EXPECT_EQ(s.peakMarkerTime, QString("08:31:12"));
    EXPECT_EQ(s.lowestMarkerTime, QString("09:02:55"));
    EXPECT_EQ(s.extremeSpeed, 25.0);
    EXPECT_EQ(s.lowestSpeed, 3.0);
    // The next day the same bucket shows up as yesterday's "08".
    series = makeSpeedSamplesByPeriod(speed, range, kCal.addingDays(now, 1), kCal);
    EXPECT_DOUBLE_EQ(series.at(SpeedPeriod::yesterday)[4].download, 10);
    // A day later, today's 08:00 slot is empty and carries no extreme.
    EXPECT_FALSE(series.at(SpeedPeriod::today)[4].extremeSpeed);

    // Two buckets in one custom bin: averages over all their ticks.
    SpeedBucket c = b;
    // c copies b but holds 2 over one tick, and b now holds 30 over three ticks at 09:20. The
    // range is 9.5 hours in twelve 47.5-minute bins, the last from 08:42:30, so both fall in it:
    // (30 + 2) / (3 + 1) = 8.
    c.downloadTotal = 2;
    c.count = 1;
    c.markerDate = at(2026, 3, 11, 9, 30);  // exactly the upper bound: last bin
    speed[SpeedPeriod::today]["day:2026-3-11:other"] = c;
    b.downloadTotal = 30;
    b.count = 3;
    b.markerDate = at(2026, 3, 11, 9, 20);
    speed[SpeedPeriod::today][*b.windowKey] = b;
    const auto custom = customRangeSpeedSamples(range, speed[SpeedPeriod::today], kCal);
    ASSERT_EQ(custom.size(), 12u);
    EXPECT_DOUBLE_EQ(custom.back().download, 8.0);
    EXPECT_EQ(custom.back().rangeLabel, custom.back().label + " avg");
    // The first bin has no buckets; its extreme is 0 rather than absent.
    EXPECT_EQ(custom.front().extremeSpeed, 0.0);
}

TEST(BreakdownTest, RemainderAndNaming) {
    NetworkTotalMap totals;
    totals["wifi|home"] = NetworkTotal{"wifi|home", "Wifi \u2022 Home", "Local Network", false, 5'000'000, 0};
    totals["wifi|local"] = NetworkTotal{"wifi|local", "Local Network", "Local Network", false, 9'000'000, 0};
    // Per the inline comments, the remainder is the total minus home's 1,000,000; the local
    // entry's 3,000 neither gets an entry nor reduces it. A remainder entry appears only above
    // 10,000 bytes, and values are in GB: 10,001 bytes gives 0.000010001.
    const NetworkPeriodUsage usage{{"wifi|home", 1'000'000}, {"wifi|local", 3'000}};
    struct Case {
        std::uint64_t total;
        std::optional<DefaultsValue> setting;
        std::size_t entries;
        QString remainderName;
    };
    // clang-format off
    const Case cases[] = {
        {1'010'000, std::nullopt, 1, ""},                              // remainder exactly 10,000
        {1'010'001, std::nullopt, 2, "Ethernet"},                      // 10,001
        {1'010'001, DefaultsValue(false), 2, "Unattributed usage"},
        {1'010'001, DefaultsValue(QString("no")), 2, "Ethernet"},      // not a boolean
        {500, std::nullopt, 1, ""},                                    // sums above the total
        {0, std::nullopt, 0, ""},
    };
    // clang-format on
    for (const auto& c : cases) {
        UserDefaults defaults;
        // A setting that is not a boolean, such as the string "no", names the remainder Ethernet,
        // as an absent one does; only false names it Unattributed usage.
        if (c.setting) defaults.set("Zembo.settings.treatUnknownWiredUsageAsEthernet", *c.setting);
        const auto entries = breakdownNetworks(c.total, usage, totals, defaults);
        ASSERT_EQ(entries.size(), c.entries) << c.total;
        if (c.entries == 2) {
            EXPECT_EQ(entries[1].name, c.remainderName);
            EXPECT_DOUBLE_EQ(entries[1].value, 0.000010001);
        }
        if (c.entries >= 1) {
            EXPECT_EQ(entries[0].name, "Wifi \u2022 Home");
            EXPECT_EQ(entries[0].symbol, "wifi");
            EXPECT_DOUBLE_EQ(entries[0].value, 0.001);
        }
    }
    // The identity key is the part before the 0x1F separator, trimmed. A key with no separator
    // stays whole, and a blank part trims to empty.
    EXPECT_EQ(identityKeyOfNetworkBucket(QString(" key ") + QChar(0x1F) + "day"), "key");
    EXPECT_EQ(identityKeyOfNetworkBucket(QString("plain")), "plain");
    EXPECT_EQ(identityKeyOfNetworkBucket(QString("  ") + QChar(0x1F) + "day"), "");
}

TEST(TelemetryQueriesTest, PanelQuestions) {
    ZemboTelemetry t = ZemboTelemetry::makePlaceholder(SystemClock(), Calendar());
    t.lastThirtyMinutesUsedGB = 0;
    // Zero half-hour usage gives no chart values, while 0.25 gives a two-point line rising from 0.
    EXPECT_TRUE(t.chartValues(UsagePeriod::thirtyMinutes).empty());
    t.lastThirtyMinutesUsedGB = 0.25;
    EXPECT_EQ(t.chartValues(UsagePeriod::thirtyMinutes), (std::vector<double>{0, 0.25}));
    t.sessionUsedGB = 1;
    EXPECT_FALSE(t.hasUsage(UsagePeriod::session));
    // Custom falls back to the samples when the totals lack it.
    t.usageBytesByPeriod.erase(UsagePeriod::custom);
    t.usageSamplesByPeriod[UsagePeriod::custom] = {UsageSample{"a", 1'000'000'000, 0, {}, {}},
                                                   UsageSample{"b", 0, 500'000'000, {}, {}}};
    // One sample has 1e9 in its first count and the other 0.5e9 in its second; the custom total
    // falls back to these samples, giving 1.5 GB.
    EXPECT_DOUBLE_EQ(t.usedGB(UsagePeriod::custom), 1.5);

    t.todayUsedGB = 2;
    // Thirty seconds into the day counts as one minute, so 2 GB gives 120 (2 × 60).
    EXPECT_DOUBLE_EQ(t.usageRate(UsagePeriod::today, at(2026, 3, 11, 0, 0, 30), kCal), 120.0);
    t.usageBytesByPeriod[UsagePeriod::lastMonth] = 28'000'000'000;
    // Last month is February 2026, 28 days, so 28 GB gives 1 per day.
    EXPECT_DOUBLE_EQ(t.usageRate(UsagePeriod::lastMonth, at(2026, 3, 11, 12), kCal), 1.0);
    EXPECT_DOUBLE_EQ(t.usageRate(UsagePeriod::session, at(2026, 3, 11), kCal), 1.0);  // first minute: / 1

    const std::pair<double, const char*> titles[] = {
        {172'800, "Per hour"}, {172'801, "Per day"}, {10'368'000, "Per day"}, {10'368'001, "Per month"}};
    for (const auto& [seconds, title] : titles) {
        t.customRange = {at(2026, 1, 1), at(2026, 1, 1) + seconds};
        EXPECT_EQ(t.usageRateTitle(UsagePeriod::custom, at(2026, 6, 1)), title) << seconds;
    }
    // A range that ends now is as long as it has run: a day when it was
    // chosen, three days later by the days.
    t.customRange = {at(2026, 1, 1), at(2026, 1, 2), true};
    t.usageBytesByPeriod[UsagePeriod::custom] = 6'000'000'000;
    EXPECT_EQ(t.usageRateTitle(UsagePeriod::custom, at(2026, 1, 2)), "Per hour");
    EXPECT_EQ(t.usageRateTitle(UsagePeriod::custom, at(2026, 1, 4)), "Per day");
    // 6 GB over the three days since Jan 1 gives 2 per day.
    EXPECT_DOUBLE_EQ(t.usageRate(UsagePeriod::custom, at(2026, 1, 4), kCal), 2.0);

    SpeedSample fast;
    fast.download = 10;
    fast.upload = 2;
    SpeedSample extremeOnly;
    extremeOnly.extremeSpeed = 5;
    t.speedSamplesByPeriod[SpeedPeriod::thisWeek] = {fast, extremeOnly, SpeedSample{}};
    EXPECT_NEAR(t.averageSpeedMbps(SpeedPeriod::thisWeek), 4.35, 1e-12);
    t.downloadMbps = 42;
    // For the hour, the live download speed is returned; for this week, the same weekly average as
    // above.
    EXPECT_DOUBLE_EQ(t.speedMbps(UsagePeriod::hour), 42);
    EXPECT_NEAR(t.speedMbps(UsagePeriod::thisWeek), 4.35, 1e-12);
}

// A tick brings the week's rows up to date in place: ids stay while each
// weekday keeps its place, and only today's row carries the value.
TEST_F(SeriesLocale, DailyRowsKeepTheirIdsUntilTheWeekOrderChanges) {
    // Seven rows, one per weekday, built on a Wednesday with 1.5.
    std::vector<DailyUsage> rows = makeDailyUsage(1.5, at(2026, 3, 4, 10), kCal);  // a Wednesday
    ASSERT_EQ(rows.size(), 7u);
    const std::vector<DailyUsage> first = rows;

    // The next day falls in the same Monday-first week, so ids and order stay. Only Thursday holds
    // the new 2.0, and Wednesday's 1.5 is cleared.
    refreshDailyUsage(rows, 2.0, at(2026, 3, 5, 9), kCal);  // the next day
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].id, first[i].id) << i;
        EXPECT_EQ(rows[i].day, first[i].day) << i;
        EXPECT_EQ(rows[i].gb, rows[i].day == "Thu" ? 2.0 : 0.0) << i;
    }

    const Calendar sundayFirst(kBerlin, Calendar::kSunday);
    // Switching to Sunday-first shifts every weekday one place, so each row gets a new, non-null
    // id.
    refreshDailyUsage(rows, 2.0, at(2026, 3, 5, 9), sundayFirst);
    EXPECT_EQ(rows.front().day, "Sun");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_FALSE(rows[i].id.isNull()) << i;
        EXPECT_NE(rows[i].id, first[i].id) << i;  // every weekday moved one place
    }
}

}  // namespace
}  // namespace zembo
