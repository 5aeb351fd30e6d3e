#pragma once

#include "platform/calendar.h"
#include "platform/date.h"
// The day, week and month keys of the once-per-period bookkeeping.
#include "telemetry/model/calendar_windows.h"

namespace zembo {

// Whether the date falls on the last weekday of its week in the calendar
// (whose first weekday follows the start-of-week setting): Sunday when weeks
// start on Monday, Saturday when they start on Sunday.
bool isLastDayOfWeek(Date date, const Calendar& calendar);
bool isLastDayOfMonth(Date date, const Calendar& calendar);

}  // namespace zembo
