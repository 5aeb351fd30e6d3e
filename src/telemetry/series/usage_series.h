#pragma once

#include "platform/calendar.h"
#include "telemetry/series/custom_range_bins.h"
#include "telemetry/history/store_records.h"
#include "telemetry/model/telemetry_samples.h"
#include "telemetry/model/zembo_custom_range.h"

#include <map>
#include <optional>
#include <vector>

namespace zembo {

// The slot labels of a usage period's chart, in order (custom has bins instead).
QStringList usageSlotLabels(UsagePeriod period, const Calendar& calendar);

// The tooltip heading of a slot.
std::optional<QString> usageRangeLabel(UsagePeriod period, const QString& label);

// One slot's running sums while a series is built.
struct UsageSlot {
    InterfaceByteCount bytes;
    Date markerDate;
};

// The sample of a filled slot: the marker time is "HH:mm:ss" for today and
// yesterday, the label otherwise.
UsageSample makeUsageSample(UsagePeriod period, const QString& label, const UsageSlot& slot, const Calendar& calendar);
// The clock reading ("HH:mm:ss") that marks a chart sample of today or
// yesterday, usage and speed alike.
QString clockMarkerTime(Date at, const Calendar& calendar);

// A calendar period's series by a plain scan of the today buckets.
std::vector<UsageSample> usageSamples(UsagePeriod period, const QStringList& labels, const UsageBucketMap& buckets,
                                      Date now, const Calendar& calendar);
// The custom range's series, one sample per bin.
std::vector<UsageSample> customRangeUsageSamples(const ZemboCustomRange& range, const UsageBucketMap& buckets, Date now,
                                                 const Calendar& calendar);
// Every period's series by a plain scan (the reference the fast path must match).
std::map<UsagePeriod, std::vector<UsageSample>> makeUsageSamplesByPeriod(const UsageBucketMap& todayBuckets,
                                                                         const ZemboCustomRange& customRange, Date now,
                                                                         const Calendar& calendar);
// The series published before any build: zero samples, calendar ones
// without marker times, custom over the default range.
std::map<UsagePeriod, std::vector<UsageSample>> makeEmptyUsageSamples(const ZemboCustomRange& defaultRange, Date now,
                                                                      const Calendar& calendar);

}  // namespace zembo
