/*
 * Selects two-hour usage buckets for a calendar period or a custom range, sums their bytes, and
 * names the chart slot each bucket belongs to. periodBuckets and customRangeBuckets return
 * pointers into the given map, sorted by marker date, so the result must not outlive that map.
 * sumTransfer adds the selected buckets; periodTransferBytes chooses the selection by period, and
 * the by-period functions build a map of totals on top of it.
 */
#include "telemetry/series/period_totals.h"

#include "telemetry/model/calendar_windows.h"
#include "telemetry/history/telemetry_recorder.h"

#include <algorithm>

namespace zembo {
namespace {

void sortByMarker(std::vector<const UsageBucket*>& buckets) {
    // stable_sort keeps buckets with equal marker dates in map iteration order, so ties come out
    // the same on every call.
    std::stable_sort(buckets.begin(), buckets.end(),
                     [](const UsageBucket* a, const UsageBucket* b) { return a->markerDate < b->markerDate; });
}

}  // namespace

std::vector<const UsageBucket*> periodBuckets(UsagePeriod period, const UsageBucketMap& buckets, Date at,
                                              const Calendar& calendar) {
    std::vector<const UsageBucket*> selected;
    for (const auto& [key, bucket] : buckets) {
        if (isDateInUsagePeriod(bucket.markerDate, period, at, calendar)) {
            selected.push_back(&bucket);
        }
    }
    sortByMarker(selected);
    return selected;
}

std::vector<const UsageBucket*> customRangeBuckets(const ZemboCustomRange& range, const UsageBucketMap& buckets) {
    // With min and max, a range whose end precedes its start selects the same buckets as the
    // reversed range.
    const Date lower = std::min(range.start, range.end);
    const Date upper = std::max(range.start, range.end);
    std::vector<const UsageBucket*> selected;
    for (const auto& [key, bucket] : buckets) {
        // Both bounds are inclusive, so a bucket marked exactly at either end is counted.
        if (bucket.markerDate >= lower && bucket.markerDate <= upper) {
            selected.push_back(&bucket);
        }
    }
    sortByMarker(selected);
    return selected;
}

InterfaceByteCount sumTransfer(const std::vector<const UsageBucket*>& buckets) {
    InterfaceByteCount sum;
    for (const UsageBucket* bucket : buckets) {
        // Received and sent are summed separately, so one direction reaching its limit leaves the
        // other exact.
        sum.receivedBytes = saturatingAdd(sum.receivedBytes, bucket->receivedBytes);
        sum.sentBytes = saturatingAdd(sum.sentBytes, bucket->sentBytes);
    }
    return sum;
}

InterfaceByteCount periodTransferBytes(UsagePeriod period, const UsageBucketMap& todayBuckets, Date at,
                                       const ZemboCustomRange& customRange, const Calendar& calendar) {
    // For custom, `at` and the calendar are unused; only the stored range decides the buckets.
    if (period == UsagePeriod::custom) {
        return sumTransfer(customRangeBuckets(customRange, todayBuckets));
    }
    return sumTransfer(periodBuckets(period, todayBuckets, at, calendar));
}

std::map<UsagePeriod, std::uint64_t> usageBytesByPeriod(
    const std::function<InterfaceByteCount(UsagePeriod)>& transferOf) {
    std::map<UsagePeriod, std::uint64_t> result;
    for (UsagePeriod period : kAllUsagePeriods) {
        // These short periods get no entry in the map, so callers find nothing under them.
        if (period == UsagePeriod::session || period == UsagePeriod::thirtyMinutes || period == UsagePeriod::hour) {
            continue;
        }
        const InterfaceByteCount transfer = transferOf(period);
        // The total saturates too: received and sent near the 64-bit limit give the limit, not a
        // small wrapped number.
        result[period] = saturatingAdd(transfer.receivedBytes, transfer.sentBytes);
    }
    return result;
}

std::map<UsagePeriod, std::uint64_t> makeUsageBytesByPeriod(const UsageBucketMap& todayBuckets, Date now,
                                                            const ZemboCustomRange& customRange,
                                                            const Calendar& calendar) {
    return usageBytesByPeriod(
        [&](UsagePeriod period) { return periodTransferBytes(period, todayBuckets, now, customRange, calendar); });
}

std::optional<QString> usageSampleLabel(UsagePeriod period, Date markerDate, Date now, const Calendar& calendar) {
    switch (period) {
        case UsagePeriod::today:
        case UsagePeriod::yesterday: return hourBlockLabel(markerDate, calendar);
        case UsagePeriod::thisWeek:
        case UsagePeriod::lastWeek: return weekdayLabel(markerDate, calendar);
        case UsagePeriod::thisMonth:
        case UsagePeriod::lastMonth: return weekOfMonthLabel(markerDate, calendar);
        case UsagePeriod::last30Days: {
            // Days are counted back from now: a bucket 12 days old falls in group 12/5 = 2, the
            // third label.
            const qint64 days = calendar.daysBetween(markerDate, now);
            // Markers in the future, or more than 29 days back, fit no slot.
            if (days < 0 || days > 29) return std::nullopt;
            return thirtyDayGroupLabels().at(static_cast<int>(days / 5));
        }
        case UsagePeriod::last90Days: {
            const qint64 days = calendar.daysBetween(markerDate, now);
            if (days < 0 || days > 89) return std::nullopt;
            // Fifteen-day groups: 89 days back gives 89/15 = 5, the sixth and last group.
            return ninetyDayGroupLabels().at(static_cast<int>(days / 15));
        }
        case UsagePeriod::thisYear: return monthLabel(markerDate, calendar);
        // All other periods, custom among them, fit no slot here.
        default: return std::nullopt;
    }
}

}  // namespace zembo
