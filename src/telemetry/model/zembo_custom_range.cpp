#include "telemetry/model/zembo_custom_range.h"

#include <algorithm>
#include <cmath>

namespace zembo {

ZemboCustomRange ZemboCustomRange::defaultRange(const Clock& clock, const Calendar& calendar) {
    const Date now = clock.now();
    const QDate today = calendar.localDate(now);
    if (!today.isValid()) {
        return ZemboCustomRange{now - 518'400.0, now, true};
    }
    // Calendar-day arithmetic, so a daylight-saving change in the week still
    // starts the range at a midnight.
    const Date start = calendar.startOfDay(today.addDays(-6));
    return ZemboCustomRange{start, now, true};
}

ZemboCustomRange ZemboCustomRange::at(Date now) const {
    if (!endsNow) return *this;
    // Dates count from a whole minute of UTC, and every zone's minutes
    // begin with UTC's.
    const Date minuteEnd(std::ceil(now.secondsSinceReferenceDate / 60.0) * 60.0);
    return ZemboCustomRange{lowerBound(), std::max(upperBound(), minuteEnd), false};
}

}  // namespace zembo
