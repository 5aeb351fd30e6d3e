#pragma once

// One month page of the range picker: its title, the weekday header, the
// six weeks of days around the month, and how each day looks.

#include "platform/calendar.h"
#include "ui/kit/fonts.h"
#include "ui/kit/view_color.h"

#include <QLocale>
#include <QRectF>
#include <QStringList>

#include <optional>
#include <vector>

namespace zembo {

struct CalendarDay {
    Date date;                        // the first instant of the day
    bool isInDisplayedMonth = false;  // the day belongs to the page's month
    double id() const { return date.secondsSinceReferenceDate; }
    bool operator==(const CalendarDay&) const = default;
};

namespace month_calendar {

inline constexpr QSizeF kPageSize{330.0, 292.0};
inline constexpr double kTopPadding = 18.0;
inline constexpr double kSidePadding = 20.0;
inline constexpr double kTitleHeight = 28.0;
inline constexpr double kTitleGap = 12.0;
inline constexpr double kHeaderHeight = 18.0;
inline constexpr double kColumnWidth = 30.0;
inline constexpr double kGap = 8.0;
inline constexpr double kCellSize = 28.0;
inline constexpr int kDays = 42;

// "March 2025": the full month name in the locale and the year.
QString title(Date month, const QLocale& locale, const QTimeZone& timeZone);
// The short standalone weekday names of the locale, starting on the
// calendar's first weekday, each cut to its first two characters.
QStringList weekdaySymbols(const QLocale& locale, int firstWeekday);
// The 42 days of the page, from the first weekday on or before the 1st.
std::vector<CalendarDay> calendarDays(Date month, const Calendar& calendar);

// The frames on the 330 by 292 page.
QRectF titleRect();
QRectF headerRect(int column);
QRectF dayRect(int index);  // index in calendarDays order
// The day index under a point of the page, if any.
std::optional<int> dayIndexAt(QPointF point);

struct DayState {
    bool isSelected = false;
    bool isInRange = false;
    bool isToday = false;
};
// The day's state for a draft range (start and end in either order).
DayState dayState(const CalendarDay& day, std::optional<Date> selectedStart, std::optional<Date> selectedEnd, Date now,
                  const Calendar& calendar);

struct DayLook {
    std::optional<ViewColor> rangeDisc;
    std::optional<ViewColor> todayRing;  // stroked 1 point wide
    ViewColor selectionDisc;             // clear unless selected
    ViewColor number;
    FontWeight weight;
};
DayLook dayLook(const CalendarDay& day, const DayState& state, ColorScheme scheme);
// The day of the month in ASCII digits, no leading zero.
QString dayNumberText(const CalendarDay& day, const Calendar& calendar);

}  // namespace month_calendar
}  // namespace zembo
