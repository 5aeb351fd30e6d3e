#pragma once

#include "platform/calendar.h"
#include "telemetry/history/store_records.h"
#include "telemetry/model/telemetry_samples.h"
#include "telemetry/model/zembo_custom_range.h"

#include <map>
#include <vector>

namespace zembo {

class UserDefaults;

// A period's usage per identity key, before names and colours are attached.
using NetworkPeriodUsage = std::vector<std::pair<QString, std::uint64_t>>;

// The identity key of a per-network bucket key: the text before the first
// separator, trimmed; empty when there is none to use.
QString identityKeyOfNetworkBucket(const QString& compositeKey);
QString identityKeyOfNetworkBucket(const NetworkBucketKey& key);

// Per-network sums of one period by a plain scan of the per-network today buckets.
NetworkPeriodUsage networkUsageInPeriod(UsagePeriod period, const NetworkUsageBucketMap& networkTodayBuckets, Date now,
                                        const ZemboCustomRange& customRange, const Calendar& calendar);

// Whether the usage no stored network accounts for is shown as
// "Unattributed usage" rather than as Ethernet.
bool namesRestUnattributed(const UserDefaults& defaults);

// The donut entries of a period: one per stored, specifically named network
// with usage, plus the remainder when it exceeds 10,000 bytes, largest first.
std::vector<BreakdownNetwork> breakdownNetworks(std::uint64_t periodTotal, const NetworkPeriodUsage& usage,
                                                const NetworkTotalMap& networkTotals, const UserDefaults& defaults);

}  // namespace zembo
