/*
 * Tests the texts used as keys for a day, a week and a month, and the checks for the last day of a
 * week or month. All of them are computed in a Berlin calendar whose first weekday is chosen per
 * case. Keys hold plain numbers with no zero padding. The week key uses a week-based year, so
 * dates around New Year can carry the neighbouring year.
 */
#include "notifications/notification_period_keys.h"

#include "time_zones.h"

#include <gtest/gtest.h>

namespace zembo {
namespace {

using testing::kBerlin;

TEST(NotificationPeriodKeys, DayWeekAndMonthKeysHaveNoLeadingZeros) {
    struct Case {
        int year, month, day;
        int firstWeekday;
        const char* dayKey;
        const char* weekKey;
        const char* monthKey;
    };
    // 2021-01-02 is a Saturday. With Monday-first weeks it falls in week 53 of 2020; with
    // Sunday-first weeks it falls in week 1 of 2021. 2024-03-07 lies in week 10.
    const std::vector<Case> cases = {
        {2024, 3, 7, Calendar::kMonday, "2024-3-7", "2024-10", "2024-3"},
        {2025, 1, 1, Calendar::kMonday, "2025-1-1", "2025-1", "2025-1"},
        {2024, 12, 31, Calendar::kMonday, "2024-12-31", "2025-1", "2024-12"},  // ISO week-based year
        {2021, 1, 2, Calendar::kMonday, "2021-1-2", "2020-53", "2021-1"},
        {2021, 1, 2, Calendar::kSunday, "2021-1-2", "2021-1", "2021-1"},
    };
    for (const Case& c : cases) {
        // The first weekday is set per case because it changes both the week key and which day
        // ends a week.
        const Calendar calendar(kBerlin, c.firstWeekday);
        // Late in the evening, where UTC is already on the next day.
        const Date at = calendar.date(c.year, c.month, c.day, 23, 30);
        SCOPED_TRACE(c.dayKey);
        EXPECT_EQ(notificationDayKey(at, calendar), QString::fromLatin1(c.dayKey));
        EXPECT_EQ(notificationWeekKey(at, calendar), QString::fromLatin1(c.weekKey));
        EXPECT_EQ(notificationMonthKey(at, calendar), QString::fromLatin1(c.monthKey));
    }
}

TEST(NotificationPeriodKeys, LastDaysOfWeekAndMonth) {
    const Calendar monday(kBerlin, Calendar::kMonday);
    const Calendar sunday(kBerlin, Calendar::kSunday);
    // 2024-03-09 is a Saturday, 2024-03-10 a Sunday.
    EXPECT_TRUE(isLastDayOfWeek(monday.date(2024, 3, 10, 18), monday));
    EXPECT_FALSE(isLastDayOfWeek(monday.date(2024, 3, 9, 18), monday));
    EXPECT_TRUE(isLastDayOfWeek(sunday.date(2024, 3, 9, 18), sunday));
    EXPECT_FALSE(isLastDayOfWeek(sunday.date(2024, 3, 10, 18), sunday));

    // 2024 is a leap year, so February ends on the 29th; in 2023 it ends on the 28th.
    EXPECT_TRUE(isLastDayOfMonth(monday.date(2024, 2, 29, 18), monday));
    EXPECT_FALSE(isLastDayOfMonth(monday.date(2024, 2, 28, 18), monday));
    EXPECT_TRUE(isLastDayOfMonth(monday.date(2023, 2, 28, 18), monday));
    // An instant at 23:59 still belongs to the 31st in the calendar's own zone.
    EXPECT_TRUE(isLastDayOfMonth(monday.date(2024, 3, 31, 23, 59), monday));
}

}  // namespace
}  // namespace zembo
