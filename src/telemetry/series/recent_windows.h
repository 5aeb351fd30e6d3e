#pragma once

#include "platform/date.h"
#include "telemetry/history/store_records.h"
#include "telemetry/history/usage_history_index.h"

#include <QString>
#include <vector>

namespace zembo {

// A network's usage in the last half hour and the last hour before a tick.
struct RecentWindows {
    InterfaceByteCount lastThirtyMinutes;
    InterfaceByteCount lastHour;
};

// The last sums, kept from one tick to the next: the window slides by the
// samples that left it and those added since, instead of reading an hour
// of the log (up to 1800 samples) at every tick. The owner clears it
// whenever the log is replaced or emptied; appending at the tick's time and
// removing samples older than the window need nothing.
struct RecentWindowsMemo {
    bool valid = false;
    QString networkKey;
    Date tick;
    // Exact sums; a window whose sum does not fit in 64 bits is not kept.
    BucketDayIndex::Sum hour;
    BucketDayIndex::Sum halfHour;
};

// The samples of `key` with a date in [t - 3600, t] (to the millisecond),
// and of those the ones from t - 1800 on; sums saturate. A log in time order
// is searched, not read whole; with a memo that holds an earlier tick of the
// same network, only the samples between the two windows are read.
RecentWindows recentUsageWindows(const std::vector<UsageDeltaSample>& deltas, bool inTimeOrder, const QString& key,
                                 Date t, RecentWindowsMemo* memo = nullptr);

}  // namespace zembo
