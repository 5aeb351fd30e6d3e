#pragma once

#include "telemetry/history/telemetry_recorder.h"
#include "telemetry/history/usage_history_index.h"
#include "telemetry/model/calendar_windows.h"
#include "telemetry/series/telemetry_builder.h"

#include <cstdint>
#include <map>
#include <vector>

namespace zembo::testing {

// The history a test records tick by tick, with its day index.
struct RecordedHistory {
    UsageBucketsByPeriod usage;
    NetworkUsageBucketsByPeriod perNetwork;
    SpeedBucketsByPeriod speed;
    RecentUsage recent;
    UsageHistoryIndex index;
};

// What the store does for a tick with traffic at time t: records the usage
// and the speed, and puts today's touched buckets into the day index.
inline void recordIndexedTick(RecordedHistory& h, const QString& network, std::uint64_t received, std::uint64_t sent,
                              double downloadMbps, double uploadMbps, Date t, const Calendar& cal) {
    recordUsage(h.usage, h.perNetwork, h.recent, received, sent, network, t, t, cal);
    recordSpeed(h.speed, downloadMbps, uploadMbps, t, t, cal);
    const QString key = usageWindowKey(UsagePeriod::today, hourBlockLabel(t, cal), t, cal);
    const UsageBucket& all = h.usage[UsagePeriod::today][key];
    h.index.usage.put(key, all.markerDate, all.receivedBytes, all.sentBytes, cal);
    const NetworkBucketKey own = networkBucketKey(network, key);
    const UsageBucket& mine = h.perNetwork[UsagePeriod::today][own];
    h.index.networkUsage.put(own, mine.markerDate, mine.receivedBytes, mine.sentBytes, cal);
    const SpeedBucket& rate = h.speed[SpeedPeriod::today][key];
    h.index.speed.put(key, rate.markerDate.value_or(rate.peakMarkerDate), cal);
}

// What a build reads besides the history, for builds with no session and no
// provider details: the trend it extends lives here.
struct BuildInputs {
    std::map<QString, ProviderDetails> details;
    InterfaceByteCount session;
    std::vector<double> sessionTrend;
    std::vector<double> trend;

    // Through the history's day index, or (indexed false) by scanning every bucket.
    TelemetryBuildInput over(const RecordedHistory& h, const NetworkTotalMap& totals, const UserDefaults& defaults,
                             bool indexed = true) {
        return {totals,  details, h.usage,      h.perNetwork, h.speed,  h.recent.recentUsageDeltas,
                Date(0), session, sessionTrend, trend,        defaults, indexed ? &h.index : nullptr};
    }
};

}  // namespace zembo::testing
