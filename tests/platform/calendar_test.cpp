#include "platform/calendar.h"

#include "platform/user_defaults.h"
#include "time_zones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace zembo {
namespace {

using zembo::testing::kBerlin;
const QTimeZone kTokyo("Asia/Tokyo");

struct WeekCase {
    QDate date;
    int firstWeekday;
    int expectedYear;
    int expectedWeek;
};

TEST(CalendarTest, WeekOfYearFollowsTheWeekStart) {
    // clang-format off
    const WeekCase cases[] = {
        // Monday start: ISO 8601.
        {QDate(2021, 1, 1), Calendar::kMonday, 2020, 53},   // Friday: belongs to 2020
        {QDate(2021, 1, 4), Calendar::kMonday, 2021, 1},
        {QDate(2024, 12, 30), Calendar::kMonday, 2025, 1},  // Monday of a week with 4 days in 2025
        {QDate(2026, 12, 14), Calendar::kMonday, 2026, 51},
        {QDate(2027, 1, 3), Calendar::kMonday, 2026, 53},   // Sunday
        // Sunday start: the week that holds January 1st is week 1.
        {QDate(2021, 1, 1), Calendar::kSunday, 2021, 1},
        {QDate(2020, 12, 27), Calendar::kSunday, 2021, 1},  // Sunday, same week as Jan 1st
        {QDate(2020, 12, 26), Calendar::kSunday, 2020, 52},
        {QDate(2021, 1, 3), Calendar::kSunday, 2021, 2},
        {QDate(2023, 1, 1), Calendar::kSunday, 2023, 1},
        {QDate(2023, 12, 31), Calendar::kSunday, 2024, 1},
    };
    // clang-format on
    for (const auto& c : cases) {
        Calendar calendar(kBerlin, c.firstWeekday);
        EXPECT_EQ(calendar.yearForWeekOfYear(c.date), c.expectedYear) << c.date.toString().toStdString();
        EXPECT_EQ(calendar.weekOfYear(c.date), c.expectedWeek) << c.date.toString().toStdString();
    }
}

// Local dates and clock readings come from the zone's offsets: they must
// agree with the zone's own conversion at every instant, right at and beside
// each transition too, with calendars of several zones used by turns.
TEST(CalendarTest, LocalDatesAndComponentsAgreeWithTheZoneEverywhere) {
    // clang-format off
    const std::vector<QTimeZone> zones = {
        kBerlin,
        QTimeZone("America/New_York"),
        QTimeZone("Australia/Lord_Howe"),  // half an hour of daylight saving
        QTimeZone("Asia/Kathmandu"),       // +05:45
        QTimeZone("America/Sao_Paulo"),    // daylight saving abolished in 2019
        QTimeZone::utc(),
        QTimeZone(-(3 * 3600 + 1800)),     // a fixed offset
    };
    // clang-format on
    std::vector<Date> instants;
    const Date from = Date::fromUnixSeconds(1514764800);   // 2018-01-01
    const Date until = Date::fromUnixSeconds(1609459200);  // 2021-01-01
    for (Date t = from; t < until; t = t + 7 * 3600 + 13 * 60 + 0.25) instants.push_back(t);
    for (const QTimeZone& zone : zones) {
        for (QTimeZone::OffsetData transition : zone.transitions(from.toQDateTime(), until.toQDateTime())) {
            const Date at = Date::fromQDateTime(transition.atUtc);
            for (const double delta : {-0.001, 0.0, 0.001, -86400.0, 86400.0}) instants.push_back(at + delta);
        }
    }
    instants.push_back(Date::fromUnixSeconds(-2208988800.0));  // 1900
    instants.push_back(Date::fromUnixSeconds(4102444800.0));   // 2100
    instants.push_back(Date::fromUnixSeconds(-0.0005));        // a hair before 1970

    std::sort(instants.begin(), instants.end());

    auto check = [](const Calendar& calendar, Date t) {
        const QDateTime expected = t.toQDateTime().toTimeZone(calendar.timeZone());
        const std::string where =
            (QString::fromLatin1(calendar.timeZone().id()) + " " + expected.toString(Qt::ISODateWithMs)).toStdString();
        EXPECT_EQ(calendar.localDate(t), expected.date()) << where;
        const DateComponents c = calendar.components(t);
        const QTime time = expected.time();
        EXPECT_EQ(QTime(c.hour, c.minute, c.second), QTime(time.hour(), time.minute(), time.second())) << where;
        EXPECT_EQ(c.weekday, Calendar::weekday(expected.date())) << where;
        const Calendar::WallTime wall = calendar.wallTime(t);
        EXPECT_EQ(wall.date, expected.date()) << where;
        EXPECT_EQ(wall.time, expected.time()) << where;  // to the millisecond
        return calendar.localDate(t) == expected.date() && c.hour == time.hour() && c.minute == time.minute() &&
               c.weekday == Calendar::weekday(expected.date()) && wall.date == expected.date() &&
               wall.time == expected.time();
    };
    // One zone after another, forwards and backwards in time; then two zones by turns.
    for (const QTimeZone& zone : zones) {
        const Calendar calendar(zone);
        for (const Date t : instants) ASSERT_TRUE(check(calendar, t));
        for (auto t = instants.rbegin(); t != instants.rend(); ++t) ASSERT_TRUE(check(calendar, *t));
    }
    const Calendar berlin(kBerlin);
    const Calendar newYork(QTimeZone("America/New_York"));
    for (const Date t : instants) {
        ASSERT_TRUE(check(berlin, t));
        ASSERT_TRUE(check(newYork, t));
    }
}

// Far from an offset change the start of a day and the instant of a local
// time come from the zone's offset spans; near one the zone's own rules
// decide. Either way they must be what the zone itself says, on every day
// of years with changes at midnight, a skipped day and a half-hour shift.
TEST(CalendarTest, StartsOfDaysAndInstantsAgreeWithTheZone) {
    const std::vector<QTimeZone> zones = {
        kBerlin,
        QTimeZone("America/Santiago"),     // changes at midnight
        QTimeZone("America/Sao_Paulo"),    // changes at midnight until 2019
        QTimeZone("Asia/Beirut"),          // changes at midnight
        QTimeZone("Pacific/Apia"),         // 2011-12-30 never happened
        QTimeZone("Australia/Lord_Howe"),  // half an hour of daylight saving
        QTimeZone::utc(),
        QTimeZone(-(3 * 3600 + 1800)),
    };
    for (const QTimeZone& zone : zones) {
        const Calendar calendar(zone);
        const std::string name = zone.id().toStdString();
        for (QDate day(2010, 1, 1); day < QDate(2024, 1, 1); day = day.addDays(1)) {
            const Date expected = Date::fromQDateTime(day.startOfDay(zone));
            ASSERT_EQ(calendar.startOfDay(day), expected) << name << " " << day.toString().toStdString();
            const QDateTime noon(day, QTime(12, 30, 15, 250), zone);
            ASSERT_EQ(calendar.instant(day, QTime(12, 30, 15, 250)), Date::fromQDateTime(noon))
                << name << " " << day.toString().toStdString();
        }
    }
}

TEST(CalendarTest, StartOfWeekForBothWeekStarts) {
    for (const QTimeZone& zone : {kBerlin, kTokyo}) {
        const Calendar monday(zone, Calendar::kMonday);
        const Calendar sunday(zone, Calendar::kSunday);
        const Date wednesday = monday.date(2026, 12, 16, 15, 30);
        EXPECT_EQ(monday.localDate(monday.startOfWeek(wednesday)), QDate(2026, 12, 14));
        EXPECT_EQ(sunday.localDate(sunday.startOfWeek(wednesday)), QDate(2026, 12, 13));
        // A Sunday starts its own week only when weeks start on Sunday.
        const Date sundayNoon = monday.date(2026, 12, 13, 12);
        EXPECT_EQ(monday.localDate(monday.startOfWeek(sundayNoon)), QDate(2026, 12, 7));
        EXPECT_EQ(sunday.localDate(sunday.startOfWeek(sundayNoon)), QDate(2026, 12, 13));
    }
}

TEST(CalendarTest, DayArithmeticAcrossDaylightSaving) {
    const Calendar berlin(kBerlin);
    // 2026-03-29: clocks go from 02:00 to 03:00; the day has 23 hours.
    const Date before = berlin.date(2026, 3, 28, 12);
    const Date after = berlin.addingDays(before, 1);
    EXPECT_EQ(berlin.components(after).hour, 12);
    EXPECT_DOUBLE_EQ(after - before, 23 * 3600.0);
    EXPECT_DOUBLE_EQ(berlin.startOfDay(berlin.date(2026, 3, 30)) - berlin.startOfDay(berlin.date(2026, 3, 29)),
                     23 * 3600.0);
    // 2026-10-25: the day has 25 hours.
    EXPECT_DOUBLE_EQ(berlin.startOfDay(berlin.date(2026, 10, 26)) - berlin.startOfDay(berlin.date(2026, 10, 25)),
                     25 * 3600.0);
    // A wall time inside the gap moves forward by the gap's length.
    const Date gap = berlin.date(2026, 3, 29, 2, 30);
    EXPECT_EQ(berlin.components(gap).hour, 3);
    EXPECT_EQ(berlin.components(gap).minute, 30);
    // A wall time that happens twice gives the first one (summer time, +02:00).
    const Date twice = berlin.date(2026, 10, 25, 2, 30);
    EXPECT_EQ(twice.toQDateTime().toUTC().time(), QTime(0, 30));

    const Calendar tokyo(kTokyo);
    const Date t = tokyo.date(2026, 12, 31, 23, 59);
    EXPECT_EQ(tokyo.localDate(tokyo.addingDays(t, 1)), QDate(2027, 1, 1));
    EXPECT_DOUBLE_EQ(tokyo.addingDays(t, 1) - t, 86400.0);
}

TEST(CalendarTest, FirstValidInstantTakesTheEndOfAGap) {
    const Calendar berlin(kBerlin);
    struct Case {
        QDate date;
        QTime time;
        QTime expectedLocal;
    };
    const Case cases[] = {
        {QDate(2026, 3, 29), QTime(2, 30), QTime(3, 0)},    // inside the gap: when the clocks jumped
        {QDate(2026, 3, 29), QTime(2, 0), QTime(3, 0)},     // the gap's first minute
        {QDate(2026, 3, 29), QTime(3, 0), QTime(3, 0)},     // just after it
        {QDate(2026, 3, 29), QTime(1, 59), QTime(1, 59)},   // just before it
        {QDate(2026, 10, 25), QTime(2, 30), QTime(2, 30)},  // twice: the first
        {QDate(2026, 6, 1), QTime(14, 37), QTime(14, 37)},
    };
    for (const Case& c : cases) {
        const Date instant = berlin.firstValidInstant(c.date, c.time);
        EXPECT_EQ(berlin.localDateTime(instant).time(), c.expectedLocal)
            << qPrintable(c.date.toString()) << " " << qPrintable(c.time.toString());
        EXPECT_EQ(berlin.localDate(instant), c.date);
    }
    EXPECT_EQ(berlin.firstValidInstant(QDate(2026, 10, 25), QTime(2, 30)), berlin.date(2026, 10, 25, 2, 30));
}

TEST(CalendarTest, ADayWithoutMidnightStartsAtItsFirstInstant) {
    // Santiago de Chile skipped from 2022-09-11 00:00 to 01:00.
    const Calendar santiago(QTimeZone("America/Santiago"));
    const Date start = santiago.startOfDay(QDate(2022, 9, 11));
    EXPECT_EQ(santiago.localDate(start), QDate(2022, 9, 11));
    EXPECT_EQ(santiago.components(start).hour, 1);
    EXPECT_EQ(santiago.localDate(start - 1), QDate(2022, 9, 10));
}

TEST(CalendarTest, ConfiguredCalendarReadsTheWeekStartSetting) {
    struct Case {
        std::optional<QString> setting;
        int expected;
    };
    // clang-format off
    const Case cases[] = {
        {std::nullopt, Calendar::kMonday},
        {QString("sunday"), Calendar::kSunday},
        {QString("Sunday"), Calendar::kMonday},
        {QString(" sunday"), Calendar::kMonday},
        {QString("monday"), Calendar::kMonday},
    };
    // clang-format on
    for (const auto& c : cases) {
        UserDefaults defaults;
        if (c.setting) {
            defaults.setString("Zembo.settings.startOfWeek", *c.setting);
        }
        EXPECT_EQ(configuredCalendar(defaults, kBerlin).firstWeekday(), c.expected)
            << c.setting.value_or("<absent>").toStdString();
    }
}

TEST(DateTest, ReferenceDateConversions) {
    EXPECT_DOUBLE_EQ(Date::fromUnixSeconds(978307200.0).secondsSinceReferenceDate, 0.0);
    const Date d(12.25);
    EXPECT_EQ(d.toQDateTime().toMSecsSinceEpoch(), 978307212250LL);
    EXPECT_EQ(Date::fromQDateTime(d.toQDateTime()), d);
}

TEST(DateTest, CalendarRangeRunsFromYearOneToTheEndOfYear9999) {
    const Date first(Date::kEarliestCalendarSeconds);
    const Date end(Date::kCalendarEndSeconds);
    EXPECT_EQ(first.toQDateTime(), QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(end.toQDateTime(), QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC));
    EXPECT_TRUE(first.isWithinCalendarRange());
    EXPECT_TRUE((end - 0.001).isWithinCalendarRange());
    EXPECT_FALSE(end.isWithinCalendarRange());
    EXPECT_FALSE((first - 0.001).isWithinCalendarRange());
    EXPECT_FALSE(Date(std::numeric_limits<double>::quiet_NaN()).isWithinCalendarRange());
}

// Calendar fields come from the millisecond at or before the instant: the
// last half millisecond of an hour still belongs to it.
TEST(DateTest, ConversionRoundsDownToTheMillisecond) {
    const std::pair<double, qint64> cases[] = {
        {12.2496, 978307212249LL},
        {12.9996, 978307212999LL},
        {-0.0004, 978307199999LL},
        {-0.0006, 978307199999LL},
    };
    for (const auto& [seconds, millis] : cases) {
        EXPECT_EQ(Date(seconds).toQDateTime().toMSecsSinceEpoch(), millis) << seconds;
    }
    const Calendar calendar(QTimeZone("Europe/Berlin"));
    EXPECT_EQ(calendar.components(calendar.date(2024, 1, 15, 7) - 0.0004).hour, 6);
    EXPECT_EQ(calendar.localDate(calendar.date(2024, 2, 1) - 0.0004), QDate(2024, 1, 31));
    // Whole milliseconds keep their value through a Date, even those whose
    // seconds a double cannot hold exactly.
    for (const qint64 millis : {1700000000123LL, 978307200001LL, 1699999999999LL, -1LL}) {
        const QDateTime moment = QDateTime::fromMSecsSinceEpoch(millis, Qt::UTC);
        EXPECT_EQ(Date::fromQDateTime(moment).toQDateTime(), moment) << millis;
    }
}

}  // namespace
}  // namespace zembo
