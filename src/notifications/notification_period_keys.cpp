#include "notifications/notification_period_keys.h"

namespace zembo {

QString notificationDayKey(Date date, const Calendar& calendar) {
    const QDate day = calendar.localDate(date);
    return QStringLiteral("%1-%2-%3").arg(day.year()).arg(day.month()).arg(day.day());
}

QString notificationWeekKey(Date date, const Calendar& calendar) {
    return QStringLiteral("%1-%2").arg(calendar.yearForWeekOfYear(date)).arg(calendar.weekOfYear(date));
}

QString notificationMonthKey(Date date, const Calendar& calendar) {
    const QDate day = calendar.localDate(date);
    return QStringLiteral("%1-%2").arg(day.year()).arg(day.month());
}

bool isLastDayOfWeek(Date date, const Calendar& calendar) {
    const int first = calendar.firstWeekday();
    const int last = first == Calendar::kSunday ? 7 : first - 1;
    return calendar.weekday(date) == last;
}

bool isLastDayOfMonth(Date date, const Calendar& calendar) {
    const QDate day = calendar.localDate(date);
    return day.isValid() && day.day() == day.daysInMonth();
}

}  // namespace zembo
