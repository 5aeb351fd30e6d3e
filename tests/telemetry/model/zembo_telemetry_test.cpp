/*
 * Checks the placeholder telemetry shown before any real reading and the custom date range it
 * carries. makePlaceholder takes a clock and a calendar. The tests fix a fake clock at a local
 * time in a named zone so that the default seven-day range is predictable. defaultRange starts at
 * the local start of the day six days before today and ends at the clock's now, also across
 * daylight-saving changes. ZemboCustomRange::at turns a range that ends now into a fixed one
 * reaching to the end of the current minute.
 */
#include "telemetry/model/zembo_telemetry.h"

#include "fake_clock.h"
#include "time_zones.h"

#include <gtest/gtest.h>

namespace zembo {
namespace {

using testing::FakeClock;

using zembo::testing::kBerlin;

TEST(ZemboTelemetryTest, PlaceholderHoldsTheStartingValues) {
    const Calendar calendar(kBerlin);
    FakeClock clock(calendar.date(2025, 3, 16, 15, 30));  // a Sunday
    const ZemboTelemetry t = ZemboTelemetry::makePlaceholder(clock, calendar);

    EXPECT_EQ(t.selectedPeriod, UsagePeriod::session);
    // The placeholder network is purple with zero usage, and the single entry in networks equals
    // currentNetwork.
    const NetworkUsage expectedNetwork{"Detecting network", "Local Network", 0.0, palettePurple(), false, false, true};
    EXPECT_EQ(t.currentNetwork, expectedNetwork);
    ASSERT_EQ(t.networks.size(), 1u);
    EXPECT_EQ(t.networks.front(), t.currentNetwork);
    EXPECT_TRUE(t.dailyUsage.empty());
    EXPECT_EQ(t.planCapGB, 50.0);
    EXPECT_EQ(t.resetDay, 1);
    EXPECT_EQ(t.estimatedMaxDownloadMbps, 1.5);
    // Every usage, speed and session counter starts at exactly zero.
    for (double zero : {t.monthlyUsedGB, t.todayUsedGB, t.downloadMbps, t.uploadMbps, t.sessionDuration,
                        t.sessionUsedGB, t.lastThirtyMinutesUsedGB, t.lastHourUsedGB}) {
        EXPECT_EQ(zero, 0.0);
    }
    EXPECT_TRUE(t.sessionUsageTrendValues.empty());
    EXPECT_TRUE(t.usageTrendValues.empty());
    EXPECT_TRUE(t.speedSamplesByPeriod.empty());
    EXPECT_TRUE(t.usageSamplesByPeriod.empty());
    EXPECT_TRUE(t.usageBytesByPeriod.empty());
    EXPECT_TRUE(t.usageTransferBytesByPeriod.empty());
    EXPECT_TRUE(t.breakdownNetworksByPeriod.empty());

    EXPECT_EQ(t.providerDetails.displayName, "Local Network");
    EXPECT_EQ(t.providerDetails.fullName, "Provider lookup pending");
    EXPECT_EQ(t.providerDetails.publicIP, "Looking up");
    EXPECT_FALSE(t.providerDetails.countryCode.has_value());

    // The last seven calendar days: from Monday 00:00 to now.
    EXPECT_EQ(t.customRange.start, calendar.date(2025, 3, 10));
    // The end is the clock's instant as it stands, not rounded to a minute or a day.
    EXPECT_EQ(t.customRange.end, clock.now());
}

// Today is the seventh day, so the first day is six calendar days back: 30 March gives 24 March.
// The start is compared with calendar.startOfDay rather than a fixed 00:00, because on a day with
// no midnight the day starts at its first valid local time.
TEST(ZemboTelemetryTest, DefaultRangeStartsAtAMidnightAcrossADaylightSavingChange) {
    struct Case {
        QTimeZone zone;
        QDate today;
        QDate firstDay;
    };
    const Case cases[] = {
        {kBerlin, QDate(2025, 3, 30), QDate(2025, 3, 24)},  // spring forward today
        {kBerlin, QDate(2025, 4, 2), QDate(2025, 3, 27)},   // 23-hour day inside the week
        {kBerlin, QDate(2025, 10, 28), QDate(2025, 10, 22)},
        {QTimeZone("America/Sao_Paulo"), QDate(2018, 11, 10), QDate(2018, 11, 4)},  // Nov 4 had no midnight
    };
    for (const auto& c : cases) {
        const Calendar calendar(c.zone);
        // The clock reads 01:15 local time, early enough that an hour lost or gained would move a
        // naive "now minus days" into the wrong date.
        FakeClock clock(calendar.instant(c.today, QTime(1, 15)));
        const ZemboCustomRange range = ZemboCustomRange::defaultRange(clock, calendar);
        EXPECT_EQ(range.start, calendar.startOfDay(c.firstDay)) << c.today.toString().toStdString();
        // Mapping the start back to a local date must give the first day, not the evening before
        // it.
        EXPECT_EQ(calendar.localDate(range.start), c.firstDay) << c.today.toString().toStdString();
        EXPECT_EQ(range.end, clock.now());
        EXPECT_TRUE(range.endsNow);
    }
}

// A range that ends now reaches to the end of the current minute, never
// to before its chosen end; a fixed range stays as chosen.
TEST(ZemboCustomRangeTest, ARangeThatEndsNowRunsOnToTheCurrentMinute) {
    // The end of the minute is the next multiple of 60 seconds after chosen: 1,000,000,080 =
    // 16,666,668 × 60.
    const Date chosen(1'000'000'030.0);  // half a minute into a minute
    const Date minuteEnd(1'000'000'080.0);
    const Date start = chosen - 86'400.0;
    struct Case {
        const char* what;
        ZemboCustomRange range;
        Date now;
        Date upper;
    };
    const Case cases[] = {
        {"fixed", {start, chosen}, chosen + 3600.0, chosen},
        {"ends now, asked at once", {start, chosen, true}, chosen, minuteEnd},
        {"ends now, an hour on", {start, chosen, true}, chosen + 3600.0, minuteEnd + 3600.0},
        {"ends now, ends given the other way round", {chosen, start, true}, chosen + 3600.0, minuteEnd + 3600.0},
        {"ends now, the clock set back", {start, chosen, true}, chosen - 3600.0, chosen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // at() returns a fixed copy with endsNow cleared, so later calls no longer follow the
        // clock.
        const ZemboCustomRange atNow = c.range.at(c.now);
        // The lower bound is the earlier end even when the ends are given in reverse order.
        EXPECT_EQ(atNow.lowerBound(), start);
        // The fixed range keeps chosen whatever the time. A range that ends now rounds now up to
        // its minute end, as in 1,000,000,030 → 1,000,000,080. With the clock set back before
        // chosen, the chosen end stays.
        EXPECT_EQ(atNow.upperBound(), c.upper);
        EXPECT_FALSE(atNow.endsNow);
    }
}

TEST(ZemboTelemetryTest, PlaceholderDetectsTheNetworkOverTheLastSevenDays) {
    const testing::FakeClock clock(Date::fromUnixSeconds(1'800'000'000));
    const Calendar calendar(QTimeZone("Europe/Berlin"));
    const ZemboTelemetry placeholder = ZemboTelemetry::makePlaceholder(clock, calendar);
    ASSERT_EQ(placeholder.networks.size(), 1u);
    EXPECT_EQ(placeholder.currentNetwork.name, "Detecting network");
    // The placeholder's range equals a fresh defaultRange on the same clock and calendar, so the
    // two stay in step.
    EXPECT_EQ(placeholder.customRange, ZemboCustomRange::defaultRange(clock, calendar));
}

}  // namespace
}  // namespace zembo
