#pragma once

#include "platform/calendar.h"
#include "telemetry/history/store_records.h"
#include "telemetry/history/usage_history_index.h"
#include "telemetry/model/zembo_telemetry.h"
#include "telemetry/series/period_series_memo.h"
#include "telemetry/series/recent_windows.h"

#include <map>
#include <vector>

namespace zembo {

class UserDefaults;

// The network list and current entry of the last connected build, with what
// they were made from. An idle tick leaves the stored totals, the current
// network and its provider as they were, and then both serve again instead
// of being sorted and named anew.
struct NetworkListMemo {
    bool valid = false;
    std::vector<NetworkTotal> totals;  // in the map's order
    QString currentKey;
    QString carrier;
    NetworkUsage current;
    std::vector<NetworkUsage> networks;
};

// What the builders read of the store's history; the builders change only
// `usageTrendValues` (the today trend).
struct TelemetryBuildInput {
    const NetworkTotalMap& networkTotals;
    const std::map<QString, ProviderDetails>& providerDetailsByNetwork;
    const UsageBucketsByPeriod& usageBuckets;
    const NetworkUsageBucketsByPeriod& networkUsageBuckets;
    const SpeedBucketsByPeriod& speedBuckets;
    const std::vector<UsageDeltaSample>& recentUsageDeltas;
    Date currentSessionStartedAt;
    const InterfaceByteCount& currentSessionUsage;
    const std::vector<double>& currentSessionTrendValues;
    std::vector<double>& usageTrendValues;
    const UserDefaults& defaults;
    // When given (and built for the calendar's time zone), periods read only
    // their own days through it; otherwise every bucket is scanned.
    const UsageHistoryIndex* index = nullptr;
    // Whether `recentUsageDeltas` is in time order: then only the samples
    // of the last hour up to the tick are read.
    bool recentUsageDeltasInOrder = false;
    // When given, the last half hour and hour slide on from the last tick.
    RecentWindowsMemo* recentWindowsMemo = nullptr;
    // When given, the network list of the last build serves while nothing
    // it was made from has changed.
    NetworkListMemo* networkListMemo = nullptr;
};

struct ConnectedTickFigures {
    QString networkKey;
    Date tickTime;
    double downloadMbps = 0;
    double uploadMbps = 0;
    double speedCeilingMbps = 1.5;
};

// Rebuilds the published value for a reachable tick. `now` is the wall time
// of the build (period windows and daily rows); selectedPeriod, customRange,
// planCapGB and resetDay carry over from `telemetry`.
void buildConnectedTelemetry(ZemboTelemetry& telemetry, TelemetryBuildInput input, const ConnectedTickFigures& tick,
                             Date now, const Calendar& calendar);
void buildDisconnectedTelemetry(ZemboTelemetry& telemetry, TelemetryBuildInput input, Date now,
                                const Calendar& calendar);

// Networks by all-time usage, largest first (stable).
std::vector<const NetworkTotal*> sortedNetworkTotals(const NetworkTotalMap& totals);

// A network's colour by list position.
Color networkTint(int position);

// The per-period fields both builders fill (period_series_memo.h). With an
// index, what the last build made serves again where nothing it was made
// from has changed.
PeriodSeries buildPeriodSeries(const TelemetryBuildInput& input, const ZemboCustomRange& customRange, Date now,
                               const Calendar& calendar);

// The seven weekday rows; only today's row carries a value.
std::vector<DailyUsage> makeDailyUsage(double todayGB, Date now, const Calendar& calendar);
// The same rows brought up to date in place: a row keeps its id while its
// weekday stays in its place, so a tick makes no new ids.
void refreshDailyUsage(std::vector<DailyUsage>& rows, double todayGB, Date now, const Calendar& calendar);

}  // namespace zembo
