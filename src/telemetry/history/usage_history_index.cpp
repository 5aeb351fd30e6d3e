/*
 * Builds per-day indexes of history buckets and uses them to answer period totals, chart samples
 * and per-network shares without rescanning every bucket. BucketDayIndex files each usage bucket
 * under its local day and keeps running sums per day and per month, plus per-identity sums when
 * built per network. rebuild lays the index out from a whole bucket map, and put moves or updates
 * one bucket in place. WindowWalker maps a period onto the index: whole days are read from their
 * group sums, and the edge days of rolling windows and custom ranges are read bucket by bucket and
 * filtered by marker. BucketDayKeys does the same day grouping for speed buckets, keeping only
 * their keys, and every clear, build or put takes a fresh revision from one shared counter.
 */
#include "telemetry/history/usage_history_index.h"

#include "telemetry/history/telemetry_recorder.h"
#include "telemetry/model/calendar_windows.h"
#include "telemetry/series/custom_range_bins.h"
#include "telemetry/series/period_totals.h"
#include "telemetry/series/usage_series.h"

#include <algorithm>
#include <atomic>
#include <set>

namespace zembo {
namespace {

using Sum = BucketDayIndex::Sum;
using Group = BucketDayIndex::Group;

// Ceiling that wide sums are clamped to when they are reported as 64-bit byte counts.
constexpr WideCount kMax64 = UINT64_MAX;

// Saturates instead of wrapping: any value above UINT64_MAX comes back as UINT64_MAX.
std::uint64_t clamp64(WideCount v) { return v > kMax64 ? UINT64_MAX : static_cast<std::uint64_t>(v); }

// The whole days a calendar period covers at `now`; `endsNow` marks the
// rolling periods, whose window stops at the current instant.
struct DayWindow {
    // First local day of the window, inclusive.
    QDate from;
    // Last local day of the window, inclusive; it can lie after today for fixed periods.
    QDate to;
    // Set only by last30Days and last90Days; every other period leaves it false.
    bool endsNow = false;
};

// Returns inclusive local-day bounds for a period. Any period not listed, custom included, yields
// a default window whose invalid `from` tells callers to skip it. Example: thisMonth in a 30-day
// month runs from day 1 to first.addMonths(1).addDays(-1), which is day 30.
DayWindow dayWindow(UsagePeriod period, QDate today, const Calendar& calendar) {
    switch (period) {
        case UsagePeriod::today: return {today, today};
        case UsagePeriod::yesterday: return {today.addDays(-1), today.addDays(-1)};
        case UsagePeriod::thisWeek: {
            const QDate first = calendar.firstDayOfWeek(today);
            return {first, first.addDays(6)};
        }
        case UsagePeriod::lastWeek: {
            // Stepping back seven days before finding the week start gives the whole calendar week
            // before the current one.
            const QDate first = calendar.firstDayOfWeek(today.addDays(-7));
            return {first, first.addDays(6)};
        }
        case UsagePeriod::thisMonth: {
            const QDate first(today.year(), today.month(), 1);
            return {first, first.addMonths(1).addDays(-1)};
        }
        case UsagePeriod::lastMonth: {
            // Only the year and month of `previous` are used, so the day that addMonths clamps to
            // does not matter.
            const QDate previous = today.addMonths(-1);
            const QDate first(previous.year(), previous.month(), 1);
            return {first, first.addMonths(1).addDays(-1)};
        }
        // today minus 29 through today is 30 days; endsNow makes today's buckets count only up to
        // `now`.
        case UsagePeriod::last30Days: return {today.addDays(-29), today, true};
        case UsagePeriod::last90Days: return {today.addDays(-89), today, true};
        // The whole year is covered, later days included; days with no buckets are simply absent
        // from the index.
        case UsagePeriod::thisYear: return {QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
        default: return {};
    }
}

// Walks the buckets of a period at bucket level where a whole day cannot be
// taken at once, and whole days (or months) elsewhere.
class WindowWalker {
public:
    // today_ is worked out once, so every walk on this walker uses the same local day even if
    // midnight passes between calls.
    WindowWalker(const BucketDayIndex& index, Date now, const Calendar& calendar)
        : index_(index), now_(now), calendar_(calendar), today_(calendar.localDate(now)) {}

    // Calls dayFn(day, group) for whole days and entryFn(entry) for single buckets.
    template <typename DayFn, typename EntryFn>
    void walk(UsagePeriod period, DayFn dayFn, EntryFn entryFn) const {
        const DayWindow window = dayWindow(period, today_, calendar_);
        if (!window.from.isValid()) {
            return;
        }
        // Fixed windows take every indexed day whole, today included, with no marker check.
        if (!window.endsNow) {
            forDays(window.from, window.to, dayFn);
            return;
        }
        // The rolling windows end at the current instant: today's buckets are
        // read one by one, and later days not at all.
        forDays(window.from, today_.addDays(-1), dayFn);
        // Only today's entries whose marker is at or before now_ are passed on.
        forEntries(today_, [&](const BucketDayIndex::Entry& e) {
            if (e.marker <= now_) entryFn(e);
        });
    }

    template <typename DayFn>
    void forDays(QDate from, QDate to, DayFn dayFn) const {
        const auto& days = index_.days();
        // days_ is ordered by date, so this visits the window's days in order; days with no
        // entries are not in the map at all.
        for (auto it = days.lower_bound(from); it != days.end() && it->first <= to; ++it) {
            dayFn(it->first, it->second);
        }
    }

    template <typename EntryFn>
    void forEntries(QDate day, EntryFn entryFn) const {
        // A day with no entries is absent, and then entryFn is never called.
        const auto it = index_.days().find(day);
        if (it == index_.days().end()) {
            return;
        }
        for (const BucketDayIndex::Entry& entry : it->second.entries) {
            entryFn(entry);
        }
    }

    // Custom range: whole days strictly between the bounds' days, single
    // buckets on the two bound days.
    template <typename DayFn, typename EntryFn>
    void walkRange(const ZemboCustomRange& range, DayFn dayFn, EntryFn entryFn) const {
        // Example: bounds on day 3 and day 6 read the entries of days 3 and 6 one by one, filtered
        // by marker, and take days 4 and 5 whole. Adjacent bound days have daysTo of 1, so no
        // whole day is taken.
        const Date lower = range.lowerBound();
        const Date upper = range.upperBound();
        const QDate first = calendar_.localDate(lower);
        const QDate last = calendar_.localDate(upper);
        auto inRange = [&](const BucketDayIndex::Entry& e) {
            if (e.marker >= lower && e.marker <= upper) entryFn(e);
        };
        forEntries(first, inRange);
        // When both bounds fall on one day, its entries are read only once.
        if (last != first) {
            forEntries(last, inRange);
        }
        if (first.daysTo(last) > 1) {
            forDays(first.addDays(1), last.addDays(-1), dayFn);
        }
    }

    QDate today() const { return today_; }

private:
    const BucketDayIndex& index_;
    Date now_;
    const Calendar& calendar_;
    QDate today_;
};

}  // namespace

// Each side is clamped separately to fit the 64-bit byte count.
InterfaceByteCount BucketDayIndex::Sum::bytes() const { return InterfaceByteCount{clamp64(received), clamp64(sent)}; }

std::uint64_t BucketDayIndex::Sum::total() const {
    // Each side saturates first, as the sequential sums do.
    const WideCount sum = static_cast<WideCount>(clamp64(received)) + clamp64(sent);
    // Adding two clamped sides can pass the 64-bit ceiling, so the total is clamped once more.
    // Example: a saturated received side plus 5 sent bytes gives UINT64_MAX.
    return clamp64(sum);
}

// Process-wide counter shared by every index and key list. It starts at 1, and each call returns
// the next value, so two states never share a revision.
std::uint64_t nextHistoryRevision() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

BucketDayIndex::BucketDayIndex(bool perNetwork) : perNetwork_(perNetwork), revision_(nextHistoryRevision()) {}

// Slot 0 of identities_ becomes the empty string, which is the slot identityOf returns when the
// index is not per network.
void BucketDayIndex::clear() {
    revision_ = nextHistoryRevision();
    identities_.assign(1, QString());
    days_.clear();
    months_.clear();
    built_ = false;
}

// Stores the time zone whose local days the layout was built for, along with a new revision.
void BucketDayIndex::markBuilt(const Calendar& calendar) {
    revision_ = nextHistoryRevision();
    built_ = true;
    timeZoneId_ = calendar.timeZone().id();
}

// Linear search over the known identities; an unseen one is appended and gets the next index.
// After clear, slot 0 holds the empty string, so a key whose trimmed identity is empty maps to 0.
std::uint32_t BucketDayIndex::identityOf(const NetworkBucketKey& key) {
    if (!perNetwork_) {
        return 0;
    }
    // As identityKeyOfNetworkBucket, without a new string for every bucket.
    const QStringView identity = key.identity().trimmed();
    // A handful of networks.
    for (std::size_t i = 0; i < identities_.size(); ++i) {
        if (identities_[i] == identity) {
            return static_cast<std::uint32_t>(i);
        }
    }
    identities_.push_back(identity.toString());
    return static_cast<std::uint32_t>(identities_.size() - 1);
}

// Merges another group: the total is added, byIdentity grows to the longer length, matching slots
// are summed and their seen flags ORed.
void BucketDayIndex::Group::add(const Group& other) {
    total.add(other.total);
    if (byIdentity.size() < other.byIdentity.size()) {
        byIdentity.resize(other.byIdentity.size());
    }
    for (std::size_t i = 0; i < other.byIdentity.size(); ++i) {
        byIdentity[i].sum.add(other.byIdentity[i].sum);
        byIdentity[i].seen = byIdentity[i].seen || other.byIdentity[i].seen;
    }
}

// Adds an entry to, or subtracts it from, its day's and month's totals and, per network, from its
// identity slot. Removing is a plain subtraction of the entry's own bytes.
void BucketDayIndex::count(Day& day, QDate date, const Entry& entry, bool add) {
    const auto apply = [&](Sum& sum) {
        if (add) {
            sum.add(entry.received, entry.sent);
        } else {
            sum.received -= entry.received;
            sum.sent -= entry.sent;
        }
    };
    const auto byIdentity = [&entry, add](Group& group) -> Sum& {
        if (group.byIdentity.size() <= entry.identity) {
            group.byIdentity.resize(entry.identity + 1);
        }
        IdentitySum& slot = group.byIdentity[entry.identity];
        // seen is set on add and never cleared by a removal, so an identity stays listed even if
        // its sum falls back to zero.
        slot.seen = slot.seen || add;
        return slot.sum;
    };
    // operator[] creates the month's group the first time one of its days is counted.
    Group& month = months_[monthKey(date)];
    apply(day.total);
    apply(month.total);
    if (perNetwork_) {
        apply(byIdentity(day));
        apply(byIdentity(month));
    }
}

// `fields` turns a bucket into a (marker, received, sent) tuple, so one routine serves both usage
// map types.
template <typename Buckets, typename Fields>
void BucketDayIndex::rebuildFrom(const Buckets& buckets, const Calendar& calendar, Fields fields) {
    clear();
    // Two passes: the first finds each bucket's local day and hour (the
    // costly part) and counts the buckets of each day; the second lays the
    // entries out in lists of their final size, without a copy of them all.
    struct Place {
        QDate day;
        std::uint8_t hour = 0;
    };
    std::vector<Place> places;
    places.reserve(buckets.size());
    std::map<QDate, std::size_t> counts;
    for (const auto& [key, bucket] : buckets) {
        const Calendar::WallTime local = calendar.wallTime(std::get<0>(fields(bucket)));
        places.push_back(Place{local.date, static_cast<std::uint8_t>(local.time.hour())});
        ++counts[local.date];
    }
    for (const auto& [date, size] : counts) {
        // days_ is empty after clear() and counts iterates in ascending date order, so hinting at
        // end() appends each day cheaply.
        days_.emplace_hint(days_.end(), date, Day{})->second.entries.reserve(size);
    }
    // The second pass walks the buckets in the same order as the first, which keeps `place`
    // aligned with each bucket.
    auto place = places.begin();
    for (const auto& [key, bucket] : buckets) {
        const auto [marker, received, sent] = fields(bucket);
        Day& day = days_.find(place->day)->second;
        // The stored hour is used later to place today's and yesterday's entries into two-hour
        // slots.
        day.entries.push_back(Entry{key, marker, received, sent, identityOf(key), place->hour});
        count(day, place->day, day.entries.back(), true);
        ++place;
    }
    markBuilt(calendar);
}

namespace {
// Shared field extractor for the all-networks and per-network usage maps.
auto usageFields(const UsageBucket& bucket) {
    return std::tuple(bucket.markerDate, bucket.receivedBytes, bucket.sentBytes);
}
}  // namespace

void BucketDayIndex::rebuild(const UsageBucketMap& buckets, const Calendar& calendar) {
    rebuildFrom(buckets, calendar, usageFields);
}

void BucketDayIndex::rebuild(const NetworkUsageBucketMap& buckets, const Calendar& calendar) {
    rebuildFrom(buckets, calendar, usageFields);
}

BucketDayKeys::BucketDayKeys() : revision_(nextHistoryRevision()) {}

void BucketDayKeys::clear() {
    revision_ = nextHistoryRevision();
    days_.clear();
    built_ = false;
}

void BucketDayKeys::rebuild(const SpeedBucketMap& buckets, const Calendar& calendar) {
    clear();
    // As BucketDayIndex: each bucket's day first, then lists of their final size.
    std::vector<QDate> places;
    places.reserve(buckets.size());
    std::map<QDate, std::size_t> counts;
    for (const auto& [key, bucket] : buckets) {
        // A speed bucket is filed under its markerDate's local day, or under its peakMarkerDate's
        // day when markerDate is empty.
        places.push_back(calendar.wallTime(bucket.markerDate.value_or(bucket.peakMarkerDate)).date);
        ++counts[places.back()];
    }
    for (const auto& [date, size] : counts) {
        days_.emplace_hint(days_.end(), date, std::vector<QString>{})->second.reserve(size);
    }
    auto place = places.begin();
    for (const auto& [key, bucket] : buckets) {
        days_.find(*place++)->second.push_back(key);
    }
    revision_ = nextHistoryRevision();
    built_ = true;
    timeZoneId_ = calendar.timeZone().id();
}

void BucketDayKeys::put(const QString& key, Date marker, const Calendar& calendar) {
    revision_ = nextHistoryRevision();
    // operator[] creates the target day if it has no keys yet.
    std::vector<QString>& day = days_[calendar.wallTime(marker).date];
    // A bucket's marker usually stays in its day.
    if (std::find(day.begin(), day.end(), key) != day.end()) {
        return;
    }
    // Else it moves from another day, or is new.
    for (auto other = days_.begin(); other != days_.end(); ++other) {
        auto& keys = other->second;
        // The target day is skipped. Erasing another map node leaves the `day` reference valid.
        if (&keys == &day) {
            continue;
        }
        const auto it = std::find(keys.begin(), keys.end(), key);
        if (it != keys.end()) {
            keys.erase(it);
            if (keys.empty()) {
                // A day left with no keys is dropped, so the map only ever holds days that have
                // keys.
                days_.erase(other);
            }
            // A key sits in at most one day, so the search stops at the first match.
            break;
        }
    }
    day.push_back(key);
}

// Concatenates keys of the inclusive day range, in day order and, within a day, in insertion
// order.
std::vector<QString> BucketDayKeys::keysBetween(QDate from, QDate to) const {
    std::vector<QString> keys;
    for (auto it = days_.lower_bound(from); it != days_.end() && it->first <= to; ++it) {
        keys.insert(keys.end(), it->second.begin(), it->second.end());
    }
    return keys;
}

// Updates or inserts one usage bucket. The entry's identity starts as 0 and is then taken from the
// entry it replaces, or looked up for a new key.
void BucketDayIndex::put(const NetworkBucketKey& key, Date marker, std::uint64_t received, std::uint64_t sent,
                         const Calendar& calendar) {
    revision_ = nextHistoryRevision();
    const Calendar::WallTime local = calendar.wallTime(marker);
    Entry entry{key, marker, received, sent, 0, static_cast<std::uint8_t>(local.time.hour())};
    const QDate date = local.date;
    Day& day = days_[date];
    // A bucket's marker usually stays in its day: the entry is changed in place.
    for (Entry& existing : day.entries) {
        if (existing.key == key) {
            // The old bytes come off the day and month sums before the new ones go on, so the sums
            // track the replaced values.
            count(day, date, existing, false);
            entry.key = existing.key;
            entry.identity = existing.identity;
            existing = std::move(entry);
            count(day, date, existing, true);
            return;
        }
    }
    // Else it moves from another day, or is new.
    bool found = false;
    // Finding the key on another day means its marker moved days; the old entry is uncounted there
    // and removed.
    for (auto other = days_.begin(); other != days_.end() && !found; ++other) {
        if (&other->second == &day) {
            continue;
        }
        auto& entries = other->second.entries;
        const auto it = std::find_if(entries.begin(), entries.end(), [&key](const Entry& e) { return e.key == key; });
        if (it != entries.end()) {
            count(other->second, other->first, *it, false);
            entry.key = it->key;
            entry.identity = it->identity;
            entries.erase(it);
            if (entries.empty()) {
                // Erasing this node leaves `day` valid because the target day was skipped above.
                days_.erase(other);
            }
            found = true;
            break;
        }
    }
    if (!found) {
        // Only a key not found on any day can append a new identity.
        entry.identity = identityOf(key);
    }
    count(day, date, entry, true);
    day.entries.push_back(std::move(entry));
}

// Uses the month aggregates for calendar months lying wholly inside the range and walks days
// elsewhere. Example: from day 20 of one month to day 10 of the month after next walks days 20 to
// month end, takes the middle month whole, then walks days 1 to 10. An invalid `from` returns an
// empty group.
BucketDayIndex::Group BucketDayIndex::sumDays(QDate from, QDate to) const {
    Group result;
    auto addGroup = [&](const Group& g) { result.add(g); };
    QDate cursor = from;
    while (cursor.isValid() && cursor <= to) {
        const QDate monthStart(cursor.year(), cursor.month(), 1);
        const QDate monthEnd = monthStart.addMonths(1).addDays(-1);
        if (cursor == monthStart && monthEnd <= to) {
            if (auto it = months_.find(monthKey(cursor)); it != months_.end()) addGroup(it->second);
            cursor = monthEnd.addDays(1);
            continue;
        }
        const QDate stop = std::min(monthEnd, to);
        for (auto it = days_.lower_bound(cursor); it != days_.end() && it->first <= stop; ++it) addGroup(it->second);
        cursor = stop.addDays(1);
    }
    return result;
}

// Custom ranges go through walkRange, rolling windows through walk, and fixed windows through
// sumDays, which can use month sums. Periods with an invalid window give zero bytes.
InterfaceByteCount indexedPeriodTransfer(const BucketDayIndex& index, UsagePeriod period, Date now,
                                         const ZemboCustomRange& customRange, const Calendar& calendar) {
    const WindowWalker walker(index, now, calendar);
    Sum sum;
    auto addGroup = [&](QDate, const Group& g) { sum.add(g.total); };
    auto addEntry = [&](const BucketDayIndex::Entry& e) { sum.add(e.received, e.sent); };
    if (period == UsagePeriod::custom) {
        walker.walkRange(customRange, addGroup, addEntry);
    } else {
        const DayWindow window = dayWindow(period, walker.today(), calendar);
        if (window.endsNow) {
            walker.walk(period, addGroup, addEntry);
        } else if (window.from.isValid()) {
            sum = index.sumDays(window.from, window.to).total;
        }
    }
    return sum.bytes();
}

std::map<UsagePeriod, std::uint64_t> indexedUsageBytesByPeriod(const BucketDayIndex& index, Date now,
                                                               const ZemboCustomRange& customRange,
                                                               const Calendar& calendar) {
    // Each period's byte total comes from indexedPeriodTransfer on the same index, now and
    // calendar.
    return usageBytesByPeriod(
        [&](UsagePeriod period) { return indexedPeriodTransfer(index, period, now, customRange, calendar); });
}

std::map<UsagePeriod, std::vector<UsageSample>> indexedUsageSamplesByPeriod(const BucketDayIndex& index,
                                                                            const ZemboCustomRange& customRange,
                                                                            Date now, const Calendar& calendar) {
    const WindowWalker walker(index, now, calendar);
    const QDate today = walker.today();
    std::map<UsagePeriod, std::vector<UsageSample>> result;

    for (UsagePeriod period : kAllUsagePeriods) {
        if (period == UsagePeriod::custom) {
            continue;
        }
        const QStringList labels = usageSlotLabels(period, calendar);
        if (labels.isEmpty()) {
            result[period] = {};
            continue;
        }
        std::vector<Sum> sums(static_cast<std::size_t>(labels.size()));
        std::vector<std::optional<Date>> markers(sums.size());
        // A label not in the list gives -1, which addTo ignores.
        auto slotOf = [&](const QString& label) { return labels.indexOf(label); };
        auto dayLabel = [&](QDate day) -> int {
            switch (period) {
                case UsagePeriod::thisWeek:
                case UsagePeriod::lastWeek: {
                    const int first = calendar.firstWeekday() == Calendar::kSunday ? 1 : 2;
                    // Shifts weekday numbers so the calendar's first weekday is slot 0. Example:
                    // with first = 2, weekday number 2 gives slot 0 and weekday number 1 gives (1
                    // - 2 + 7) % 7 = 6.
                    return (Calendar::weekday(day) - first + 7) % 7;
                }
                case UsagePeriod::thisMonth:
                // Days 1–7 go to slot 0, 8–14 to 1 and 15–21 to 2; day 22 and later are capped at
                // 3, so day 29 gives min(4, 3) = 3.
                case UsagePeriod::lastMonth: return std::min((day.day() - 1) / 7, 3);
                case UsagePeriod::last30Days: {
                    const qint64 back = day.daysTo(today);
                    // Five-day slots counted back from today: today is slot 0, and a day 12 days
                    // back gives 12 / 5 = 2. Days outside the 30 give -1.
                    return back >= 0 && back <= 29 ? static_cast<int>(back / 5) : -1;
                }
                case UsagePeriod::last90Days: {
                    const qint64 back = day.daysTo(today);
                    // Fifteen-day slots counted back from today over 90 days, six in all.
                    return back >= 0 && back <= 89 ? static_cast<int>(back / 15) : -1;
                }
                case UsagePeriod::thisYear: return day.month() - 1;
                default: return -1;
            }
        };
        auto addTo = [&](int slot, const Sum& bytes, std::optional<Date> marker) {
            if (slot < 0 || slot >= static_cast<int>(sums.size())) return;
            sums[static_cast<std::size_t>(slot)].add(bytes);
            auto& m = markers[static_cast<std::size_t>(slot)];
            // Keeps the latest marker for each slot; only the hourly periods pass markers, and the
            // others fall back to now below.
            if (marker && (!m || *marker > *m)) m = marker;
        };
        if (period == UsagePeriod::today || period == UsagePeriod::yesterday) {
            const QDate day = dayWindow(period, today, calendar).from;
            walker.forEntries(day, [&](const BucketDayIndex::Entry& e) {
                // Two-hour slots are labelled by their even starting hour, zero-padded: hour 13
                // gives "12" and hour 7 gives "06". Hours 22 and 23 both go to "23".
                const QString label = e.hour >= 22
                                          ? QStringLiteral("23")
                                          : QStringLiteral("%1").arg(e.hour - e.hour % 2, 2, 10, QLatin1Char('0'));
                addTo(slotOf(label), e.bytes(), e.marker);
            });
        } else if (period == UsagePeriod::thisYear) {
            for (int month = 1; month <= 12; ++month) {
                const QDate first(today.year(), month, 1);
                // Each month's sum comes from sumDays, which takes the month aggregate whole.
                addTo(month - 1, index.sumDays(first, first.addMonths(1).addDays(-1)).total, std::nullopt);
            }
        } else {
            // Week, month and rolling periods label whole days with dayLabel; only rolling windows
            // reach the entry callback, for today's entries.
            walker.walk(
                period, [&](QDate day, const Group& g) { addTo(dayLabel(day), g.total, std::nullopt); },
                // Single buckets are read on the current day only.
                [&](const BucketDayIndex::Entry& e) { addTo(dayLabel(today), e.bytes(), std::nullopt); });
        }
        std::vector<UsageSample> samples;
        samples.reserve(sums.size());
        // One sample per label in label order; slots that got nothing report zero bytes.
        for (int i = 0; i < labels.size(); ++i) {
            const auto at = static_cast<std::size_t>(i);
            samples.push_back(
                makeUsageSample(period, labels[i], UsageSlot{sums[at].bytes(), markers[at].value_or(now)}, calendar));
        }
        result[period] = std::move(samples);
    }

    // Custom bins are built apart, since their labels come from customRangeBins rather than
    // usageSlotLabels.
    result[UsagePeriod::custom] = indexedCustomUsageSamples(index, customRange, now, calendar);
    return result;
}

std::vector<UsageSample> indexedCustomUsageSamples(const BucketDayIndex& index, const ZemboCustomRange& customRange,
                                                   Date now, const Calendar& calendar) {
    const WindowWalker walker(index, now, calendar);
    // Custom: whole days go to the bin that holds them entirely; the days
    // where a bin or the range begins or ends are read bucket by bucket.
    const auto bins = customRangeBins(customRange, calendar);
    std::vector<Sum> binSums(bins.size());
    std::vector<std::pair<QDate, QDate>> binDays;
    std::set<QDate> boundaryDays;
    for (const auto& bin : bins) {
        // Every bin's first and last local days are boundary days, whose entries are read one by
        // one.
        binDays.emplace_back(calendar.localDate(bin.start), calendar.localDate(bin.end));
        boundaryDays.insert(binDays.back().first);
        boundaryDays.insert(binDays.back().second);
    }
    const Date lower = customRange.lowerBound();
    const Date upper = customRange.upperBound();
    auto addEntry = [&](const BucketDayIndex::Entry& e) {
        // Entries outside the range are dropped. An entry counts in the first bin with start <=
        // marker < end, so each bin's end is exclusive.
        if (e.marker < lower || e.marker > upper) return;
        for (std::size_t i = 0; i < bins.size(); ++i) {
            if (bins[i].start <= e.marker && e.marker < bins[i].end) {
                binSums[i].add(e.received, e.sent);
                return;
            }
        }
    };
    walker.walkRange(
        customRange,
        [&](QDate day, const Group& g) {
            // A day where some bin starts or ends cannot be credited whole, so its entries are
            // read one by one.
            if (boundaryDays.count(day)) {
                walker.forEntries(day, addEntry);
                return;
            }
            for (std::size_t i = 0; i < bins.size(); ++i) {
                // A whole day is credited only to a bin whose bounds both lie strictly beyond it;
                // a day matching no bin adds nothing.
                if (binDays[i].first < day && day < binDays[i].second) {
                    binSums[i].add(g.total);
                    return;
                }
            }
        },
        addEntry);
    std::vector<UsageSample> custom;
    custom.reserve(bins.size());
    for (std::size_t i = 0; i < bins.size(); ++i) {
        custom.push_back(
            makeUsageSample(UsagePeriod::custom, bins[i].label, UsageSlot{binSums[i].bytes(), now}, calendar));
    }
    return custom;
}

// Sums bytes by network identity string. Group sums contribute only slots marked seen.
NetworkPeriodUsage indexedNetworkUsageInPeriod(UsagePeriod period, const BucketDayIndex& index, Date now,
                                               const ZemboCustomRange& customRange, const Calendar& calendar) {
    const WindowWalker walker(index, now, calendar);
    std::map<QString, Sum> sums;
    auto addGroup = [&](QDate, const Group& g) {
        for (std::size_t i = 0; i < g.byIdentity.size(); ++i) {
            if (g.byIdentity[i].seen) sums[index.identityAt(i)].add(g.byIdentity[i].sum);
        }
    };
    auto addEntry = [&](const BucketDayIndex::Entry& e) { sums[index.identity(e)].add(e.received, e.sent); };
    if (period == UsagePeriod::custom) {
        walker.walkRange(customRange, addGroup, addEntry);
    } else {
        const DayWindow window = dayWindow(period, walker.today(), calendar);
        if (window.endsNow) {
            walker.walk(period, addGroup, addEntry);
        } else if (window.from.isValid()) {
            // The summed group carries the per-identity totals for the whole window; the day
            // argument is not used by addGroup.
            addGroup(window.from, index.sumDays(window.from, window.to));
        }
    }
    NetworkPeriodUsage result;
    for (const auto& [identity, sum] : sums) {
        // The empty identity is left out of the result.
        if (!identity.isEmpty()) {
            result.emplace_back(identity, sum.total());
        }
    }
    return result;
}

std::vector<const SpeedBucket*> indexedCustomSpeedCandidates(const BucketDayKeys& index,
                                                             const SpeedBucketMap& todaySpeed,
                                                             const ZemboCustomRange& customRange,
                                                             const Calendar& calendar) {
    // Keys cover the whole local days the bounds fall on; no marker check is made here.
    std::vector<QString> keys =
        index.keysBetween(calendar.localDate(customRange.lowerBound()), calendar.localDate(customRange.upperBound()));
    // Sorting makes the result follow key order rather than day grouping.
    std::sort(keys.begin(), keys.end());
    std::vector<const SpeedBucket*> buckets;
    buckets.reserve(keys.size());
    for (const QString& key : keys) {
        // Keys with no bucket in todaySpeed are skipped.
        if (auto it = todaySpeed.find(key); it != todaySpeed.end()) buckets.push_back(&it->second);
    }
    return buckets;
}

}  // namespace zembo
