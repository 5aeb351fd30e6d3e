#pragma once

#include "platform/calendar.h"
#include "telemetry/history/network_bucket_key.h"
#include "telemetry/history/store_records.h"
#include "telemetry/model/saturating_add.h"

#include <QChar>
#include <optional>
#include <vector>

namespace zembo {

NetworkBucketKey networkBucketKey(const QString& identityKey, const QString& windowKey);

// The six periods that are recorded; the others are derived from them.
inline constexpr std::array<UsagePeriod, 6> kRecordedUsagePeriods = {UsagePeriod::today,      UsagePeriod::thisWeek,
                                                                     UsagePeriod::thisMonth,  UsagePeriod::last30Days,
                                                                     UsagePeriod::last90Days, UsagePeriod::thisYear};
inline constexpr std::array<SpeedPeriod, 6> kRecordedSpeedPeriods = {SpeedPeriod::today,      SpeedPeriod::thisWeek,
                                                                     SpeedPeriod::thisMonth,  SpeedPeriod::last30Days,
                                                                     SpeedPeriod::last90Days, SpeedPeriod::thisYear};

// The slot label of a tick at time t for a recorded period.
QString recordedSlotLabel(UsagePeriod period, Date t, const Calendar& calendar);

// The state the recorder writes: the session counters and the two-hour log.
struct RecentUsage {
    std::optional<QString> currentSessionNetworkKey;
    InterfaceByteCount currentSessionUsage;
    std::vector<double> currentSessionTrendValues;
    std::vector<UsageDeltaSample> recentUsageDeltas;
};

// Adds a tick's rates to the speed buckets of the six recorded periods.
// `now` dates the peak and lowest markers of a fresh bucket.
void recordSpeed(SpeedBucketsByPeriod& speedBuckets, double downloadMbps, double uploadMbps, Date t, Date now,
                 const Calendar& calendar);

// Adds a tick's usage to the session, the two-hour log and the usage
// buckets of all networks and of the tick's network.
void recordUsage(UsageBucketsByPeriod& usageBuckets, NetworkUsageBucketsByPeriod& networkUsageBuckets,
                 RecentUsage& recent, std::uint64_t received, std::uint64_t sent, const QString& networkKey, Date t,
                 Date now, const Calendar& calendar);

// Drops log entries older than two hours before t (an entry exactly two hours old stays).
void pruneRecentUsageDeltas(std::vector<UsageDeltaSample>& deltas, Date t);
// In a log in time order, how many entries at its start the prune at t would drop.
std::size_t staleRecentUsageDeltaCount(const std::vector<UsageDeltaSample>& deltas, Date t);
// Whether the log's entries are in time order (equal times in any order).
bool deltasInTimeOrder(const std::vector<UsageDeltaSample>& deltas);
// In a log in time order, the first entry at or after `from`.
std::vector<UsageDeltaSample>::const_iterator firstDeltaFrom(const std::vector<UsageDeltaSample>& deltas, Date from);

// Moves the network's gauge ceiling for this tick's download rate and returns it.
double updateAdaptiveSpeedScale(SpeedScaleMap& scales, const QString& networkKey, double downloadMbps);

// Keeps only the last `limit` values.
void keepLast(std::vector<double>& values, std::size_t limit);

}  // namespace zembo
