/*
 * Builds the averaged speed chart samples of each speed period from stored speed buckets. For each
 * slot label, speedSamples first takes the bucket under its window key, then a bare-label bucket
 * from older files, and otherwise a zero sample. customRangeSpeedSamples instead merges today's
 * buckets into the custom range's bins. makeSpeedSamplesByPeriod runs both over the periods with
 * the right key period and reference date, and makeEmptySpeedSamples builds the same shape with no
 * buckets. Every average is a total divided by the count, with the count raised to at least 1.
 */
#include "telemetry/series/speed_series.h"

#include "telemetry/model/calendar_windows.h"
#include "telemetry/series/custom_range_bins.h"
#include "telemetry/series/usage_series.h"

#include <algorithm>

namespace zembo {
namespace {

// Only today and yesterday show a bucket's marker as a clock time; other periods show the slot
// label.
bool showsClockTimes(SpeedPeriod period) { return period == SpeedPeriod::today || period == SpeedPeriod::yesterday; }

// A zero sample keeps the slot on the chart: only the label and range label are set, and the rest
// keep their defaults.
SpeedSample zeroSample(SpeedPeriod period, const QString& label) {
    SpeedSample sample;
    sample.label = label;
    sample.rangeLabel = speedRangeLabel(period, label);
    return sample;
}

SpeedSample sampleFromBucket(SpeedPeriod period, const SpeedBucket& bucket, const Calendar& calendar) {
    SpeedSample sample;
    // A count of 0 divides by 1, so the totals are shown as they are rather than as infinity or
    // NaN; totals of 300 and a count of 3 give 100.
    const double divisor = static_cast<double>(std::max<std::int64_t>(1, bucket.count));
    sample.label = bucket.label;
    sample.download = bucket.downloadTotal / divisor;
    sample.upload = bucket.uploadTotal / divisor;
    sample.rangeLabel = speedRangeLabel(period, bucket.label);
    const bool clock = showsClockTimes(period);
    sample.markerTime = clock ? clockMarkerTime(bucket.peakMarkerDate, calendar) : bucket.label.text();
    sample.peakMarkerTime = sample.markerTime;
    // Without a lowest download, the lowest marker stays unset.
    if (bucket.lowestDownload) {
        sample.lowestMarkerTime = clock ? clockMarkerTime(bucket.lowestMarkerDate, calendar) : bucket.label.text();
    }
    sample.extremeSpeed = bucket.peakDownload;
    sample.lowestSpeed = bucket.lowestDownload;
    return sample;
}

// A bucket without its own marker date falls back to the time of its peak.
Date markerOf(const SpeedBucket& bucket) { return bucket.markerDate.value_or(bucket.peakMarkerDate); }

}  // namespace

std::optional<QString> speedRangeLabel(SpeedPeriod period, const QString& label) {
    switch (period) {
        case SpeedPeriod::thisWeek:
        case SpeedPeriod::lastWeek:
        case SpeedPeriod::thisMonth:
        case SpeedPeriod::lastMonth:
        case SpeedPeriod::thisYear:
        // Label "Mon" gives "Mon avg". Today, yesterday, last 90 days and session get no range
        // label.
        case SpeedPeriod::custom: return label + QStringLiteral(" avg");
        // Label X gives "Days X avg".
        case SpeedPeriod::last30Days: return QStringLiteral("Days ") + label + QStringLiteral(" avg");
        default: return std::nullopt;
    }
}

std::vector<SpeedSample> speedSamples(SpeedPeriod period, std::optional<SpeedPeriod> keyPeriod,
                                      const QStringList& labels, const SpeedBucketMap& buckets, Date referenceDate,
                                      Date now, const Calendar& calendar, bool* readBareLabel) {
    // The key period lets yesterday, last week and last month find their buckets under keys of
    // today, this week or this month, built at their own reference date.
    const SpeedPeriod key = keyPeriod.value_or(period);
    std::vector<SpeedSample> samples;
    samples.reserve(static_cast<std::size_t>(labels.size()));
    for (const QString& label : labels) {
        // The first choice is the bucket stored under the window key made from the key period, the
        // label and the reference date.
        if (auto it = buckets.find(speedWindowKey(key, label, referenceDate, calendar)); it != buckets.end()) {
            samples.push_back(sampleFromBucket(period, it->second, calendar));
            continue;
        }
        // An empty map cannot hold a bare-label bucket either, so the slot is zero without the
        // second lookup.
        if (buckets.empty()) {
            samples.push_back(zeroSample(period, label));
            continue;
        }
        // Buckets under a bare label come only from older history files.
        if (auto it = buckets.find(label); it != buckets.end()) {
            // Tells the caller that a bare-label bucket was read; the memo treats such a series as
            // time-dependent and does not keep it.
            if (readBareLabel) {
                *readBareLabel = true;
            }
            const SpeedBucket& bucket = it->second;
            const Date marker = markerOf(bucket);
            // A bare-label bucket counts only when its marker lies in the period's window at now;
            // a bucket from an earlier window under the same label gives zero.
            const bool inWindow = isDateInSpeedPeriod(marker, period, now, calendar);
            // A bucket with no stored window key is accepted. One with a key must match the key
            // rebuilt from its own marker, except in the two week periods, which accept any key.
            const bool keyFits = !bucket.windowKey ||
                                 *bucket.windowKey == speedWindowKey(period, bucket.label, marker, calendar) ||
                                 period == SpeedPeriod::thisWeek || period == SpeedPeriod::lastWeek;
            samples.push_back(inWindow && keyFits ? sampleFromBucket(period, bucket, calendar)
                                                  : zeroSample(period, label));
            continue;
        }
        samples.push_back(zeroSample(period, label));
    }
    return samples;
}

std::vector<SpeedSample> customRangeSpeedSamples(const ZemboCustomRange& range, const SpeedBucketMap& buckets,
                                                 const Calendar& calendar,
                                                 const std::vector<const SpeedBucket*>* candidates) {
    // Slots follow customRangeBins, so their number depends on the range's length; each slot
    // starts as an empty bucket labelled and keyed like its bin.
    const auto bins = customRangeBins(range, calendar);
    std::vector<SpeedBucket> slotSums(bins.size());
    for (std::size_t i = 0; i < bins.size(); ++i) {
        slotSums[i].label = bins[i].label;
        slotSums[i].windowKey = bins[i].key;
    }
    const Date lower = range.lowerBound();
    const Date upper = range.upperBound();
    auto merge = [&](const SpeedBucket& bucket) {
        const Date marker = markerOf(bucket);
        // Markers outside the range's closed bounds are dropped before the bin search.
        if (marker < lower || marker > upper) {
            return;
        }
        // Linear search, first match wins. Bins are half-open, but the last ends 1 ms after upper,
        // so a marker exactly at upper lands in the last bin.
        for (std::size_t i = 0; i < bins.size(); ++i) {
            if (bins[i].start <= marker && marker < bins[i].end) {
                SpeedBucket& slot = slotSums[i];
                slot.downloadTotal += bucket.downloadTotal;
                slot.uploadTotal += bucket.uploadTotal;
                // Counts this large cannot come from real ticks; stop at the limit.
                slot.count = bucket.count > INT64_MAX - slot.count ? INT64_MAX : slot.count + bucket.count;
                // With >=, a later bucket with an equal peak takes over the peak marker, so among
                // ties the last one merged wins.
                if (bucket.peakDownload >= slot.peakDownload) {
                    slot.peakDownload = bucket.peakDownload;
                    slot.peakMarkerDate = bucket.peakMarkerDate;
                }
                // Zero or missing lowest downloads are ignored; the smallest positive one wins,
                // and ties go to the last one merged.
                if (bucket.lowestDownload && *bucket.lowestDownload > 0 &&
                    (!slot.lowestDownload || *slot.lowestDownload >= *bucket.lowestDownload)) {
                    slot.lowestDownload = bucket.lowestDownload;
                    slot.lowestMarkerDate = bucket.lowestMarkerDate;
                }
                return;
            }
        }
    };
    // Candidates, when given, replace a scan of the whole map; buckets merge in the candidates'
    // order, which decides the ties above.
    if (candidates) {
        for (const SpeedBucket* bucket : *candidates) merge(*bucket);
    } else {
        for (const auto& [key, bucket] : buckets) merge(bucket);
    }
    std::vector<SpeedSample> samples;
    samples.reserve(bins.size());
    for (const SpeedBucket& slot : slotSums) {
        SpeedSample sample;
        // Two buckets with download totals 400 and 200 and counts 2 and 1 merge to 600/3 = 200; an
        // empty slot divides by 1 and shows 0.
        const double divisor = static_cast<double>(std::max<std::int64_t>(1, slot.count));
        sample.label = slot.label;
        sample.download = slot.downloadTotal / divisor;
        sample.upload = slot.uploadTotal / divisor;
        sample.rangeLabel = slot.label + QStringLiteral(" avg");
        // Custom samples use the bin label for every marker time, never a clock time.
        sample.markerTime = slot.label;
        sample.peakMarkerTime = slot.label;
        if (slot.lowestDownload) {
            sample.lowestMarkerTime = slot.label;
        }
        sample.extremeSpeed = slot.peakDownload;
        sample.lowestSpeed = slot.lowestDownload;
        samples.push_back(std::move(sample));
    }
    return samples;
}

std::map<SpeedPeriod, std::vector<SpeedSample>> makeSpeedSamplesByPeriod(
    const SpeedBucketsByPeriod& speedBuckets, const ZemboCustomRange& customRange, Date now, const Calendar& calendar,
    const std::vector<const SpeedBucket*>* customCandidates, bool* readBareLabel) {
    // The static empty map lets mapOf return a reference even when a key period has no buckets.
    static const SpeedBucketMap kEmpty;
    auto mapOf = [&](SpeedPeriod period) -> const SpeedBucketMap& {
        const auto it = speedBuckets.find(period);
        return it == speedBuckets.end() ? kEmpty : it->second;
    };
    // Reference dates for the previous periods: one day, seven days and one calendar month before
    // now.
    const Date dayBefore = calendar.addingDays(now, -1);
    const Date weekBefore = calendar.addingDays(now, -7);
    const Date monthBefore = calendar.addingMonths(now, -1);

    struct Row {
        SpeedPeriod period;
        SpeedPeriod keyPeriod;
        UsagePeriod slotPeriod;
        Date reference;
    };
    // Each previous period reads the map of its current counterpart with an earlier reference
    // date: yesterday uses today's, last week this week's, last month this month's. Slot labels
    // come from the matching usage period.
    const Row rows[] = {
        {SpeedPeriod::today, SpeedPeriod::today, UsagePeriod::today, now},
        {SpeedPeriod::yesterday, SpeedPeriod::today, UsagePeriod::yesterday, dayBefore},
        {SpeedPeriod::thisWeek, SpeedPeriod::thisWeek, UsagePeriod::thisWeek, now},
        {SpeedPeriod::lastWeek, SpeedPeriod::thisWeek, UsagePeriod::lastWeek, weekBefore},
        {SpeedPeriod::thisMonth, SpeedPeriod::thisMonth, UsagePeriod::thisMonth, now},
        {SpeedPeriod::lastMonth, SpeedPeriod::thisMonth, UsagePeriod::lastMonth, monthBefore},
        {SpeedPeriod::last30Days, SpeedPeriod::last30Days, UsagePeriod::last30Days, now},
        {SpeedPeriod::last90Days, SpeedPeriod::last90Days, UsagePeriod::last90Days, now},
        {SpeedPeriod::thisYear, SpeedPeriod::thisYear, UsagePeriod::thisYear, now},
    };
    std::map<SpeedPeriod, std::vector<SpeedSample>> result;
    for (const Row& row : rows) {
        // Every row shares the same readBareLabel flag, and nothing resets it, so it ends true if
        // any period read a bare label.
        result[row.period] = speedSamples(row.period, row.keyPeriod, usageSlotLabels(row.slotPeriod, calendar),
                                          mapOf(row.keyPeriod), row.reference, now, calendar, readBareLabel);
    }
    result[SpeedPeriod::custom] =
        customRangeSpeedSamples(customRange, mapOf(SpeedPeriod::today), calendar, customCandidates);
    return result;
}

std::map<SpeedPeriod, std::vector<SpeedSample>> makeEmptySpeedSamples(const ZemboCustomRange& defaultRange, Date now,
                                                                      const Calendar& calendar) {
    std::map<SpeedPeriod, std::vector<SpeedSample>> result;
    for (SpeedPeriod period : kAllSpeedPeriods) {
        // Session gets no entry; custom is built from the default range.
        if (period == SpeedPeriod::session) {
            continue;
        }
        if (period == SpeedPeriod::custom) {
            result[period] = customRangeSpeedSamples(defaultRange, {}, calendar);
        } else {
            // With no buckets, every slot becomes a zero sample; the labels still come from the
            // usage period that usagePeriod maps to.
            result[period] = speedSamples(period, std::nullopt, usageSlotLabels(usagePeriod(period), calendar), {}, now,
                                          now, calendar);
        }
    }
    return result;
}

}  // namespace zembo
