/*
 * Folds each new reading into the store's history. A speed reading updates one bucket per recorded
 * speed period; a usage reading updates the current session's totals and trend, a two-hour log of
 * deltas, and both the total and the per-network bucket of every recorded usage period. Buckets
 * are found by a window key made from the reading's time and the calendar, and a bucket whose
 * stored window key differs is started over. A per-network speed scale ceiling is adapted
 * separately.
 */
#include "telemetry/history/telemetry_recorder.h"

#include "telemetry/model/calendar_windows.h"

#include <algorithm>

namespace zembo {
namespace {

constexpr std::size_t kSessionTrendLimit = 36;
// Deltas more than two hours older than the newest reading are pruned.
constexpr double kRecentUsageWindowSeconds = 7200.0;

// A bucket that is missing, or stored under a key it does not carry (a
// restored bucket without window key), starts over from zero.
template <typename Map>
UsageBucket& usageBucketFor(Map& map, const typename Map::key_type& mapKey, const QString& windowKey,
                            const QString& label, Date now) {
    auto it = map.find(mapKey);
    // A fresh bucket's marker is now; recordUsage then sets it to the reading's time.
    if (it == map.end() || it->second.windowKey != windowKey) {
        UsageBucket fresh;
        fresh.label = label;
        fresh.markerDate = now;
        fresh.windowKey = windowKey;
        it = map.insert_or_assign(mapKey, std::move(fresh)).first;
    }
    return it->second;
}

}  // namespace

NetworkBucketKey networkBucketKey(const QString& identityKey, const QString& windowKey) {
    return NetworkBucketKey(identityKey, windowKey);
}

QString recordedSlotLabel(UsagePeriod period, Date t, const Calendar& calendar) {
    switch (period) {
        case UsagePeriod::today: return hourBlockLabel(t, calendar);
        case UsagePeriod::thisWeek: return weekdayLabel(t, calendar);
        case UsagePeriod::thisMonth: return weekOfMonthLabel(t, calendar);
        case UsagePeriod::last30Days: return dayOfMonthRangeLabel(t, calendar);
        case UsagePeriod::last90Days: return daysAgoRangeLabel(t, t, calendar);
        case UsagePeriod::thisYear: return monthLabel(t, calendar);
        // Other periods get an empty label.
        default: return {};
    }
}

void recordSpeed(SpeedBucketsByPeriod& speedBuckets, double downloadMbps, double uploadMbps, Date t, Date now,
                 const Calendar& calendar) {
    // Negative speeds, and NaN since its comparison fails, count as 0.
    const double down = downloadMbps > 0 ? downloadMbps : 0.0;
    const double up = uploadMbps > 0 ? uploadMbps : 0.0;
    for (SpeedPeriod period : kRecordedSpeedPeriods) {
        // Each speed bucket's label comes from the matching usage period's slot.
        const QString label = recordedSlotLabel(usagePeriod(period), t, calendar);
        const QString key = speedWindowKey(period, label, t, calendar);
        SpeedBucketMap& map = speedBuckets[period];
        auto it = map.find(key);
        if (it == map.end() || it->second.windowKey != key) {
            SpeedBucket fresh;
            fresh.label = label;
            fresh.peakMarkerDate = now;
            fresh.lowestMarkerDate = now;
            fresh.windowKey = key;
            it = map.insert_or_assign(key, std::move(fresh)).first;
        }
        SpeedBucket& bucket = it->second;
        bucket.markerDate = t;
        bucket.downloadTotal += down;
        bucket.uploadTotal += up;
        bucket.count += 1;
        // >= moves the peak's marker to the latest of equal peaks.
        if (down >= bucket.peakDownload) {
            bucket.peakDownload = down;
            bucket.peakMarkerDate = t;
        }
        // Only positive speeds can be lowest: downloads 10, 0, 10 give peak and lowest 10, both
        // marked at the third reading, while the 0 counts only in the totals and count.
        if (down > 0 && (!bucket.lowestDownload || *bucket.lowestDownload >= down)) {
            bucket.lowestDownload = down;
            bucket.lowestMarkerDate = t;
        }
    }
}

void keepLast(std::vector<double>& values, std::size_t limit) {
    if (values.size() > limit) {
        // 37 values with a limit of 36 lose the oldest one; order is kept.
        values.erase(values.begin(), values.end() - static_cast<std::ptrdiff_t>(limit));
    }
}

void pruneRecentUsageDeltas(std::vector<UsageDeltaSample>& deltas, Date t) {
    // A sample exactly at the cutoff stays; remove_if keeps the rest in order.
    const Date cutoff = t - kRecentUsageWindowSeconds;
    deltas.erase(
        std::remove_if(deltas.begin(), deltas.end(), [cutoff](const UsageDeltaSample& s) { return s.date < cutoff; }),
        deltas.end());
}

std::size_t staleRecentUsageDeltaCount(const std::vector<UsageDeltaSample>& deltas, Date t) {
    // Needs deltas sorted by date (see deltasInTimeOrder): counts by binary search the leading
    // samples older than two hours.
    return static_cast<std::size_t>(firstDeltaFrom(deltas, t - kRecentUsageWindowSeconds) - deltas.begin());
}

bool deltasInTimeOrder(const std::vector<UsageDeltaSample>& deltas) {
    return std::is_sorted(deltas.begin(), deltas.end(),
                          [](const UsageDeltaSample& a, const UsageDeltaSample& b) { return a.date < b.date; });
}

std::vector<UsageDeltaSample>::const_iterator firstDeltaFrom(const std::vector<UsageDeltaSample>& deltas, Date from) {
    // The first sample not before from; the answer holds only for a date-sorted log.
    return std::partition_point(deltas.begin(), deltas.end(),
                                [from](const UsageDeltaSample& s) { return s.date < from; });
}

void recordUsage(UsageBucketsByPeriod& usageBuckets, NetworkUsageBucketsByPeriod& networkUsageBuckets,
                 RecentUsage& recent, std::uint64_t received, std::uint64_t sent, const QString& networkKey, Date t,
                 Date now, const Calendar& calendar) {
    // Only the current session's network adds to the session totals and trend.
    if (recent.currentSessionNetworkKey == networkKey) {
        auto& session = recent.currentSessionUsage;
        session.receivedBytes = saturatingAdd(session.receivedBytes, received);
        session.sentBytes = saturatingAdd(session.sentBytes, sent);
        recent.currentSessionTrendValues.push_back(
            static_cast<double>(saturatingAdd(session.receivedBytes, session.sentBytes)) / 1e9);
        keepLast(recent.currentSessionTrendValues, kSessionTrendLimit);
    }

    // Appended before the prune, so the new sample is never among those dropped.
    recent.recentUsageDeltas.push_back(UsageDeltaSample{t, networkKey, received, sent});
    pruneRecentUsageDeltas(recent.recentUsageDeltas, t);

    for (UsagePeriod period : kRecordedUsagePeriods) {
        const QString label = recordedSlotLabel(period, t, calendar);
        const QString key = usageWindowKey(period, label, t, calendar);
        // The same bytes go to the total bucket, keyed by the window key, and to the network's
        // bucket, keyed by its identity and the window.
        for (UsageBucket* bucket :
             {&usageBucketFor(usageBuckets[period], key, key, label, now),
              &usageBucketFor(networkUsageBuckets[period], networkBucketKey(networkKey, key), key, label, now)}) {
            bucket->receivedBytes = saturatingAdd(bucket->receivedBytes, received);
            bucket->sentBytes = saturatingAdd(bucket->sentBytes, sent);
            bucket->markerDate = t;
        }
    }
}

double updateAdaptiveSpeedScale(SpeedScaleMap& scales, const QString& networkKey, double downloadMbps) {
    AdaptiveSpeedScale scale;
    if (auto it = scales.find(networkKey); it != scales.end()) {
        scale = it->second;
    }
    const double down = downloadMbps > 0 ? downloadMbps : 0.0;
    const double peak = std::max(scale.observedPeakMbps, down);
    // Down 40 with peak 80 gives max(50, 92, 1.5) = 92, rounded by niceSpeedCeiling.
    const double target = std::max({1.25 * down, 1.15 * peak, 1.5});
    const double nice = niceSpeedCeiling(target);
    // A higher ceiling is taken at once; a lower one is approached by 4% per reading, never below
    // 1.5: ceiling 100 with nice 50 becomes 98.
    const double ceiling = nice > scale.ceilingMbps ? nice : std::max(0.96 * scale.ceilingMbps + 0.04 * nice, 1.5);
    scales[networkKey] = AdaptiveSpeedScale{peak, ceiling};
    return ceiling;
}

}  // namespace zembo
