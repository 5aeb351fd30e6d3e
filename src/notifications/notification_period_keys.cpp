/*
 * Tells whether a date ends its week or its month in the given calendar.
 */
#include "notifications/notification_period_keys.h"

namespace zembo {

bool isLastDayOfWeek(Date date, const Calendar& calendar) {
    const int first = calendar.firstWeekday();
    // The day before the first weekday, with kSunday wrapping back to 7.
    const int last = first == Calendar::kSunday ? 7 : first - 1;
    return calendar.weekday(date) == last;
}

bool isLastDayOfMonth(Date date, const Calendar& calendar) {
    const QDate day = calendar.localDate(date);
    return day.isValid() && day.day() == day.daysInMonth();
}

}  // namespace zembo
