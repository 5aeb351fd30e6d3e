#pragma once

#include "platform/calendar.h"
#include "telemetry/history/store_records.h"
#include "telemetry/model/telemetry_samples.h"
#include "telemetry/series/period_series_memo.h"
#include "telemetry/series/usage_breakdown.h"
#include "telemetry/model/zembo_custom_range.h"

#include <cstdint>
#include <map>
#include <vector>

namespace zembo {

// Revisions of the indexes and of what builds keep from them come from one
// sequence: a value never stands for two states, whichever holds it.
std::uint64_t nextHistoryRevision();

// Wide enough that sums of 64-bit byte counts never wrap.
__extension__ typedef unsigned __int128 WideCount;

// The today buckets grouped by the local day (and month) of their marker
// date, with running sums, so that a build reads a handful of days and
// months per period instead of the whole history. The results are exactly
// those of a plain scan of every bucket; the store keeps the index in step
// with every recorded bucket and rebuilds it when the history is replaced or
// the time zone changes.
class BucketDayIndex {
public:
    // Exact sums; they are cut to 64 bits (saturating) only when read.
    struct Sum {
        WideCount received = 0;
        WideCount sent = 0;
        void add(const Sum& other) {
            received += other.received;
            sent += other.sent;
        }
        void add(std::uint64_t receivedBytes, std::uint64_t sentBytes) {
            received += receivedBytes;
            sent += sentBytes;
        }
        InterfaceByteCount bytes() const;
        std::uint64_t total() const;
    };
    // One bucket; years of them are indexed, so an entry is kept small
    // (its day is that of the list it is in).
    struct Entry {
        NetworkBucketKey key;  // shares the bucket map's key (or its parts)
        Date marker;
        std::uint64_t received = 0;
        std::uint64_t sent = 0;
        std::uint32_t identity = 0;  // see identityAt(); 0 (empty) unless per network
        std::uint8_t hour = 0;
        Sum bytes() const { return Sum{received, sent}; }
    };
    // A network's sum; seen once a bucket of the network was counted in.
    struct IdentitySum {
        Sum sum;
        bool seen = false;
    };
    struct Group {
        Sum total;
        // By network: identityAt(i)'s at i (a handful of networks).
        std::vector<IdentitySum> byIdentity;
        void add(const Group& other);
    };
    struct Day : Group {
        std::vector<Entry> entries;
    };

    // perNetwork: the keys are per-network bucket keys (identity, separator, window key).
    explicit BucketDayIndex(bool perNetwork = false);

    void rebuild(const UsageBucketMap& buckets, const Calendar& calendar);
    void rebuild(const NetworkUsageBucketMap& buckets, const Calendar& calendar);
    // Records the current state of one bucket (new or changed).
    void put(const NetworkBucketKey& key, Date marker, std::uint64_t received, std::uint64_t sent,
             const Calendar& calendar);
    void clear();
    // Whether the index was built for this calendar's time zone.
    bool isBuiltFor(const Calendar& calendar) const { return built_ && timeZoneId_ == calendar.timeZone().id(); }
    // Changes with every change of the index, to a value no index had before.
    std::uint64_t revision() const { return revision_; }

    const std::map<QDate, Day>& days() const { return days_; }
    // The network of an entry of a per-network index; empty otherwise.
    const QString& identity(const Entry& entry) const { return identities_[entry.identity]; }
    const QString& identityAt(std::size_t index) const { return identities_[index]; }
    // Sum of whole days from `from` to `to` (inclusive), using month sums where a month is whole.
    Group sumDays(QDate from, QDate to) const;

private:
    static int monthKey(QDate day) { return day.year() * 12 + day.month() - 1; }
    template <typename Buckets, typename Fields>
    void rebuildFrom(const Buckets& buckets, const Calendar& calendar, Fields fields);
    std::uint32_t identityOf(const NetworkBucketKey& key);
    // Adds an entry's bytes to its day's and month's sums, or takes them away.
    void count(Day& day, QDate date, const Entry& entry, bool add);
    void markBuilt(const Calendar& calendar);

    bool perNetwork_;
    std::uint64_t revision_;
    bool built_ = false;
    QByteArray timeZoneId_;
    std::vector<QString> identities_{QString()};
    std::map<QDate, Day> days_;
    std::map<int, Group> months_;
};

// The today speed buckets' keys grouped by the local day of their marker
// date. A build reads only which buckets lie in a range of days, so a key is
// all an entry holds: years of speed buckets cost a shared text each.
class BucketDayKeys {
public:
    BucketDayKeys();
    void rebuild(const SpeedBucketMap& buckets, const Calendar& calendar);
    // Records where a bucket (new or changed) now lies.
    void put(const QString& key, Date marker, const Calendar& calendar);
    void clear();
    bool isBuiltFor(const Calendar& calendar) const { return built_ && timeZoneId_ == calendar.timeZone().id(); }
    // Changes with every change of the index, to a value no index had before.
    std::uint64_t revision() const { return revision_; }
    // Keys of the buckets whose day lies between from and to (inclusive).
    std::vector<QString> keysBetween(QDate from, QDate to) const;

private:
    std::uint64_t revision_;
    bool built_ = false;
    QByteArray timeZoneId_;
    std::map<QDate, std::vector<QString>> days_;
};

// The three indexes a build reads, and what the last build can lend the next.
struct UsageHistoryIndex {
    BucketDayIndex usage{false};
    BucketDayIndex networkUsage{true};
    BucketDayKeys speed;
    mutable PeriodSeriesMemo seriesMemo;
};

// The fast counterparts of the plain scans; same results.
InterfaceByteCount indexedPeriodTransfer(const BucketDayIndex& index, UsagePeriod period, Date now,
                                         const ZemboCustomRange& customRange, const Calendar& calendar);
std::map<UsagePeriod, std::uint64_t> indexedUsageBytesByPeriod(const BucketDayIndex& index, Date now,
                                                               const ZemboCustomRange& customRange,
                                                               const Calendar& calendar);
std::map<UsagePeriod, std::vector<UsageSample>> indexedUsageSamplesByPeriod(const BucketDayIndex& index,
                                                                            const ZemboCustomRange& customRange,
                                                                            Date now, const Calendar& calendar);
// The custom period's samples alone, as the call above makes them.
std::vector<UsageSample> indexedCustomUsageSamples(const BucketDayIndex& index, const ZemboCustomRange& customRange,
                                                   Date now, const Calendar& calendar);
NetworkPeriodUsage indexedNetworkUsageInPeriod(UsagePeriod period, const BucketDayIndex& index, Date now,
                                               const ZemboCustomRange& customRange, const Calendar& calendar);
// The today speed buckets that can lie in the custom range, in key order.
std::vector<const SpeedBucket*> indexedCustomSpeedCandidates(const BucketDayKeys& index,
                                                             const SpeedBucketMap& todaySpeed,
                                                             const ZemboCustomRange& customRange,
                                                             const Calendar& calendar);

}  // namespace zembo
