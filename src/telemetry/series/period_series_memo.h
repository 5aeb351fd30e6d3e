#pragma once

// What one build of the period series can lend the next: the series, byte
// totals and breakdowns it made, and what they were made from. A tick on an
// idle link changes no bucket, so most ticks publish the same series again.

#include "platform/calendar.h"
#include "telemetry/history/store_records.h"
#include "telemetry/model/telemetry_samples.h"
#include "telemetry/model/zembo_custom_range.h"

#include <QByteArray>
#include <QDate>
#include <cstdint>
#include <limits>
#include <map>
#include <utility>
#include <vector>

namespace zembo {

// The per-period fields both builders fill: series, byte totals, breakdown.
struct PeriodSeries {
    std::map<UsagePeriod, std::vector<UsageSample>> usageSamples;
    std::map<UsagePeriod, std::uint64_t> usageBytes;
    std::map<SpeedPeriod, std::vector<SpeedSample>> speedSamples;
    std::map<BreakdownPeriod, std::vector<BreakdownNetwork>> breakdown;
};

// What the series read of the time and the calendar besides the buckets:
// the local day, the calendar's week rules and the custom range.
struct SeriesBasis {
    QDate day;
    QByteArray timeZoneId;
    int firstWeekday = 0;
    int minimumDaysInFirstWeek = 0;
    ZemboCustomRange customRange;

    static SeriesBasis of(Date now, const Calendar& calendar, const ZemboCustomRange& customRange);
    bool operator==(const SeriesBasis&) const = default;
};

struct PeriodSeriesMemo {
    PeriodSeries series;
    // Unique in the process for each making of the series, drawn from the
    // indexes' revisions (0: never made);
    // between two makings only the marker times of `slotsMarkedNow` move.
    std::uint64_t generation = 0;

    // The speed series follow the speed index (every period's speed buckets
    // change together with the today ones). A series read from a bucket
    // under a bare label (older files) depends on the time and is never kept.
    bool speedValid = false;
    std::uint64_t speedRevision = 0;
    SeriesBasis speedBasis;

    // The usage series, byte totals and breakdowns follow both usage
    // indexes, the stored networks and the setting that names the
    // unattributed rest. The rolling periods end at the current instant:
    // they take the same buckets while the time stays in [from, until).
    bool usageValid = false;
    std::uint64_t usageRevision = 0;
    std::uint64_t networkUsageRevision = 0;
    SeriesBasis usageBasis;
    Date validFrom{-std::numeric_limits<double>::infinity()};
    Date validUntil{std::numeric_limits<double>::infinity()};
    // The stored networks as they were (names, kinds, all-time bytes).
    std::vector<NetworkTotal> totals;
    bool unknownWiredIsEthernet = true;
    // The slots without a bucket of today and yesterday: their marker time
    // is the time of the build.
    std::vector<std::pair<UsagePeriod, std::size_t>> slotsMarkedNow;
};

}  // namespace zembo
