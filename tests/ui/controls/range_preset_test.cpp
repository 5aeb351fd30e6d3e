/*
 * Checks presetRange against fixed Berlin dates, for one calendar whose week starts on Monday and
 * one that starts on Sunday. The dates include a mid-month weekday, New Year's Day and the two
 * daylight-saving days. Expected ranges start at a local midnight. Running periods end at "now",
 * and finished ones end at 23:59:59 of their last day. A last test pins the order of
 * kAllRangePresets together with each preset's title and raw value.
 */
#include "ui/controls/range_preset.h"

#include "time_zones.h"

#include <gtest/gtest.h>

namespace zembo {
namespace {

// Berlin has daylight saving: 30 March 2025 has 23 hours, 26 October 2025 has 25.
using testing::berlinCalendar;

// Formats the Date as the calendar's local wall time to the second, so expectations read as Berlin
// clock strings whatever the UTC offset.
QString local(const Calendar& calendar, Date date) {
    return calendar.localDateTime(date).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// One row per preset. A null Sunday field reuses the Monday string, so only rows whose result
// depends on the first weekday spell out both.
struct Expected {
    RangePreset preset;
    const char* mondayStart;
    const char* mondayEnd;
    const char* sundayStart;  // nullptr: as with Monday
    const char* sundayEnd;
};

// Both calendars are rebuilt for each row, and the trace carries the preset's raw value so a
// failure names its row.
void expectPresets(Date now, std::initializer_list<Expected> table) {
    for (const Expected& e : table) {
        SCOPED_TRACE(qPrintable(rawValue(e.preset)));
        const Calendar monday = berlinCalendar(Calendar::kMonday);
        const Calendar sunday = berlinCalendar(Calendar::kSunday);
        const ZemboCustomRange m = presetRange(now, e.preset, monday);
        EXPECT_EQ(local(monday, m.start), QString::fromLatin1(e.mondayStart));
        EXPECT_EQ(local(monday, m.end), QString::fromLatin1(e.mondayEnd));
        const ZemboCustomRange s = presetRange(now, e.preset, sunday);
        EXPECT_EQ(local(sunday, s.start), QString::fromLatin1(e.sundayStart ? e.sundayStart : e.mondayStart));
        EXPECT_EQ(local(sunday, s.end), QString::fromLatin1(e.sundayEnd ? e.sundayEnd : e.mondayEnd));
    }
}

TEST(RangePresets, OnAWednesdayInMarch) {
    // Wednesday 12 March 2025, 15:30. The Sunday-start week begins on 9 March. last30Days goes 29
    // days back, to 11 February, so it covers 30 calendar days including today. last90Days goes 89
    // days back: 11 days to 1 March, 39 to 1 February, 70 to 1 January, then 19 more to 13
    // December 2024.
    const Date now = berlinCalendar(Calendar::kMonday).date(2025, 3, 12, 15, 30);
    expectPresets(
        now, {
                 {RangePreset::today, "2025-03-12 00:00:00", "2025-03-12 15:30:00", nullptr, nullptr},
                 {RangePreset::yesterday, "2025-03-11 00:00:00", "2025-03-11 23:59:59", nullptr, nullptr},
                 {RangePreset::thisWeek, "2025-03-10 00:00:00", "2025-03-12 15:30:00", "2025-03-09 00:00:00", nullptr},
                 {RangePreset::lastWeek, "2025-03-03 00:00:00", "2025-03-09 23:59:59", "2025-03-02 00:00:00",
                  "2025-03-08 23:59:59"},
                 {RangePreset::thisMonth, "2025-03-01 00:00:00", "2025-03-12 15:30:00", nullptr, nullptr},
                 {RangePreset::lastMonth, "2025-02-01 00:00:00", "2025-02-28 23:59:59", nullptr, nullptr},
                 {RangePreset::last30Days, "2025-02-11 00:00:00", "2025-03-12 15:30:00", nullptr, nullptr},
                 {RangePreset::last90Days, "2024-12-13 00:00:00", "2025-03-12 15:30:00", nullptr, nullptr},
                 {RangePreset::thisYear, "2025-01-01 00:00:00", "2025-03-12 15:30:00", nullptr, nullptr},
             });
}

TEST(RangePresets, OnNewYearsDayTheWeekStartsInThePreviousYear) {
    // 1 January 2025 is a Wednesday, so both week starts and last week's whole range fall in 2024,
    // while thisYear and thisMonth start at this very midnight.
    const Date now = berlinCalendar(Calendar::kMonday).date(2025, 1, 1, 9, 0);
    expectPresets(
        now, {
                 {RangePreset::thisWeek, "2024-12-30 00:00:00", "2025-01-01 09:00:00", "2024-12-29 00:00:00", nullptr},
                 {RangePreset::lastWeek, "2024-12-23 00:00:00", "2024-12-29 23:59:59", "2024-12-22 00:00:00",
                  "2024-12-28 23:59:59"},
                 {RangePreset::thisYear, "2025-01-01 00:00:00", "2025-01-01 09:00:00", nullptr, nullptr},
                 {RangePreset::lastMonth, "2024-12-01 00:00:00", "2024-12-31 23:59:59", nullptr, nullptr},
                 {RangePreset::thisMonth, "2025-01-01 00:00:00", "2025-01-01 09:00:00", nullptr, nullptr},
             });
}

TEST(RangePresets, AtMidnightAndAcrossDaylightSavingDaysStayWhole) {
    const Calendar calendar = berlinCalendar(Calendar::kMonday);
    // Exactly midnight: Today is empty.
    const Date midnight = calendar.date(2025, 4, 1);
    // At exactly midnight "now" equals the day's start, so Today has zero length rather than a
    // whole day.
    const ZemboCustomRange today = presetRange(midnight, RangePreset::today, calendar);
    EXPECT_EQ(today.start, today.end);

    // The day after the clocks sprang forward: Yesterday is 23 hours long,
    // and 30 Days still starts at a midnight.
    const Date afterSpring = calendar.date(2025, 3, 31, 10, 0);
    const ZemboCustomRange yesterday = presetRange(afterSpring, RangePreset::yesterday, calendar);
    EXPECT_EQ(local(calendar, yesterday.start), QStringLiteral("2025-03-30 00:00:00"));
    // 30 March has 23 hours, and the end at 23:59:59 takes off one more second: 82799 seconds.
    EXPECT_DOUBLE_EQ(yesterday.end - yesterday.start, 23 * 3600.0 - 1.0);
    // From 31 March, 29 days back is 2 March. The range crosses the spring change yet still starts
    // at a midnight.
    EXPECT_EQ(local(calendar, presetRange(afterSpring, RangePreset::last30Days, calendar).start),
              QStringLiteral("2025-03-02 00:00:00"));
    // After the clocks fell back: 25 hours.
    const Date afterFall = calendar.date(2025, 10, 27, 10, 0);
    const ZemboCustomRange longDay = presetRange(afterFall, RangePreset::yesterday, calendar);
    EXPECT_DOUBLE_EQ(longDay.end - longDay.start, 25 * 3600.0 - 1.0);
    // From 27 October, 89 days back is 30 July: 26 days to 1 October, 56 to 1 September, 87 to 1
    // August, then 2 more. The range crosses the autumn change.
    EXPECT_EQ(local(calendar, presetRange(afterFall, RangePreset::last90Days, calendar).start),
              QStringLiteral("2025-07-30 00:00:00"));
}

TEST(RangePresets, TitlesAndRawValuesInOrder) {
    QStringList titles;
    QStringList raws;
    // Titles are the display strings and raw values are camelCase identifiers. Both must follow
    // the order of kAllRangePresets.
    for (const RangePreset preset : kAllRangePresets) {
        titles << title(preset);
        raws << rawValue(preset);
    }
    EXPECT_EQ(titles, (QStringList{"Today", "Yesterday", "This week", "Last week", "This month", "Last month",
                                   "30 Days", "90 Days", "This year"}));
    EXPECT_EQ(raws, (QStringList{"today", "yesterday", "thisWeek", "lastWeek", "thisMonth", "lastMonth", "last30Days",
                                 "last90Days", "thisYear"}));
}

}  // namespace
}  // namespace zembo
