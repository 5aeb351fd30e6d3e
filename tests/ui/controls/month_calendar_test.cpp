/*
 * Tests the month calendar's helpers and its view. calendarDays builds a fixed 42-day grid of day
 * starts that begins on the calendar's first weekday. dayState and dayLook turn a day and an
 * optional start and end into flags and colours. dayRect and dayIndexAt map grid indexes to points
 * and back. MonthCalendarView reports a clicked day through its callback, and only for days of the
 * shown month. Berlin calendars are used, so grids cross daylight-saving changes.
 */
#include "ui/controls/month_calendar_view.h"

#include "fake_clock.h"
#include "time_zones.h"

#include <QTest>
#include <gtest/gtest.h>

namespace zembo {
namespace {

namespace mc = month_calendar;

using testing::berlinCalendar;
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

TEST(MonthCalendar, GridOfAMonthStartingOnEachWeekdayForBothWeekStarts) {
    // 2025: June starts on a Sunday, September Monday, April Tuesday, January
    // Wednesday, May Thursday, August Friday, February Saturday.
    const std::pair<int, int> months[] = {{6, 1}, {9, 2}, {4, 3}, {1, 4}, {5, 5}, {8, 6}, {2, 7}};
    for (const int firstWeekday : {Calendar::kSunday, Calendar::kMonday}) {
        const Calendar calendar = berlinCalendar(firstWeekday);
        for (const auto& [month, weekdayOfFirst] : months) {
            SCOPED_TRACE(::testing::Message() << "month " << month << " week start " << firstWeekday);
            // Any instant in the month selects it; here that is the 17th at noon.
            const auto days = mc::calendarDays(calendar.date(2025, month, 17, 12), calendar);
            // Six rows of seven, whatever the month's length or first weekday.
            ASSERT_EQ(days.size(), 42u);
            // Counts the leading cells from the previous month. April 2025 starts on a Tuesday
            // (3): with a Monday (2) start, (3-2+7)%7 = 1, and with a Sunday start it is 2. Adding
            // 7 keeps the result non-negative when the first weekday number is below the week
            // start.
            const int leading = (weekdayOfFirst - firstWeekday + 7) % 7;
            EXPECT_EQ(calendar.localDate(days[static_cast<std::size_t>(leading)].date), QDate(2025, month, 1));
            EXPECT_EQ(calendar.weekday(days[0].date), firstWeekday);
            const int length = QDate(2025, month, 1).daysInMonth();
            for (int i = 0; i < 42; ++i) {
                const CalendarDay& day = days[static_cast<std::size_t>(i)];
                // Only the month's own days are flagged; the leading cells and the trailing cells
                // after the month's length are not.
                EXPECT_EQ(day.isInDisplayedMonth, i >= leading && i < leading + length) << i;
                EXPECT_EQ(day.date, calendar.startOfDay(day.date));  // first instants, also across DST
            }
        }
    }
}

// February 2026 starts on a Sunday and has 28 days. From Sunday there are no leading cells, index
// 27 is the 28th, and the last cell is 42-28 = 14 days into March. From Monday there are 6 leading
// cells from 26 January, and the grid ends on 8 March.
TEST(MonthCalendar, FebruaryTwentyTwentySixFromSundayAndFromMonday) {
    const Calendar sunday = berlinCalendar(Calendar::kSunday);
    const Calendar monday = berlinCalendar(Calendar::kMonday);
    const Date february = sunday.date(2026, 2, 1);
    const auto fromSunday = mc::calendarDays(february, sunday);
    EXPECT_EQ(sunday.localDate(fromSunday.front().date), QDate(2026, 2, 1));
    EXPECT_EQ(sunday.localDate(fromSunday[27].date), QDate(2026, 2, 28));
    EXPECT_EQ(sunday.localDate(fromSunday.back().date), QDate(2026, 3, 14));
    const auto fromMonday = mc::calendarDays(february, monday);
    EXPECT_EQ(monday.localDate(fromMonday.front().date), QDate(2026, 1, 26));
    EXPECT_EQ(monday.localDate(fromMonday.back().date), QDate(2026, 3, 8));
}

TEST(MonthCalendar, TitleAndRotatedTwoCharacterWeekdays) {
    const Calendar calendar = berlinCalendar(Calendar::kMonday);
    // 23:30 on 31 March is read in the calendar's zone, so the title stays in March.
    EXPECT_EQ(mc::title(calendar.date(2025, 3, 31, 23, 30), kEnglish, calendar.timeZone()),
              QStringLiteral("March 2025"));
    EXPECT_EQ(mc::title(calendar.date(2025, 3, 1), QLocale(QLocale::German, QLocale::Germany), calendar.timeZone()),
              QStringLiteral("März 2025"));
    // Two-character symbols are rotated so the week start comes first.
    EXPECT_EQ(mc::weekdaySymbols(kEnglish, Calendar::kSunday), (QStringList{"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"}));
    EXPECT_EQ(mc::weekdaySymbols(kEnglish, Calendar::kMonday), (QStringList{"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"}));
    // The French symbols follow the locale, lowercase included.
    EXPECT_EQ(mc::weekdaySymbols(QLocale(QLocale::French, QLocale::France), Calendar::kMonday).first(),
              QStringLiteral("lu"));
}

TEST(MonthCalendar, DayStatesAndLooks) {
    const Calendar calendar = berlinCalendar(Calendar::kMonday);
    const Date now = calendar.date(2025, 3, 12, 15, 30);
    const auto days = mc::calendarDays(now, calendar);  // March 2025 from Monday 24 February
    // Returns a default CalendarDay when the date is not in the grid. Every date used below lies
    // in this grid, from 24 February to 6 April.
    auto dayOf = [&](int month, int dayOfMonth) {
        for (const CalendarDay& day : days) {
            if (calendar.localDate(day.date) == QDate(2025, month, dayOfMonth)) return day;
        }
        return CalendarDay{};
    };
    // Times inside a day still select the whole day, so a start at 14:37 marks 3 March.
    const Date d3 = calendar.date(2025, 3, 3, 14, 37);
    const Date d5 = calendar.date(2025, 3, 5, 9, 0);
    const Date april2 = calendar.date(2025, 4, 2, 8, 0);
    struct Case {
        const char* what;
        CalendarDay day;
        std::optional<Date> start, end;
        bool selected, inRange, ring;
    };
    const Case cases[] = {
        {"only a start", dayOf(3, 3), d3, std::nullopt, true, false, false},
        {"nothing else in range with only a start", dayOf(3, 4), d3, std::nullopt, false, false, false},
        {"between the ends", dayOf(3, 4), d3, d5, false, true, false},
        {"reversed ends: same look", dayOf(3, 4), d5, d3, false, true, false},
        {"an endpoint is in range and selected", dayOf(3, 5), d3, d5, true, true, false},
        {"same day twice", dayOf(3, 3), d3, d3, true, true, false},
        {"range past the month", dayOf(3, 31), d5, april2, false, true, false},
        {"neighbouring month shows nothing", dayOf(2, 28), d5, april2, false, false, false},
        {"today alone gets the ring", dayOf(3, 12), std::nullopt, std::nullopt, false, false, true},
        {"today inside the range: no ring", dayOf(3, 12), d5, april2, false, true, false},
        {"today as an endpoint: no ring", dayOf(3, 12), now, std::nullopt, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const mc::DayState state = mc::dayState(c.day, c.start, c.end, now, calendar);
        EXPECT_EQ(state.isSelected, c.selected);
        EXPECT_EQ(state.isInRange, c.inRange);
        for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
            const mc::DayLook look = mc::dayLook(c.day, state, scheme);
            EXPECT_EQ(look.todayRing.has_value(), c.ring);
            // Only in-range days that are not endpoints get the range disc; endpoints get the
            // selection disc instead, as checked further down.
            EXPECT_EQ(look.rangeDisc.has_value(), c.inRange && !c.selected);
            // Selected days are drawn semibold and all others medium, in both schemes.
            EXPECT_EQ(look.weight, c.selected ? FontWeight::semibold : FontWeight::medium);
        }
    }
    // The range disc is the secondary label at 0.12 alpha in light and 0.20 in dark.
    const mc::DayState between = mc::dayState(dayOf(3, 4), d3, d5, now, calendar);
    EXPECT_EQ(*mc::dayLook(dayOf(3, 4), between, ColorScheme::light).rangeDisc,
              ViewColor::theme(ThemeColor::secondaryLabel, 0.12));
    EXPECT_EQ(*mc::dayLook(dayOf(3, 4), between, ColorScheme::dark).rangeDisc,
              ViewColor::theme(ThemeColor::secondaryLabel, 0.20));
    const mc::DayState endpoint = mc::dayState(dayOf(3, 3), d3, d5, now, calendar);
    EXPECT_EQ(mc::dayLook(dayOf(3, 3), endpoint, ColorScheme::dark).selectionDisc, ViewColor::theme(ThemeColor::label));
    EXPECT_EQ(mc::dayLook(dayOf(3, 3), endpoint, ColorScheme::dark).number,
              ViewColor::theme(ThemeColor::windowBackground));
    EXPECT_EQ(
        *mc::dayLook(dayOf(3, 12), mc::dayState(dayOf(3, 12), {}, {}, now, calendar), ColorScheme::dark).todayRing,
        ViewColor::theme(ThemeColor::label, 0.35));
    // A day from the neighbouring month gets the tertiary label number, even with a default state.
    EXPECT_EQ(mc::dayLook(dayOf(2, 24), {}, ColorScheme::light).number, ViewColor::theme(ThemeColor::tertiaryLabel));
    EXPECT_EQ(mc::dayNumberText(dayOf(3, 3), calendar), QStringLiteral("3"));
}

TEST(MonthCalendar, PageGeometryAndClicksOnlyOnTheMonthsOwnDays) {
    // Cells are 28 points square starting at (37, 84). Index 41 is the sixth row, and 292-28-84 =
    // 180 over five row steps gives a row pitch of 36.
    EXPECT_EQ(mc::dayRect(41).bottom(), 292);
    EXPECT_EQ(mc::dayRect(0), QRectF(37, 84, 28, 28));
    EXPECT_EQ(mc::dayIndexAt(mc::dayRect(9).center()), 9);
    EXPECT_FALSE(mc::dayIndexAt(QPointF(36, 90)).has_value());  // the column's edge, outside the cell

    const Calendar calendar = berlinCalendar(Calendar::kMonday);
    testing::FakeClock clock(calendar.date(2025, 3, 12, 15, 30));
    std::vector<Date> selected;
    // The calendar provider copies the Berlin calendar, and the callback records each reported
    // day.
    MonthCalendarView page([&](Date day) { selected.push_back(day); }, nullptr, clock, [calendar] { return calendar; },
                           kEnglish);
    page.setMonth(clock.now());
    page.show();
    QTest::mouseClick(&page, Qt::LeftButton, {}, mc::dayRect(0).center().toPoint());  // 24 February
    QTest::mouseClick(&page, Qt::LeftButton, {}, mc::dayRect(7).center().toPoint());  // 3 March
    // The February cell is ignored, so only the 3 March click is reported.
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0], calendar.date(2025, 3, 3));
}

}  // namespace
}  // namespace zembo
