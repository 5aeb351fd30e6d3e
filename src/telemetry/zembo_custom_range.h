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

    bool operator==(const ZemboCustomRange&) const = default;
};

}  // namespace zembo
