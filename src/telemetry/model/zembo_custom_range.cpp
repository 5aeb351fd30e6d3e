#include "telemetry/model/zembo_custom_range.h"

namespace zembo {

ZemboCustomRange ZemboCustomRange::defaultRange(const Clock& clock, const Calendar& calendar) {
    const Date now = clock.now();
    const QDate today = calendar.localDate(now);
    if (!today.isValid()) {
        return ZemboCustomRange{now - 518'400.0, now};
    }
    // Calendar-day arithmetic, so a daylight-saving change in the week still
    // starts the range at a midnight.
    const Date start = calendar.startOfDay(today.addDays(-6));
    return ZemboCustomRange{start, now};
}

ZemboCustomRange ZemboCustomRange::defaultRange() { return defaultRange(SystemClock::shared(), Calendar()); }

}  // namespace zembo
