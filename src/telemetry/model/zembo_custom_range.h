#pragma once

#include "platform/calendar.h"
#include "platform/clock.h"
#include "platform/date.h"

namespace zembo {

// The date range of the "Custom" period, as picked. The two ends may come in
// either order; consumers work with the earlier and the later of the two.
struct ZemboCustomRange {
    Date start;
    Date end;

    // The last seven calendar days: from the start of the day six days before
    // today to now.
    static ZemboCustomRange defaultRange(const Clock& clock, const Calendar& calendar);
    static ZemboCustomRange defaultRange();  // system clock, user's calendar

    // The earlier and the later end; the ends may come in either order.
    Date lowerBound() const { return start < end ? start : end; }
    Date upperBound() const { return start < end ? end : start; }
    // Seconds from the lower to the upper bound, never less than a minute.
    double duration() const {
        const double seconds = upperBound() - lowerBound();
        return seconds < 60.0 ? 60.0 : seconds;
    }

    bool operator==(const ZemboCustomRange&) const = default;
};

}  // namespace zembo
