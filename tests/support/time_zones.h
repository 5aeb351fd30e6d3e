#pragma once

#include "platform/calendar.h"

#include <QTimeZone>

namespace zembo::testing {

// The zone the calendars of most tests run in: it has daylight saving time.
inline const QTimeZone kBerlin("Europe/Berlin");

// A calendar in kBerlin whose weeks start on `firstWeekday`.
inline Calendar berlinCalendar(int firstWeekday) { return Calendar(kBerlin, firstWeekday); }

}  // namespace zembo::testing
