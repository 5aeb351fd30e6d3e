#pragma once

#include "platform/calendar.h"
#include "platform/date.h"

#include <QString>

namespace zembo {

// The period keys the once-per-period bookkeeping stores, in the given
// calendar (whose first weekday follows the start-of-week setting). Numbers
// are decimal without leading zeros, joined by "-".
QString notificationDayKey(Date date, const Calendar& calendar);    // 2024-3-7
QString notificationWeekKey(Date date, const Calendar& calendar);   // week-based year and week: 2024-10
QString notificationMonthKey(Date date, const Calendar& calendar);  // 2024-3

// Whether the date falls on the last weekday of its week: Sunday when weeks
// start on Monday, Saturday when they start on Sunday.
bool isLastDayOfWeek(Date date, const Calendar& calendar);
bool isLastDayOfMonth(Date date, const Calendar& calendar);

}  // namespace zembo
