/*
 * Checks the calendar helpers on fixed Berlin-zone dates: reading the start-of-week setting,
 * weekday and slot labels, window keys for each period, whether a date falls inside each usage
 * period, and rounding of a speed ceiling. Every test uses the two calendars defined below, which
 * differ only in first weekday. Dates are built through the Monday calendar and then read through
 * either one, so any change in a result comes from the week start alone.
 */
#include "telemetry/model/calendar_windows.h"

#include "platform/user_defaults.h"
#include "time_zones.h"

#include <gtest/gtest.h>

namespace zembo {
namespace {

using testing::kBerlin;
const Calendar kMondayCal(kBerlin, Calendar::kMonday);
const Calendar kSundayCal(kBerlin, Calendar::kSunday);

// Builds a local Berlin time; the hour, minute and second default to midnight.
Date mondayAt(int y, int m, int d, int h = 0, int mi = 0, double s = 0) { return kMondayCal.date(y, m, d, h, mi, s); }

// Matching is exact and case-sensitive. Only the text "sunday" gives Sunday; an absent key,
// "Sunday", an empty string or "monday" all give Monday.
TEST(CalendarWindowsTest, WeekStartSettingIsExact) {
    struct Case {
        std::optional<QString> value;
        bool sunday;
    };
    for (const Case& c : {Case{std::nullopt, false}, Case{QString("sunday"), true}, Case{QString("Sunday"), false},
                          Case{QString(""), false}, Case{QString("monday"), false}}) {
        UserDefaults defaults;
        // The nullopt case leaves the key unset, which is a different case from storing an empty
        // string.
        if (c.value) defaults.setString("Zembo.settings.startOfWeek", *c.value);
        EXPECT_EQ(weekStartsOnSunday(defaults), c.sunday);
    }
}

// A weekday label comes from the date alone, whatever the week start. Only the ordered list of
// labels begins at the calendar's first weekday.
TEST(CalendarWindowsTest, WeekdayLabelIsTheDatesOwnDay) {
    const Date sunday = mondayAt(2026, 3, 8, 12);
    const Date wednesday = mondayAt(2026, 3, 11, 12);
    for (const Calendar* cal : {&kMondayCal, &kSundayCal}) {
        EXPECT_EQ(weekdayLabel(sunday, *cal), "Sun");
        EXPECT_EQ(weekdayLabel(wednesday, *cal), "Wed");
    }
    EXPECT_EQ(weekOrderedWeekdayLabels(kSundayCal).front(), "Sun");
    EXPECT_EQ(weekOrderedWeekdayLabels(kMondayCal).front(), "Mon");
}

// Day-range labels cover five days each, and 31 December still reads "26-30", so day 31 joins the
// last block. The hour and week-of-month labels are pinned case by case.
TEST(CalendarWindowsTest, SlotLabels) {
    struct Case {
        Date date;
        QString hour, weekOfMonth, dayRange, month;
    };
    const Case cases[] = {
        {mondayAt(2026, 3, 7, 0, 0), "00", "W1", "6-10", "Mar"},
        {mondayAt(2026, 3, 1, 1, 59), "00", "W1", "1-5", "Mar"},
        {mondayAt(2026, 3, 8, 21, 59, 59), "20", "W2", "6-10", "Mar"},
        {mondayAt(2026, 3, 21, 22, 0), "23", "W3", "21-25", "Mar"},
        {mondayAt(2026, 3, 22, 23, 0), "23", "W4", "21-25", "Mar"},
        {mondayAt(2026, 1, 25, 23, 59), "23", "W4", "21-25", "Jan"},
        {mondayAt(2026, 12, 26, 14, 0), "14", "W4", "26-30", "Dec"},
        {mondayAt(2026, 12, 31, 3, 0), "02", "W4", "26-30", "Dec"},
    };
    for (const auto& c : cases) {
        const auto where = c.date.toQDateTime().toString(Qt::ISODate).toStdString();
        EXPECT_EQ(hourBlockLabel(c.date, kMondayCal), c.hour) << where;
        EXPECT_EQ(weekOfMonthLabel(c.date, kMondayCal), c.weekOfMonth) << where;
        EXPECT_EQ(dayOfMonthRangeLabel(c.date, kMondayCal), c.dayRange) << where;
        EXPECT_EQ(monthLabel(c.date, kMondayCal), c.month) << where;
    }
    const Date now = mondayAt(2026, 6, 30, 12);
    // Days-ago labels come in 15-day blocks: 14 days back is still "0-15" and 15 is "16-30". A
    // boundary is checked at 74 and 75, and 200 days back stays in "76-90", so older dates fall
    // into the last block.
    const std::pair<int, const char*> daysAgo[] = {{0, "0-15"},   {14, "0-15"},  {15, "16-30"},
                                                   {74, "61-75"}, {75, "76-90"}, {200, "76-90"}};
    for (const auto& [days, label] : daysAgo) {
        EXPECT_EQ(daysAgoRangeLabel(kMondayCal.addingDays(now, -days), now, kMondayCal), label) << days;
    }
}

// A key joins a period prefix, unpadded date parts such as 2026-3-7, and the slot label. A session
// key ignores both label and date, and a custom key keeps only the label. A week key carries a
// year-and-week part instead of a day.
TEST(CalendarWindowsTest, WindowKeys) {
    const Date march7 = mondayAt(2026, 3, 7, 14, 30);
    EXPECT_EQ(usageWindowKey(UsagePeriod::today, "14", march7, kMondayCal), "day:2026-3-7:14");
    EXPECT_EQ(usageWindowKey(UsagePeriod::last30Days, "6-10", march7, kMondayCal), "month-block:2026-3:6-10");
    EXPECT_EQ(usageWindowKey(UsagePeriod::thisYear, "Mar", march7, kMondayCal), "year:2026:Mar");
    EXPECT_EQ(usageWindowKey(UsagePeriod::last90Days, "0-15", march7, kMondayCal), "rolling-90:2026-3-7:0-15");
    EXPECT_EQ(usageWindowKey(UsagePeriod::thisMonth, "W1", march7, kMondayCal), "month:2026-3:W1");
    EXPECT_EQ(usageWindowKey(UsagePeriod::thirtyMinutes, "x", march7, kMondayCal), "30m:2026-3-7:x");
    EXPECT_EQ(usageWindowKey(UsagePeriod::hour, "x", march7, kMondayCal), "hour:2026-3-7:x");
    EXPECT_EQ(usageWindowKey(UsagePeriod::session, "14", march7, kMondayCal), "session");
    EXPECT_EQ(usageWindowKey(UsagePeriod::custom, "14:00", march7, kMondayCal), "custom:14:00");
    EXPECT_EQ(usageWindowKey(UsagePeriod::thisWeek, "Sat", march7, kMondayCal), "week:2026-10:Sat");
    // Shared periods give the same key through both enumerations.
    for (auto p : kAllSpeedPeriods) {
        // Each speed period maps to a usage period that gives the identical key. This is checked
        // under the Sunday calendar.
        EXPECT_EQ(speedWindowKey(p, "L", march7, kSundayCal), usageWindowKey(usagePeriod(p), "L", march7, kSundayCal));
    }
    // Midnight changes the day key.
    EXPECT_NE(usageWindowKey(UsagePeriod::today, "23", mondayAt(2026, 3, 7, 23, 59), kMondayCal),
              usageWindowKey(UsagePeriod::today, "23", mondayAt(2026, 3, 8, 0, 0), kMondayCal));
    // Week keys follow the week start.
    const Date sun8 = mondayAt(2026, 3, 8, 12), mon2 = mondayAt(2026, 3, 2, 12), mon9 = mondayAt(2026, 3, 9, 12);
    // Sunday 8 March joins the week of Monday 2 March when weeks start on Monday. When they start
    // on Sunday, it moves to the week of Monday 9 March.
    EXPECT_EQ(notificationWeekKey(sun8, kMondayCal), notificationWeekKey(mon2, kMondayCal));
    EXPECT_EQ(notificationWeekKey(sun8, kSundayCal), notificationWeekKey(mon9, kSundayCal));
    EXPECT_NE(notificationWeekKey(sun8, kSundayCal), notificationWeekKey(mon2, kSundayCal));
}

// t is noon on Tuesday 31 March. last30Days runs from 00:00 on 2 March to t, and t+1 is already
// outside. thirtyMinutes and hour count exact seconds back, with the edge included, and t+600
// still counts for thirtyMinutes. last90Days begins on 1 January, because 31+28+31 gives 90 days.
// custom never contains a date, while session contains any date.
TEST(CalendarWindowsTest, UsageWindowTests) {
    const Date t = mondayAt(2026, 3, 31, 12);
    struct Case {
        UsagePeriod period;
        Date d;
        bool inside;
    };
    // clang-format off
    const Case cases[] = {
        {UsagePeriod::last30Days, mondayAt(2026, 3, 2, 0, 0), true},
        {UsagePeriod::last30Days, mondayAt(2026, 3, 1, 23, 59, 59), false},
        {UsagePeriod::last30Days, t + 1, false},
        {UsagePeriod::last30Days, t, true},
        {UsagePeriod::thirtyMinutes, t + 600, true},
        {UsagePeriod::thirtyMinutes, t - 1800, true},
        {UsagePeriod::thirtyMinutes, t - 1800.5, false},
        {UsagePeriod::hour, t - 3600, true},
        {UsagePeriod::hour, t - 3601, false},
        {UsagePeriod::lastMonth, mondayAt(2026, 2, 1, 0, 0), true},
        {UsagePeriod::lastMonth, mondayAt(2026, 2, 28, 23, 0), true},
        {UsagePeriod::lastMonth, mondayAt(2026, 3, 1, 0, 0), false},
        {UsagePeriod::thisMonth, mondayAt(2026, 3, 1, 0, 0), true},
        {UsagePeriod::yesterday, mondayAt(2026, 3, 30, 23, 59), true},
        {UsagePeriod::yesterday, mondayAt(2026, 3, 31, 0, 0), false},
        {UsagePeriod::today, mondayAt(2026, 3, 31, 0, 0), true},
        {UsagePeriod::custom, t, false},
        {UsagePeriod::session, mondayAt(2001, 1, 1), true},
        {UsagePeriod::thisYear, mondayAt(2026, 1, 1), true},
        {UsagePeriod::thisYear, mondayAt(2025, 12, 31, 23, 59), false},
        {UsagePeriod::last90Days, mondayAt(2026, 1, 1, 0, 0), true},   // 90th day back
        {UsagePeriod::last90Days, mondayAt(2025, 12, 31, 23, 0), false},
        {UsagePeriod::thisWeek, mondayAt(2026, 3, 30, 0, 0), true},   // Monday of t's week
        {UsagePeriod::thisWeek, mondayAt(2026, 3, 29, 23, 0), false},
        {UsagePeriod::lastWeek, mondayAt(2026, 3, 29, 23, 0), true},
        {UsagePeriod::lastWeek, mondayAt(2026, 3, 23, 0, 0), true},
        {UsagePeriod::lastWeek, mondayAt(2026, 3, 22, 23, 0), false},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(isDateInUsagePeriod(c.d, c.period, t, kMondayCal), c.inside)
            << rawValue(c.period).toStdString() << " " << c.d.toQDateTime().toString(Qt::ISODate).toStdString();
    }
    // Across New Year: 31 December and 1 January share a week.
    const Date newYear = mondayAt(2027, 1, 1, 10);
    // Thursday 31 December and Friday 1 January share a week under either start, so thisWeek is
    // not cut at the change of year.
    EXPECT_TRUE(isDateInUsagePeriod(mondayAt(2026, 12, 31, 10), UsagePeriod::thisWeek, newYear, kMondayCal));
    EXPECT_TRUE(isDateInUsagePeriod(mondayAt(2026, 12, 31, 10), UsagePeriod::thisWeek, newYear, kSundayCal));
    // Sunday belongs to this week only when weeks start on Sunday.
    const Date tuesday = mondayAt(2026, 3, 10, 12), sunday = mondayAt(2026, 3, 8, 12);
    EXPECT_FALSE(isDateInUsagePeriod(sunday, UsagePeriod::thisWeek, tuesday, kMondayCal));
    EXPECT_TRUE(isDateInUsagePeriod(sunday, UsagePeriod::thisWeek, tuesday, kSundayCal));
}

// Zero and negative speeds give the floor of 1.5, and 1.5 and 5000 are kept as they are. Other
// values round up: 1.51 gives 3, 26.25 gives 40 and 5000.1 gives 6000.
TEST(CalendarWindowsTest, NiceSpeedCeiling) {
    const std::pair<double, double> cases[] = {{0, 1.5},     {1.5, 1.5},     {1.51, 3},    {12.5, 15}, {26.25, 40},
                                               {5000, 5000}, {5000.1, 6000}, {7500, 8000}, {-3, 1.5}};
    for (const auto& [in, out] : cases) {
        EXPECT_DOUBLE_EQ(niceSpeedCeiling(in), out) << in;
    }
}

}  // namespace
}  // namespace zembo
