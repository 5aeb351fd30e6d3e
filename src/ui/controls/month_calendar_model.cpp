/*
 * Computes one month page of the range picker: the localized title and weekday header, the 42 days
 * of a six-week grid, the fixed frames of title, headers and day cells, and each day's state and
 * colors. calendarDays and dayRect share one index order, seven columns per row, so dayIndexAt
 * maps a point back to an index into the vector calendarDays returns. A view gets a day's DayState
 * from dayState and passes it to dayLook to get the colors for that cell.
 */
#include "ui/controls/month_calendar_model.h"

#include "platform/text.h"

#include <algorithm>

namespace zembo::month_calendar {

QString title(Date month, const QLocale& locale, const QTimeZone& timeZone) {
    // The instant is moved into the given time zone before its date is taken, so an instant near
    // midnight is titled with the month that is local to that zone.
    return locale.toString(month.toQDateTime().toTimeZone(timeZone).date(), QStringLiteral("MMMM yyyy"));
}

QStringList weekdaySymbols(const QLocale& locale, int firstWeekday) {
    // Sunday first; Qt numbers Monday 1 ... Sunday 7.
    QStringList names;
    for (const int qtDay : {7, 1, 2, 3, 4, 5, 6}) names << locale.standaloneDayName(qtDay, QLocale::ShortFormat);
    // If the locale returns any empty name, the whole list falls back to the English
    // abbreviations, so the seven columns never mix sources.
    if (std::any_of(names.begin(), names.end(), [](const QString& name) { return name.isEmpty(); })) {
        names = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    }
    // The list starts on Sunday, so firstWeekday counts 1 for Sunday through 7 for Saturday. For
    // example, 2 gives a shift of 1 and the list runs Mon to Sun. Values outside 1 to 7 are
    // clamped first.
    const int shift = std::clamp(firstWeekday, 1, 7) - 1;
    QStringList rotated = names.mid(shift) + names.mid(0, shift);
    // Each name keeps the first two pieces graphemes splits it into, joined back together; a name
    // with fewer pieces stays whole.
    for (QString& name : rotated) name = graphemes(name).mid(0, 2).join(QString());
    return rotated;
}

std::vector<CalendarDay> calendarDays(Date month, const Calendar& calendar) {
    const QDate inMonth = calendar.localDate(month);
    const QDate first(inMonth.year(), inMonth.month(), 1);
    // This is the number of days from the previous month shown before the 1st; the +7 keeps the
    // modulus from going negative. For example, a 1st on weekday 4 with first weekday 2 gives (4 -
    // 2 + 7) % 7 = 2 leading days.
    const int leading = (Calendar::weekday(first) - calendar.firstWeekday() + 7) % 7;
    const QDate gridStart = first.addDays(-leading);
    std::vector<CalendarDay> days;
    days.reserve(kDays);
    // The grid always holds 42 days. Six weeks hold any month, since at most 6 leading days plus
    // 31 days is 37.
    for (int offset = 0; offset < kDays; ++offset) {
        const QDate date = gridStart.addDays(offset);
        // Days before and after the month stay in the grid but are marked as outside it by
        // comparing their year and month.
        days.push_back(
            CalendarDay{calendar.startOfDay(date), date.year() == inMonth.year() && date.month() == inMonth.month()});
    }
    return days;
}

namespace {
// The grid is 7 * 30 + 6 * 8 = 258 wide and is centred on the 330-wide page at 36. The header
// starts at 18 + 28 + 12 = 58, the first row at 58 + 18 + 8 = 84, and the rows are 36 apart, so
// the sixth row ends at 84 + 5 * 36 + 28 = 292, the page's bottom.
constexpr double kGridWidth = 7 * kColumnWidth + 6 * kGap;
constexpr double kGridLeft = (kPageSize.width() - kGridWidth) / 2.0;
constexpr double kHeaderTop = kTopPadding + kTitleHeight + kTitleGap;
constexpr double kFirstRowTop = kHeaderTop + kHeaderHeight + kGap;
constexpr double kRowPitch = kCellSize + kGap;
}  // namespace

QRectF titleRect() { return {kSidePadding, kTopPadding, kPageSize.width() - 2 * kSidePadding, kTitleHeight}; }

QRectF headerRect(int column) {
    return {kGridLeft + column * (kColumnWidth + kGap), kHeaderTop, kColumnWidth, kHeaderHeight};
}

QRectF dayRect(int index) {
    const int row = index / 7;
    const int column = index % 7;
    // Each 28-wide cell is centred in its 30-wide column. For example, index 9 is row 1, column 2,
    // so its left is 36 + 2 * 38 + 1 = 113 and its top is 84 + 36 = 120.
    const double left = kGridLeft + column * (kColumnWidth + kGap) + (kColumnWidth - kCellSize) / 2.0;
    return {left, kFirstRowTop + row * kRowPitch, kCellSize, kCellSize};
}

// Points in the gaps between cells, or outside the grid, match no cell and give none.
std::optional<int> dayIndexAt(QPointF point) {
    for (int index = 0; index < kDays; ++index) {
        if (dayRect(index).contains(point)) return index;
    }
    return std::nullopt;
}

DayState dayState(const CalendarDay& day, std::optional<Date> start, std::optional<Date> end, Date now,
                  const Calendar& calendar) {
    DayState state;
    const QDate date = calendar.localDate(day.date);
    state.isToday = date == calendar.localDate(now);
    // Today is marked on any day, but selection and range are marked only on days of the displayed
    // month, so neighbouring days never look selected.
    if (!day.isInDisplayedMonth) return state;
    state.isSelected = (start && calendar.localDate(*start) == date) || (end && calendar.localDate(*end) == date);
    // The ends are compared as local dates and ordered with min and max, so a range picked
    // backwards covers the same days. With only one end set, isInRange stays false.
    if (start && end) {
        const QDate low = std::min(calendar.localDate(*start), calendar.localDate(*end));
        const QDate high = std::max(calendar.localDate(*start), calendar.localDate(*end));
        state.isInRange = low <= date && date <= high;
    }
    return state;
}

DayLook dayLook(const CalendarDay& day, const DayState& state, ColorScheme scheme) {
    DayLook look;
    // The range disc is only for inner days of the range; its ends get the selection disc instead.
    // byScheme picks one of its two opacities by color scheme.
    if (state.isInRange && !state.isSelected) {
        look.rangeDisc = ViewColor::theme(ThemeColor::secondaryLabel, byScheme(scheme, 0.20, 0.12));
    }
    // The today ring shows only when no selection or range already marks the day.
    if (day.isInDisplayedMonth && state.isToday && !state.isSelected && !state.isInRange) {
        look.todayRing = ViewColor::theme(ThemeColor::label, byScheme(scheme, 0.35, 0.24));
    }
    // A selected day's number takes the window background color on a label-colored disc. Otherwise
    // the number uses the label color, or the tertiary color for days outside the month.
    look.selectionDisc = state.isSelected ? ViewColor::theme(ThemeColor::label) : ViewColor::clear();
    if (state.isSelected)
        look.number = ViewColor::theme(ThemeColor::windowBackground);
    else
        look.number = ViewColor::theme(day.isInDisplayedMonth ? ThemeColor::label : ThemeColor::tertiaryLabel);
    look.weight = state.isSelected ? FontWeight::semibold : FontWeight::medium;
    return look;
}

QString dayNumberText(const CalendarDay& day, const Calendar& calendar) {
    return QString::number(calendar.localDate(day.date).day());
}

}  // namespace zembo::month_calendar
