/*
 * Builds the published telemetry value for each tick, connected or disconnected, from a
 * TelemetryBuildInput. The period series (usage samples, byte totals, breakdowns and speed
 * samples) come from the history index when all its parts are built for the calendar. There a memo
 * keeps the last build's series and remakes only what its inputs changed; otherwise plain scans
 * fill a per-build scratch. Publishing writes into the telemetry value field by field and skips
 * what it already holds. A generation stamp lets a tick whose memo did not move refresh only the
 * slots marked with the build time. currentPeriodSeries must run before publishPeriodSeries, which
 * tells memo series from scratch by address.
 */
#include "telemetry/series/telemetry_builder.h"

#include "telemetry/model/calendar_windows.h"
#include "telemetry/model/saturating_add.h"
#include "telemetry/network/network_naming.h"
#include "telemetry/series/period_totals.h"
#include "telemetry/series/speed_series.h"
#include "telemetry/series/usage_breakdown.h"
#include "telemetry/series/usage_series.h"
#include "telemetry/history/telemetry_recorder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>

namespace zembo {
namespace {

// Upper bound on the usage trend, applied through keepLast each time a value is appended.
constexpr std::size_t kTrendLimit = 36;

// Decimal gigabytes: 2,500,000,000 bytes gives 2.5.
double gigabytes(std::uint64_t bytes) { return static_cast<double>(bytes) / 1e9; }
double gigabytes(const InterfaceByteCount& c) { return gigabytes(saturatingAdd(c.receivedBytes, c.sentBytes)); }
double gigabytes(const NetworkTotal& t) { return gigabytes(saturatingAdd(t.receivedBytes, t.sentBytes)); }

// One entry per total, in the order given, so with the sorted list the largest network takes tint
// position 0. Only the entry whose key equals `currentKey` shows `currentCarrier`; with a null
// key, as when disconnected, every entry shows its stored provider name. Each entry is marked
// connected.
std::vector<NetworkUsage> networkList(const std::vector<const NetworkTotal*>& sorted, const QString* currentKey,
                                      const QString& currentCarrier) {
    std::vector<NetworkUsage> list;
    list.reserve(sorted.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const NetworkTotal& total = *sorted[i];
        NetworkNaming naming = networkNaming(total);
        NetworkUsage usage;
        usage.name = std::move(naming.displayName);
        usage.carrier = currentKey && total.identityKey == *currentKey ? currentCarrier : total.providerName;
        usage.usedGB = gigabytes(total);
        usage.tint = networkTint(static_cast<int>(i));
        usage.isPersonalHotspot = total.isPersonalHotspot;
        usage.isEthernet = naming.isEthernet;
        usage.isConnected = true;
        list.push_back(std::move(usage));
    }
    return list;
}

// Falls back to a function-static empty map, so callers always get a reference that outlives the
// call without copying the today map.
template <typename ByPeriod>
const typename ByPeriod::mapped_type& todayMap(const ByPeriod& buckets) {
    static const typename ByPeriod::mapped_type kEmpty;
    const auto it = buckets.find(UsagePeriod::today);
    return it == buckets.end() ? kEmpty : it->second;
}

// Whether the published copy already holds the value: equal, and for a
// text the very same storage. A text equal in other storage is assigned
// once, and from then on the two share it and compare at a glance.
template <typename Value>
bool alreadyHolds(const Value& held, const Value& value) {
    // Plain values are held when equal.
    return held == value;
}

// Compares storage and length, not text. Equal text in other storage counts as not held, so
// assignChanged assigns it once; Qt's implicit sharing then leaves both pointing at one buffer,
// and the next tick matches here.
bool alreadyHolds(const QString& held, const QString& value) {
    return held.constData() == value.constData() && held.size() == value.size();
}

// Two empty optionals match; an empty and a filled one never do. The values are compared only when
// both are filled.
template <typename Value>
bool alreadyHolds(const std::optional<Value>& held, const std::optional<Value>& value) {
    return held.has_value() == value.has_value() && (!held || alreadyHolds(*held, *value));
}

// Every field of a sample: adding one to a type without adding it here fails
// to compile.
auto fieldsOf(const UsageSample& s) {
    const auto& [label, received, sent, rangeLabel, markerTime] = s;
    return std::tie(label, received, sent, rangeLabel, markerTime);
}

auto fieldsOf(const SpeedSample& s) {
    const auto& [label, download, upload, latency, rangeLabel, markerTime, peakMarkerTime, lowestMarkerTime,
                 extremeSpeed, lowestSpeed] = s;
    return std::tie(label, download, upload, latency, rangeLabel, markerTime, peakMarkerTime, lowestMarkerTime,
                    extremeSpeed, lowestSpeed);
}

auto fieldsOf(const NetworkUsage& n) {
    const auto& [name, carrier, usedGB, tint, isPersonalHotspot, isEthernet, isConnected] = n;
    return std::tie(name, carrier, usedGB, tint, isPersonalHotspot, isEthernet, isConnected);
}

auto fieldsOf(const InterfaceByteCount& c) {
    const auto& [received, sent] = c;
    return std::tie(received, sent);
}

auto fieldsOf(const BreakdownNetwork& n) {
    const auto& [name, symbol, value, color] = n;
    return std::tie(name, symbol, value, color);
}

// Both this template and the plain one take two equal types. The constraint makes this one the
// more specialised for types with a fieldsOf, so samples are compared field by field rather than
// with ==.
template <typename Sample>
requires requires(const Sample& s) { fieldsOf(s); }
bool alreadyHolds(const Sample& held, const Sample& value) {
    // Both packs expand in lockstep, pairing each field of `held` with the same field of `value`.
    // The fold stops at the first field not already held.
    return std::apply(
        [&](const auto&... left) {
            return std::apply([&](const auto&... right) { return (alreadyHolds(left, right) && ...); },
                              fieldsOf(value));
        },
        fieldsOf(held));
}

// Writes only what the published value does not hold yet. Most ticks
// publish the series of the last one again, and a look is much cheaper
// than an assignment, which touches each text's shared reference count.
template <typename Value>
void assignChanged(Value& target, const Value& source) {
    // Skips the assignment when the target already holds the value, so a shared text keeps its
    // storage.
    if (!alreadyHolds(target, source)) {
        target = source;
    }
}

// A size change replaces the whole vector. Equal sizes go element by element: with 24 slots where
// only slot 7 differs, only slot 7 is assigned.
template <typename Element>
void assignChanged(std::vector<Element>& target, const std::vector<Element>& source) {
    if (target.size() != source.size()) {
        target = source;
        return;
    }
    for (std::size_t i = 0; i < source.size(); ++i) {
        assignChanged(target[i], source[i]);
    }
}

// Assigns element by element where both maps hold the same keys, so the
// published value keeps its storage and a tick allocates nothing for it.
template <typename Map>
void assignKeepingStorage(Map& target, const Map& source) {
    // Keys are compared pairwise in iteration order. For the ordered maps used here, the same key
    // set yields the same order, so a match means each target entry lines up with its source
    // entry.
    const bool sameKeys =
        target.size() == source.size() && std::equal(target.begin(), target.end(), source.begin(),
                                                     [](const auto& a, const auto& b) { return a.first == b.first; });
    if (!sameKeys) {
        target = source;
        return;
    }
    auto to = target.begin();
    for (const auto& entry : source) {
        // Target and source advance together; sameKeys guarantees each pair shares its key.
        assignChanged((to++)->second, entry.second);
    }
}

// Compares the kept copies with the map in iteration order, field by field. Any change in count,
// order, names, provider, hotspot flag or bytes returns false and forces a rebuild by the caller.
bool sameTotals(const std::vector<NetworkTotal>& kept, const NetworkTotalMap& totals) {
    return kept.size() == totals.size() &&
           std::equal(kept.begin(), kept.end(), totals.begin(), [](const NetworkTotal& a, const auto& entry) {
               const NetworkTotal& b = entry.second;
               return a.identityKey == b.identityKey && a.displayName == b.displayName &&
                      a.providerName == b.providerName && a.isPersonalHotspot == b.isPersonalHotspot &&
                      a.receivedBytes == b.receivedBytes && a.sentBytes == b.sentBytes;
           });
}

// Narrows [from, until) to the times at which the rolling windows take the
// same buckets of `day` as at `now`: those marked up to now, and no other.
void narrowToSameBuckets(const BucketDayIndex& index, QDate day, Date now, Date& from, Date& until) {
    // A day with no entries in the index leaves both bounds as they were.
    const auto it = index.days().find(day);
    if (it == index.days().end()) {
        return;
    }
    // `from` becomes the latest marker at or before now, and `until` the earliest after it.
    // Markers 10:00, 11:00 and 12:00 with now at 11:30 give [11:00, 12:00). A marker equal to now
    // goes to `from`, matching the half-open interval.
    for (const BucketDayIndex::Entry& entry : it->second.entries) {
        const Date marker = entry.marker;
        if (marker <= now) {
            from = std::max(from, marker);
        } else {
            until = std::min(until, marker);
        }
    }
}

// Whether a bucket of `day` holds no bytes: its slot could not be told
// from an empty one.
bool hasEmptyBucket(const BucketDayIndex& index, QDate day) {
    const auto it = index.days().find(day);
    if (it == index.days().end()) {
        return false;
    }
    // Zero in both directions counts as empty.
    return std::any_of(it->second.entries.begin(), it->second.entries.end(),
                       [](const BucketDayIndex::Entry& entry) { return entry.received == 0 && entry.sent == 0; });
}

// One period's breakdown, from that period's byte total in `series`.
void buildBreakdown(PeriodSeries& series, BreakdownPeriod period, const TelemetryBuildInput& input,
                    const UsageHistoryIndex* index, const ZemboCustomRange& customRange, Date now,
                    const Calendar& calendar) {
    const UsagePeriod usage = usagePeriod(period);
    const auto total = series.usageBytes.find(usage);
    // A period with no bytes, or with no total at all, gets an empty breakdown and skips the
    // per-network query.
    if (total == series.usageBytes.end() || total->second == 0) {
        series.breakdown[period] = {};
        return;
    }
    // With an index the network usage is read from it; without one, today's network buckets are
    // scanned.
    const NetworkPeriodUsage perNetwork =
        index ? indexedNetworkUsageInPeriod(usage, index->networkUsage, now, customRange, calendar)
              : networkUsageInPeriod(usage, todayMap(input.networkUsageBuckets), now, customRange, calendar);
    series.breakdown[period] = breakdownNetworks(total->second, perNetwork, input.networkTotals, input.defaults);
}

void buildBreakdowns(PeriodSeries& series, const TelemetryBuildInput& input, const UsageHistoryIndex* index,
                     const ZemboCustomRange& customRange, Date now, const Calendar& calendar) {
    // Clears entries left by an earlier build before each listed period is written again.
    series.breakdown.clear();
    for (BreakdownPeriod period : kAllBreakdownPeriods) {
        buildBreakdown(series, period, input, index, customRange, now, calendar);
    }
}

// Whether two bases differ in nothing but the custom range: a range that
// ends now moves on once a minute, and only the custom period follows it.
bool onlyCustomRangeMoved(const SeriesBasis& kept, const SeriesBasis& basis) {
    // Copies the kept basis, gives it the new range and compares the whole. This is true also when
    // nothing differs, so callers test equality first.
    SeriesBasis moved = kept;
    moved.customRange = basis.customRange;
    return moved == basis;
}

// The speed series through the index; an idle tick changes no speed bucket,
// so the last build's series serve again until a bucket, the day, the
// calendar or the custom range changes.
void refreshSpeedSeries(PeriodSeriesMemo& memo, const UsageHistoryIndex& index, const SpeedBucketsByPeriod& buckets,
                        const SeriesBasis& basis, Date now, const Calendar& calendar) {
    // The kept series hold only if the last build trusted them and no speed bucket changed since.
    const bool keptHolds = memo.speedValid && memo.speedRevision == index.speed.revision();
    // Same buckets and same basis: the memo's speed series stand as they are.
    if (keptHolds && memo.speedBasis == basis) {
        return;
    }
    // Stands in when there is no today map, so `today` is always a valid reference.
    static const SpeedBucketMap kNoSpeed;
    const auto todayIt = buckets.find(SpeedPeriod::today);
    const SpeedBucketMap& today = todayIt == buckets.end() ? kNoSpeed : todayIt->second;
    const std::vector<const SpeedBucket*> candidates =
        indexedCustomSpeedCandidates(index.speed, today, basis.customRange, calendar);
    // Only the range moved: only the custom series is remade. speedValid and speedRevision still
    // hold and stay untouched.
    if (keptHolds && onlyCustomRangeMoved(memo.speedBasis, basis)) {
        memo.series.speedSamples[SpeedPeriod::custom] =
            customRangeSpeedSamples(basis.customRange, today, calendar, &candidates);
        // A fresh generation tells publishPeriodSeries that the memo's series changed since it
        // last copied them.
        memo.generation = nextHistoryRevision();
        memo.speedBasis = basis;
        return;
    }
    bool readBareLabel = false;
    memo.series.speedSamples =
        makeSpeedSamplesByPeriod(buckets, basis.customRange, now, calendar, &candidates, &readBareLabel);
    memo.generation = nextHistoryRevision();
    // A series read from a bare-label bucket depends on the time, so the memo is not trusted and
    // the next build remakes it.
    memo.speedValid = !readBareLabel;
    memo.speedRevision = index.speed.revision();
    memo.speedBasis = basis;
}

// The usage series, byte totals and breakdowns through the index: made
// again only when a bucket, a stored network, the setting, the day, the
// calendar or the custom range changed, or the time crossed a bucket's
// marker of today. Otherwise only the marker times that show the time of
// the build move on.
void refreshUsageSeries(PeriodSeriesMemo& memo, const UsageHistoryIndex& index, const TelemetryBuildInput& input,
                        const SeriesBasis& basis, Date now, const Calendar& calendar) {
    // Follows the defaults; a change in it invalidates the kept series through keptHolds.
    const bool unknownWiredIsEthernet = !namesRestUnattributed(input.defaults);
    // Kept series hold while the build trusted them, neither index changed, `now` lies in
    // [validFrom, validUntil), the setting is unchanged and the stored totals match.
    const bool keptHolds = memo.usageValid && memo.usageRevision == index.usage.revision() &&
                           memo.networkUsageRevision == index.networkUsage.revision() && memo.validFrom <= now &&
                           now < memo.validUntil && memo.unknownWiredIsEthernet == unknownWiredIsEthernet &&
                           sameTotals(memo.totals, input.networkTotals);
    // Only the range moved: remakes the custom samples, byte total and breakdown. The basis is
    // then stored, so control falls into the next branch and the marker times are refreshed as
    // well.
    if (keptHolds && memo.usageBasis != basis && onlyCustomRangeMoved(memo.usageBasis, basis)) {
        PeriodSeries& series = memo.series;
        series.usageSamples[UsagePeriod::custom] =
            indexedCustomUsageSamples(index.usage, basis.customRange, now, calendar);
        const InterfaceByteCount custom =
            indexedPeriodTransfer(index.usage, UsagePeriod::custom, now, basis.customRange, calendar);
        series.usageBytes[UsagePeriod::custom] = saturatingAdd(custom.receivedBytes, custom.sentBytes);
        buildBreakdown(series, BreakdownPeriod::custom, input, &index, basis.customRange, now, calendar);
        memo.generation = nextHistoryRevision();
        memo.usageBasis = basis;
    }
    if (keptHolds && memo.usageBasis == basis) {
        // An empty slot of today or yesterday is marked with the time of
        // the build: one text serves them all.
        if (memo.slotsMarkedNow.empty()) {
            return;
        }
        // Built once per tick and shared by every marked slot.
        const QString markerTime = clockMarkerTime(now, calendar);
        for (const auto& [slotPeriod, slot] : memo.slotsMarkedNow) {
            memo.series.usageSamples[slotPeriod][slot].markerTime = markerTime;
        }
        return;
    }
    // Full rebuild of usage samples, byte totals and every breakdown.
    PeriodSeries& series = memo.series;
    series.usageSamples = indexedUsageSamplesByPeriod(index.usage, basis.customRange, now, calendar);
    series.usageBytes = indexedUsageBytesByPeriod(index.usage, now, basis.customRange, calendar);
    buildBreakdowns(series, input, &index, basis.customRange, now, calendar);

    // Changes on every full rebuild, so a published value stamped with the old generation is
    // recopied.
    memo.generation = nextHistoryRevision();
    const QDate yesterday = basis.day.addDays(-1);
    // An empty bucket today or yesterday can't be told from an empty slot, so such a build is not
    // reused.
    memo.usageValid = !hasEmptyBucket(index.usage, basis.day) && !hasEmptyBucket(index.usage, yesterday);
    memo.usageRevision = index.usage.revision();
    memo.networkUsageRevision = index.networkUsage.revision();
    memo.usageBasis = basis;
    // Starts unbounded, then both indexes narrow the window to the span in which today's buckets
    // taken up to now stay the same.
    memo.validFrom = Date(-std::numeric_limits<double>::infinity());
    memo.validUntil = Date(std::numeric_limits<double>::infinity());
    narrowToSameBuckets(index.usage, basis.day, now, memo.validFrom, memo.validUntil);
    narrowToSameBuckets(index.networkUsage, basis.day, now, memo.validFrom, memo.validUntil);
    // Copies the totals in map order, which is the order sameTotals checks them in.
    memo.totals.clear();
    for (const auto& [key, total] : input.networkTotals) {
        memo.totals.push_back(total);
    }
    memo.unknownWiredIsEthernet = unknownWiredIsEthernet;
    memo.slotsMarkedNow.clear();
    // Records the zero-byte slots of today and yesterday, whose marker times a kept tick
    // refreshes.
    for (UsagePeriod period : {UsagePeriod::today, UsagePeriod::yesterday}) {
        const auto& samples = series.usageSamples[period];
        for (std::size_t slot = 0; slot < samples.size(); ++slot) {
            if (samples[slot].receivedBytes == 0 && samples[slot].sentBytes == 0) {
                memo.slotsMarkedNow.emplace_back(period, slot);
            }
        }
    }
}

// The series of every period: through the index, kept in its memo and
// brought up to date; without one, made by plain scans into `scratch`.
const PeriodSeries& currentPeriodSeries(const TelemetryBuildInput& input, const ZemboCustomRange& chosenRange, Date now,
                                        const Calendar& calendar, PeriodSeries& scratch) {
    // A range that ends now reaches to this build's minute.
    const ZemboCustomRange customRange = chosenRange.at(now);
    // Uses the index only when all three of its parts are built for this calendar; otherwise the
    // series come from scans.
    const UsageHistoryIndex* index = input.index && input.index->usage.isBuiltFor(calendar) &&
                                             input.index->networkUsage.isBuiltFor(calendar) &&
                                             input.index->speed.isBuiltFor(calendar)
                                         ? input.index
                                         : nullptr;
    if (index) {
        PeriodSeriesMemo& memo = index->seriesMemo;
        const SeriesBasis basis = SeriesBasis::of(now, calendar, customRange);
        // Speed first, then usage. Either one may advance the memo's generation, so a change in
        // one still reaches publishing.
        refreshSpeedSeries(memo, *index, input.speedBuckets, basis, now, calendar);
        refreshUsageSeries(memo, *index, input, basis, now, calendar);
        // Returns a reference into the memo; callers recognise it by address.
        return memo.series;
    }
    // The scan path reads only the today maps of usage and network usage.
    const UsageBucketMap& today = todayMap(input.usageBuckets);
    scratch.usageSamples = makeUsageSamplesByPeriod(today, customRange, now, calendar);
    scratch.usageBytes = makeUsageBytesByPeriod(today, now, customRange, calendar);
    scratch.speedSamples = makeSpeedSamplesByPeriod(input.speedBuckets, customRange, now, calendar);
    buildBreakdowns(scratch, input, nullptr, customRange, now, calendar);
    return scratch;
}

// A period absent from the totals counts as zero bytes.
std::uint64_t bytesOf(const PeriodSeries& series, UsagePeriod period) {
    const auto it = series.usageBytes.find(period);
    return it == series.usageBytes.end() ? 0 : it->second;
}

// The memo kept by the index the series came from, if they came from one.
const PeriodSeriesMemo* memoOf(const TelemetryBuildInput& input, const PeriodSeries& series) {
    // Recognised by address: only the memo's own series yield the memo.
    return input.index && &series == &input.index->seriesMemo.series ? &input.index->seriesMemo : nullptr;
}

// Brings the marker times that follow the clock up to date in a value that
// holds the memo's series already; false when its shape says otherwise.
bool publishMarkedSlots(ZemboTelemetry& telemetry, const PeriodSeriesMemo& memo) {
    // Copies each marked slot's marker time from the memo into the published samples.
    for (const auto& [period, slot] : memo.slotsMarkedNow) {
        const auto held = telemetry.usageSamplesByPeriod.find(period);
        const auto kept = memo.series.usageSamples.find(period);
        if (held == telemetry.usageSamplesByPeriod.end() || kept == memo.series.usageSamples.end() ||
            slot >= held->second.size() || slot >= kept->second.size()) {
            // The published value lacks a slot the memo expects, so the caller falls back to a
            // full copy.
            return false;
        }
        assignChanged(held->second[slot].markerTime, kept->second[slot].markerTime);
    }
    return true;
}

// Hands the series to the published value: moved when they were made for
// this build alone, else copied into the value's own storage.
void publishPeriodSeries(ZemboTelemetry& telemetry, const PeriodSeries& series, PeriodSeries& scratch,
                         const PeriodSeriesMemo* memo) {
    // Scratch series belong to this build alone and are moved. Stamp 0 never matches a memo,
    // because the fast path also requires a non-zero generation.
    if (&series == &scratch) {
        telemetry.speedSamplesByPeriod = std::move(scratch.speedSamples);
        telemetry.usageSamplesByPeriod = std::move(scratch.usageSamples);
        telemetry.usageBytesByPeriod = std::move(scratch.usageBytes);
        telemetry.breakdownNetworksByPeriod = std::move(scratch.breakdown);
        telemetry.seriesStamp = 0;
        return;
    }
    // The published value already holds this generation's series, so only the clock-marked slots
    // need bringing up to date.
    if (memo && memo->generation != 0 && telemetry.seriesStamp == memo->generation &&
        publishMarkedSlots(telemetry, *memo)) {
        return;
    }
    // Otherwise copies entry by entry, keeping storage wherever keys and sizes match, and records
    // the memo's generation for the next tick.
    assignKeepingStorage(telemetry.speedSamplesByPeriod, series.speedSamples);
    assignKeepingStorage(telemetry.usageSamplesByPeriod, series.usageSamples);
    assignKeepingStorage(telemetry.usageBytesByPeriod, series.usageBytes);
    assignKeepingStorage(telemetry.breakdownNetworksByPeriod, series.breakdown);
    telemetry.seriesStamp = memo ? memo->generation : 0;
}

}  // namespace

// The basis is local date, time zone, first weekday, minimum days in the first week and custom
// range; a change in any of them rebuilds the series.
SeriesBasis SeriesBasis::of(Date now, const Calendar& calendar, const ZemboCustomRange& customRange) {
    return SeriesBasis{calendar.localDate(now), calendar.timeZone().id(), calendar.firstWeekday(),
                       calendar.minimumDaysInFirstWeek(), customRange};
}

PeriodSeries buildPeriodSeries(const TelemetryBuildInput& input, const ZemboCustomRange& customRange, Date now,
                               const Calendar& calendar) {
    PeriodSeries scratch;
    const PeriodSeries& series = currentPeriodSeries(input, customRange, now, calendar, scratch);
    // Scratch is returned by value as a local; the memo's series are copied, so the caller holds
    // no reference into the index.
    if (&series == &scratch) {
        return scratch;
    }
    return series;
}

std::vector<const NetworkTotal*> sortedNetworkTotals(const NetworkTotalMap& totals) {
    std::vector<const NetworkTotal*> sorted;
    sorted.reserve(totals.size());
    for (const auto& [key, total] : totals) {
        sorted.push_back(&total);
    }
    // Largest combined bytes first; stable_sort keeps map order among equal totals. The pointers
    // stay valid only while `totals` is unchanged.
    std::stable_sort(sorted.begin(), sorted.end(), [](const NetworkTotal* a, const NetworkTotal* b) {
        return saturatingAdd(a->receivedBytes, a->sentBytes) > saturatingAdd(b->receivedBytes, b->sentBytes);
    });
    return sorted;
}

Color networkTint(int position) {
    // Cycles through six colours; the double modulo maps negatives too: 7 gives 1, blue, and -1
    // gives 5, cyan.
    switch (((position % 6) + 6) % 6) {
        case 0: return palettePurple();
        case 1: return paletteBlue();
        case 2: return paletteOrange();
        case 3: return paletteGreen();
        case 4: return paletteRed();
        default: return Color::systemColor(SystemColor::cyan);
    }
}

std::vector<DailyUsage> makeDailyUsage(double todayGB, Date now, const Calendar& calendar) {
    std::vector<DailyUsage> rows;
    refreshDailyUsage(rows, todayGB, now, calendar);
    return rows;
}

void refreshDailyUsage(std::vector<DailyUsage>& rows, double todayGB, Date now, const Calendar& calendar) {
    const QString today = weekdayLabel(now, calendar);
    const QStringList& labels = weekOrderedWeekdayLabels(calendar);
    // One row per weekday label, in week order.
    rows.resize(static_cast<std::size_t>(labels.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        DailyUsage& row = rows[i];
        const QString& label = labels[static_cast<qsizetype>(i)];
        // A row keeps its id while its label stays the same. A new row, or a label change such as
        // a new first weekday, gets a fresh id.
        if (row.id.isNull() || row.day != label) {
            row.id = QUuid::createUuid();
            row.day = label;
        }
        // Only today's row carries usage; every other day shows zero.
        row.gb = label == today ? todayGB : 0.0;
    }
}

namespace {

// Whether `list` was made from these very totals for this current network
// and provider.
bool holdsNetworksFor(const NetworkListMemo& list, const NetworkTotalMap& totals, const QString& currentKey,
                      const QString& carrier) {
    // A list that was not kept is never reused.
    return list.valid && list.currentKey == currentKey && list.carrier == carrier && sameTotals(list.totals, totals);
}

// Makes the current entry and the list of stored networks, largest first.
// `keep` also records what they were made from, for the next build.
void makeNetworkList(NetworkListMemo& list, const NetworkTotalMap& totals, const QString& currentKey,
                     const NetworkTotal& currentTotal, const QString& carrier, bool keep) {
    const auto sorted = sortedNetworkTotals(totals);
    int position = 0;
    // The current network's rank among the sorted totals gives its tint, matching its entry in the
    // list. A key not found leaves position 0.
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (sorted[i]->identityKey == currentKey) {
            position = static_cast<int>(i);
            break;
        }
    }
    NetworkNaming naming = networkNaming(currentTotal);
    NetworkUsage& current = list.current;
    current.name = std::move(naming.displayName);
    current.carrier = carrier;
    current.usedGB = gigabytes(currentTotal);
    current.tint = networkTint(position);
    current.isPersonalHotspot = currentTotal.isPersonalHotspot;
    current.isEthernet = naming.isEthernet;
    current.isConnected = true;

    // With no stored totals, the list holds only the current entry.
    list.networks = totals.empty() ? std::vector<NetworkUsage>{current} : networkList(sorted, &currentKey, carrier);
    // Without a memo to keep (`keep` false) the list is marked invalid and records nothing, so
    // every build remakes it.
    list.valid = keep;
    if (keep) {
        list.totals.clear();
        list.totals.reserve(totals.size());
        for (const auto& [key, total] : totals) {
            list.totals.push_back(total);
        }
        list.currentKey = currentKey;
        list.carrier = carrier;
    }
}

}  // namespace

void buildConnectedTelemetry(ZemboTelemetry& telemetry, TelemetryBuildInput input, const ConnectedTickFigures& tick,
                             Date now, const Calendar& calendar) {
    // Stands in when the current network has no stored total; its name is the key itself.
    NetworkTotal fallbackTotal;
    fallbackTotal.identityKey = tick.networkKey;
    fallbackTotal.displayName = tick.networkKey;
    fallbackTotal.providerName = QStringLiteral("Local Network");
    const auto totalIt = input.networkTotals.find(tick.networkKey);
    const NetworkTotal& currentTotal = totalIt != input.networkTotals.end() ? totalIt->second : fallbackTotal;

    const auto detailsIt = input.providerDetailsByNetwork.find(tick.networkKey);
    std::optional<ProviderDetails> pending;
    if (detailsIt == input.providerDetailsByNetwork.end()) {
        // `pending` owns the looked-up details so that the `details` reference stays valid for the
        // rest of the build.
        pending = ProviderDetails::lookupPending(currentTotal.providerName);
    }
    const ProviderDetails& details = pending ? *pending : detailsIt->second;

    NetworkListMemo madeNow;
    // Without a memo from the input, a local one is used and rebuilt on each call.
    NetworkListMemo& list = input.networkListMemo ? *input.networkListMemo : madeNow;
    if (!holdsNetworksFor(list, input.networkTotals, tick.networkKey, details.displayName)) {
        makeNetworkList(list, input.networkTotals, tick.networkKey, currentTotal, details.displayName,
                        input.networkListMemo != nullptr);
    }

    PeriodSeries scratch;
    // Uses the published value's custom range.
    const PeriodSeries& series = currentPeriodSeries(input, telemetry.customRange, now, calendar, scratch);
    const double todayGB = gigabytes(bytesOf(series, UsagePeriod::today));
    const double monthGB = gigabytes(bytesOf(series, UsagePeriod::thisMonth));

    const RecentWindows recent = recentUsageWindows(input.recentUsageDeltas, input.recentUsageDeltasInOrder,
                                                    tick.networkKey, tick.tickTime, input.recentWindowsMemo);
    const InterfaceByteCount& last30 = recent.lastThirtyMinutes;
    const InterfaceByteCount& lastHour = recent.lastHour;

    // `input` is taken by value, so this changes the build's own copy, which is published below.
    auto& trend = input.usageTrendValues;
    if (trend.empty()) {
        // The first value is recorded only when today has usage. After that, a value is appended
        // only when it differs from the last by more than 1e-6, then trimmed to kTrendLimit.
        if (todayGB > 0) {
            trend.push_back(todayGB);
        }
    } else if (std::abs(trend.back() - todayGB) > 1e-6) {
        trend.push_back(todayGB);
        keepLast(trend, kTrendLimit);
    }

    assignChanged(telemetry.currentNetwork, list.current);
    assignChanged(telemetry.networks, list.networks);
    assignChanged(telemetry.providerDetails, details);
    telemetry.todayUsedGB = todayGB;
    telemetry.monthlyUsedGB = monthGB;
    telemetry.downloadMbps = tick.downloadMbps;
    telemetry.uploadMbps = tick.uploadMbps;
    telemetry.estimatedMaxDownloadMbps = tick.speedCeilingMbps;
    // A tick time before the session start gives a zero duration instead of a negative one.
    const double duration = tick.tickTime - input.currentSessionStartedAt;
    telemetry.sessionDuration = duration > 0 ? duration : 0;
    telemetry.sessionUsedGB = gigabytes(input.currentSessionUsage);
    telemetry.lastThirtyMinutesUsedGB = gigabytes(last30);
    telemetry.lastHourUsedGB = gigabytes(lastHour);
    // Holds three windows; on most ticks the keys match, so they are overwritten in place.
    assignKeepingStorage(telemetry.usageTransferBytesByPeriod, {{UsagePeriod::session, input.currentSessionUsage},
                                                                {UsagePeriod::thirtyMinutes, last30},
                                                                {UsagePeriod::hour, lastHour}});
    assignChanged(telemetry.sessionUsageTrendValues, input.currentSessionTrendValues);
    refreshDailyUsage(telemetry.dailyUsage, todayGB, now, calendar);
    assignChanged(telemetry.usageTrendValues, trend);
    // Publishes the series last, after the other fields.
    publishPeriodSeries(telemetry, series, scratch, memoOf(input, series));
}

void buildDisconnectedTelemetry(ZemboTelemetry& telemetry, TelemetryBuildInput input, Date now,
                                const Calendar& calendar) {
    // Sorted by bytes, listed without a current network, so every entry shows its stored provider
    // name.
    const auto sorted = sortedNetworkTotals(input.networkTotals);
    PeriodSeries scratch;
    const PeriodSeries& series = currentPeriodSeries(input, telemetry.customRange, now, calendar, scratch);
    const double todayGB = gigabytes(bytesOf(series, UsagePeriod::today));

    NetworkUsage disconnected;
    disconnected.name = QStringLiteral("Disconnected");
    disconnected.carrier = QString();
    disconnected.usedGB = 0;
    disconnected.tint = Color::systemColor(SystemColor::red);
    disconnected.isConnected = false;

    // Assigned outright, without the change checks used when connected.
    telemetry.currentNetwork = disconnected;
    telemetry.networks = networkList(sorted, nullptr, QString());
    telemetry.providerDetails = ProviderDetails::lookupPending(QStringLiteral("Disconnected"));
    telemetry.todayUsedGB = todayGB;
    telemetry.monthlyUsedGB = gigabytes(bytesOf(series, UsagePeriod::thisMonth));
    telemetry.downloadMbps = 0;
    telemetry.uploadMbps = 0;
    telemetry.estimatedMaxDownloadMbps = 1.5;
    telemetry.sessionDuration = 0;
    telemetry.sessionUsedGB = 0;
    telemetry.lastThirtyMinutesUsedGB = 0;
    telemetry.lastHourUsedGB = 0;
    // The windows and the session trend belong to a connection, so they are emptied.
    telemetry.usageTransferBytesByPeriod.clear();
    telemetry.sessionUsageTrendValues.clear();
    refreshDailyUsage(telemetry.dailyUsage, todayGB, now, calendar);
    // The trend is published as given; nothing is appended while disconnected.
    telemetry.usageTrendValues = input.usageTrendValues;
    publishPeriodSeries(telemetry, series, scratch, memoOf(input, series));
}

}  // namespace zembo
