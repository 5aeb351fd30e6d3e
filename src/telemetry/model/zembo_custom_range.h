#pragma once

#include "platform/calendar.h"
#include "platform/clock.h"
#include "platform/date.h"

namespace zembo {

// The date range of the "Custom" period, as picked. The two ends may come in
// either order; consumers work with the earlier and the later of the two.
//
// A range chosen to end at the moment it was chosen ("30 Days": from a
// midnight to now) ends now: it runs on with the clock, so what is recorded
// after that moment counts in it too. (A two-hour block is dated by its
// latest reading, so the block still filling lies after the moment the
// range was chosen.) The recorded history is never redated for it.
struct ZemboCustomRange {
    Date start;
    Date end;
    bool endsNow = false;

    // The last seven calendar days: from the start of the day six days before
    // today to now, running on with the clock.
    static ZemboCustomRange defaultRange(const Clock& clock, const Calendar& calendar);

    // The earlier and the later end; the ends may come in either order.
    Date lowerBound() const { return start < end ? start : end; }
    Date upperBound() const { return start < end ? end : start; }
    // Seconds from the lower to the upper bound, never less than a minute.
    double duration() const {
        const double seconds = upperBound() - lowerBound();
        return seconds < 60.0 ? 60.0 : seconds;
    }

    // The range as it stands at `now`: a range that ends now reaches to the
    // end of the current minute (so it moves on once a minute, not at every
    // reading), never to before the end it was chosen with; any other range
    // as it is.
    ZemboCustomRange at(Date now) const;

    bool operator==(const ZemboCustomRange&) const = default;
};

}  // namespace zembo
