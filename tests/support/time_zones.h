#pragma once

#include <QTimeZone>

namespace zembo::testing {

// The zone the calendars of most tests run in: it has daylight saving time.
inline const QTimeZone kBerlin("Europe/Berlin");

}  // namespace zembo::testing
