#pragma once

#include "platform/calendar.h"
#include "telemetry/history/store_records.h"
#include "telemetry/model/zembo_custom_range.h"

#include <functional>
#include <optional>
#include <vector>

namespace zembo {

// Every calendar period's usage comes from one source: the two-hour buckets
// of the today map, selected by each bucket's marker date.

// The buckets whose marker date lies in the period's window at `at`,
// earliest marker first (stable).
std::vector<const UsageBucket*> periodBuckets(UsagePeriod period, const UsageBucketMap& buckets, Date at,
                                              const Calendar& calendar);
// The buckets whose marker date lies in the range (ends in either order, both included).
std::vector<const UsageBucket*> customRangeBuckets(const ZemboCustomRange& range, const UsageBucketMap& buckets);

// Received and sent sums of the selected buckets (saturating).
InterfaceByteCount sumTransfer(const std::vector<const UsageBucket*>& buckets);

// Received and sent bytes of a period: custom uses the given range.
InterfaceByteCount periodTransferBytes(UsagePeriod period, const UsageBucketMap& todayBuckets, Date at,
                                       const ZemboCustomRange& customRange, const Calendar& calendar);

// Received plus sent bytes of the ten calendar periods, today to custom,
// from a function that gives one period's transfer.
std::map<UsagePeriod, std::uint64_t> usageBytesByPeriod(
    const std::function<InterfaceByteCount(UsagePeriod)>& transferOf);

// Received plus sent bytes of the ten calendar periods, today to custom.
std::map<UsagePeriod, std::uint64_t> makeUsageBytesByPeriod(const UsageBucketMap& todayBuckets, Date now,
                                                            const ZemboCustomRange& customRange,
                                                            const Calendar& calendar);

// The chart slot a bucket belongs to within a period; none when it fits no slot.
std::optional<QString> usageSampleLabel(UsagePeriod period, Date markerDate, Date now, const Calendar& calendar);

}  // namespace zembo
