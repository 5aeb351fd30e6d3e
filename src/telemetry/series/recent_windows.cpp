#include "telemetry/series/recent_windows.h"

#include "telemetry/history/telemetry_recorder.h"

#include <ranges>

namespace zembo {
namespace {

constexpr double kHour = 3600;
constexpr double kHalfHour = 1800;
// A sample at the tick's own time belongs to its windows.
constexpr double kEndMargin = 0.001;

// Exact sums of one network's samples, as the day index keeps them.
using Sums = BucketDayIndex::Sum;

bool fits(const Sums& sums) { return sums.received <= WideCount{UINT64_MAX} && sums.sent <= WideCount{UINT64_MAX}; }

// Whether the samples that left a window are part of its sum.
bool covers(const Sums& sums, const Sums& part) { return part.received <= sums.received && part.sent <= sums.sent; }

Sums slid(const Sums& sums, const Sums& left, const Sums& added) {
    return {sums.received - left.received + added.received, sums.sent - left.sent + added.sent};
}

bool belongsTo(const UsageDeltaSample& s, const QString& key) { return s.networkKey && *s.networkKey == key; }

// The network's samples with a date in [from, to) of a log in time order.
Sums sumBetween(const std::vector<UsageDeltaSample>& deltas, const QString& key, Date from, Date to) {
    Sums sums;
    if (!(from < to)) {
        return sums;
    }
    for (const UsageDeltaSample& s : std::ranges::subrange(firstDeltaFrom(deltas, from), firstDeltaFrom(deltas, to))) {
        if (belongsTo(s, key)) {
            sums.add(s.receivedBytes, s.sentBytes);
        }
    }
    return sums;
}

// Slides the memo's windows from its tick to t; false when it cannot.
bool slide(RecentWindowsMemo& memo, const std::vector<UsageDeltaSample>& deltas, const QString& key, Date t) {
    const Date before = memo.tick;
    // A sample added at the memo's own tick could not be told from one it
    // counted; a jump back, or past the half hour, starts afresh.
    if (!memo.valid || memo.networkKey != key || !(t >= before + kEndMargin) || t - before > kHalfHour) {
        return false;
    }
    const Sums leftHour = sumBetween(deltas, key, before - kHour, t - kHour);
    const Sums leftHalfHour = sumBetween(deltas, key, before - kHalfHour, t - kHalfHour);
    const Sums added = sumBetween(deltas, key, before + kEndMargin, t + kEndMargin);
    if (!covers(memo.hour, leftHour) || !covers(memo.halfHour, leftHalfHour)) {
        return false;
    }
    const Sums hour = slid(memo.hour, leftHour, added);
    const Sums halfHour = slid(memo.halfHour, leftHalfHour, added);
    if (!fits(hour) || !fits(halfHour)) {
        return false;
    }
    memo.tick = t;
    memo.hour = hour;
    memo.halfHour = halfHour;
    return true;
}

}  // namespace

RecentWindows recentUsageWindows(const std::vector<UsageDeltaSample>& deltas, bool inTimeOrder, const QString& key,
                                 Date t, RecentWindowsMemo* memo) {
    Sums hour;
    Sums halfHour;
    if (memo && inTimeOrder && slide(*memo, deltas, key, t)) {
        hour = memo->hour;
        halfHour = memo->halfHour;
    } else {
        const Date hourStart = t - kHour;
        const Date halfHourStart = t - kHalfHour;
        const Date end = t + kEndMargin;
        const auto first = inTimeOrder ? firstDeltaFrom(deltas, hourStart) : deltas.begin();
        const auto last = inTimeOrder ? firstDeltaFrom(deltas, end) : deltas.end();
        for (const UsageDeltaSample& s : std::ranges::subrange(first, last)) {
            if (!(s.date >= hourStart && s.date < end) || !belongsTo(s, key)) {
                continue;
            }
            hour.add(s.receivedBytes, s.sentBytes);
            if (s.date >= halfHourStart) {
                halfHour.add(s.receivedBytes, s.sentBytes);
            }
        }
        if (memo) {
            *memo = RecentWindowsMemo{inTimeOrder && fits(hour) && fits(halfHour), key, t, hour, halfHour};
        }
    }
    RecentWindows windows;
    windows.lastHour = hour.bytes();
    windows.lastThirtyMinutes = halfHour.bytes();
    return windows;
}

}  // namespace zembo
