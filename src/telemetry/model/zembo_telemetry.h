#pragma once

#include "platform/calendar.h"
#include "platform/clock.h"
#include "telemetry/model/palette.h"
#include "telemetry/model/periods.h"
#include "telemetry/model/provider_details.h"
#include "telemetry/model/telemetry_samples.h"
#include "telemetry/model/zembo_custom_range.h"

#include <cstdint>
#include <map>
#include <vector>

namespace zembo {

// The one value the store publishes after every tick and every panel, chart,
// notification rule and share card reads. A plain value: copied, never
// shared by reference. A period missing from a map means no data.
struct ZemboTelemetry {
    UsagePeriod selectedPeriod = UsagePeriod::session;  // written back by the usage view
    ZemboCustomRange customRange;                       // written back by the range picker
    NetworkUsage currentNetwork;
    std::vector<NetworkUsage> networks;  // most used first
    std::vector<DailyUsage> dailyUsage;  // the current week's seven rows
    double planCapGB = 50;
    std::int64_t resetDay = 1;
    double monthlyUsedGB = 0;
    double todayUsedGB = 0;
    double downloadMbps = 0;
    double uploadMbps = 0;
    double estimatedMaxDownloadMbps = 1.5;
    double sessionDuration = 0;  // seconds
    double sessionUsedGB = 0;
    double lastThirtyMinutesUsedGB = 0;
    double lastHourUsedGB = 0;
    std::vector<double> sessionUsageTrendValues;  // at most 36
    std::vector<double> usageTrendValues;         // at most 36
    std::map<SpeedPeriod, std::vector<SpeedSample>> speedSamplesByPeriod;
    std::map<UsagePeriod, std::vector<UsageSample>> usageSamplesByPeriod;
    std::map<UsagePeriod, std::uint64_t> usageBytesByPeriod;               // today ... custom
    std::map<UsagePeriod, InterfaceByteCount> usageTransferBytesByPeriod;  // session, 30 minutes, hour
    std::map<BreakdownPeriod, std::vector<BreakdownNetwork>> breakdownNetworksByPeriod;
    ProviderDetails providerDetails;
    // Which kept build of the period series the four maps above were last
    // copied from, 0 when they were set otherwise: a tick that changed
    // nothing then skips comparing every sample.
    std::uint64_t seriesStamp = 0;

    // The value before the first tick, shared and built once on first use
    // (its custom range is the default range of that moment).
    // The panels' questions about one period (GB = bytes / 10^9).
    double usedGB(UsagePeriod period) const;
    bool hasUsage(UsagePeriod period) const;
    std::vector<double> chartValues(UsagePeriod period) const;
    // GB per minute, hour, day or month; `now` and the calendar place today and the months.
    double usageRate(UsagePeriod period, Date now, const Calendar& calendar) const;
    QString usageRateTitle(UsagePeriod period, Date now) const;
    double speedMbps(UsagePeriod period) const;
    double averageSpeedMbps(SpeedPeriod period) const;
    // Whether any of the period's speed samples carries data.
    bool hasSpeedData(SpeedPeriod period) const;

    // The value shown before the first tick: the network being detected,
    // the last seven days as the custom range.
    static ZemboTelemetry makePlaceholder(const Clock& clock, const Calendar& calendar);
    // The network entry of the placeholder: "Detecting network" on "Local Network".
    static NetworkUsage placeholderNetwork();
};

}  // namespace zembo
