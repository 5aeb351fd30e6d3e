#include "telemetry/series/recent_windows.h"

#include "telemetry/history/telemetry_recorder.h"

#include <limits>
#include <ranges>

namespace zembo {
namespace {

constexpr double kHour = 3600;
constexpr double kHalfHour = 1800;
// A sample at the tick's own time belongs to its windows.
constexpr double kEndMargin = 0.001;

// Exact sums of one network's samples, and whether any of them overflowed.
struct Sums {
    std::uint64_t received = 0;
    std::uint64_t sent = 0;
    bool overflowed = false;

    void add(const UsageDeltaSample& s) {
        overflowed = overflowed || s.receivedBytes > std::numeric_limits<std::uint64_t>::max() - received ||
                     s.sentBytes > std::numeric_limits<std::uint64_t>::max() - sent;
        received = saturatingAdd(received, s.receivedBytes);
        sent = saturatingAdd(sent, s.sentBytes);
    }
};

bool belongsTo(const UsageDeltaSample& s, const QString& key) { return s.networkKey && *s.networkKey == key; }

// The network's samples with a date in [from, to) of a log in time order.
Sums sumBetween(const std::vector<UsageDeltaSample>& deltas, const QString& key, Date from, Date to) {
    Sums sums;
    if (!(from < to)) {
        return sums;
    }
    for (const UsageDeltaSample& s : std::ranges::subrange(firstDeltaFrom(deltas, from), firstDeltaFrom(deltas, to))) {
        if (belongsTo(s, key)) {
            sums.add(s);
        }
    }
    return sums;
}

RecentWindows windowsOf(std::uint64_t hourReceived, std::uint64_t hourSent, std::uint64_t halfReceived,
                        std::uint64_t halfSent) {
    RecentWindows windows;
    windows.lastHour = InterfaceByteCount{hourReceived, hourSent};
    windows.lastThirtyMinutes = InterfaceByteCount{halfReceived, halfSent};
    return windows;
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
    if (leftHour.overflowed || leftHalfHour.overflowed || added.overflowed ||
        leftHour.received > memo.hourReceived || leftHour.sent > memo.hourSent ||
        leftHalfHour.received > memo.halfHourReceived || leftHalfHour.sent > memo.halfHourSent) {
        return false;
    }
    Sums hour{memo.hourReceived - leftHour.received, memo.hourSent - leftHour.sent};
    Sums halfHour{memo.halfHourReceived - leftHalfHour.received, memo.halfHourSent - leftHalfHour.sent};
    const auto addSums = [](Sums& sums, const Sums& more) {
        sums.overflowed = more.received > std::numeric_limits<std::uint64_t>::max() - sums.received ||
                          more.sent > std::numeric_limits<std::uint64_t>::max() - sums.sent;
        sums.received += more.received;
        sums.sent += more.sent;
    };
    addSums(hour, added);
    addSums(halfHour, added);
    if (hour.overflowed || halfHour.overflowed) {
        return false;
    }
    memo.tick = t;
    memo.hourReceived = hour.received;
    memo.hourSent = hour.sent;
    memo.halfHourReceived = halfHour.received;
    memo.halfHourSent = halfHour.sent;
    return true;
}

}  // namespace

RecentWindows recentUsageWindows(const std::vector<UsageDeltaSample>& deltas, bool inTimeOrder, const QString& key,
                                 Date t, RecentWindowsMemo* memo) {
    if (memo && inTimeOrder && slide(*memo, deltas, key, t)) {
        return windowsOf(memo->hourReceived, memo->hourSent, memo->halfHourReceived, memo->halfHourSent);
    }
    const Date hourStart = t - kHour;
    const Date halfHourStart = t - kHalfHour;
    const Date end = t + kEndMargin;
    Sums hour;
    Sums halfHour;
    const auto first = inTimeOrder ? firstDeltaFrom(deltas, hourStart) : deltas.begin();
    const auto last = inTimeOrder ? firstDeltaFrom(deltas, end) : deltas.end();
    for (const UsageDeltaSample& s : std::ranges::subrange(first, last)) {
        if (!(s.date >= hourStart && s.date < end) || !belongsTo(s, key)) {
            continue;
        }
        hour.add(s);
        if (s.date >= halfHourStart) {
            halfHour.add(s);
        }
    }
    if (memo) {
        memo->valid = inTimeOrder && !hour.overflowed && !halfHour.overflowed;
        memo->networkKey = key;
        memo->tick = t;
        memo->hourReceived = hour.received;
        memo->hourSent = hour.sent;
        memo->halfHourReceived = halfHour.received;
        memo->halfHourSent = halfHour.sent;
    }
    return windowsOf(hour.received, hour.sent, halfHour.received, halfHour.sent);
}

}  // namespace zembo
