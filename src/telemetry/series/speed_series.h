#pragma once

#include "platform/calendar.h"
#include "telemetry/history/store_records.h"
#include "telemetry/model/telemetry_samples.h"
#include "telemetry/model/zembo_custom_range.h"

#include <map>
#include <optional>
#include <vector>

namespace zembo {

std::optional<QString> speedRangeLabel(SpeedPeriod period, const QString& label);

// A calendar period's series: each slot's bucket is found by its window key
// at the reference date, in the map of the key period (the current period
// for the previous ones).
std::vector<SpeedSample> speedSamples(SpeedPeriod period, std::optional<SpeedPeriod> keyPeriod,
                                      const QStringList& labels, const SpeedBucketMap& buckets, Date referenceDate,
                                      Date now, const Calendar& calendar, bool* readBareLabel = nullptr);
// The custom range's series: the today buckets merged per bin. `candidates`
// are the buckets to consider in key order; without it the whole map is read.
std::vector<SpeedSample> customRangeSpeedSamples(const ZemboCustomRange& range, const SpeedBucketMap& buckets,
                                                 const Calendar& calendar,
                                                 const std::vector<const SpeedBucket*>* candidates = nullptr);
// Ten series, today to custom (no realtime series).
// readBareLabel, when given, is set when a sample came from a bucket under a
// bare label (older files), whose place in a period depends on the time.
std::map<SpeedPeriod, std::vector<SpeedSample>> makeSpeedSamplesByPeriod(
    const SpeedBucketsByPeriod& speedBuckets, const ZemboCustomRange& customRange, Date now, const Calendar& calendar,
    const std::vector<const SpeedBucket*>* customCandidates = nullptr, bool* readBareLabel = nullptr);
std::map<SpeedPeriod, std::vector<SpeedSample>> makeEmptySpeedSamples(const ZemboCustomRange& defaultRange, Date now,
                                                                      const Calendar& calendar);

}  // namespace zembo
