/*
 * Builds the usage chart series of every period from the today buckets. Each calendar period has a
 * fixed list of slot labels. usageSamples takes the period's buckets from periodBuckets, maps each
 * marker date to a label and adds its bytes into that slot. It then turns every slot, filled or
 * not, into one sample in label order. The custom range uses bins with start and end dates instead
 * of labels and fills them the same way. makeUsageSamplesByPeriod runs one of the two for each
 * period, and makeEmptyUsageSamples runs it over no buckets.
 */
#include "telemetry/series/usage_series.h"

#include "telemetry/model/calendar_windows.h"
#include "telemetry/series/period_totals.h"
#include "telemetry/history/telemetry_recorder.h"

namespace zembo {

// Paired periods share one label set; custom and any unlisted period get no labels, which makes
// usageSamples return an empty series.
QStringList usageSlotLabels(UsagePeriod period, const Calendar& calendar) {
    switch (period) {
        case UsagePeriod::today:
        case UsagePeriod::yesterday: return hourBlockLabels();
        case UsagePeriod::thisWeek:
        case UsagePeriod::lastWeek: return weekOrderedWeekdayLabels(calendar);
        case UsagePeriod::thisMonth:
        case UsagePeriod::lastMonth: return weekOfMonthLabels();
        case UsagePeriod::last30Days: return thirtyDayGroupLabels();
        case UsagePeriod::last90Days: return ninetyDayGroupLabels();
        case UsagePeriod::thisYear: return monthLabels();
        default: return {};
    }
}

// E.g. label L gives "L usage" for thisWeek, "Last L usage" for lastWeek and "Days L" for the
// rolling periods; today and yesterday get no heading.
std::optional<QString> usageRangeLabel(UsagePeriod period, const QString& label) {
    switch (period) {
        case UsagePeriod::thisWeek:
        case UsagePeriod::thisMonth:
        case UsagePeriod::thisYear:
        case UsagePeriod::custom: return label + QStringLiteral(" usage");
        case UsagePeriod::lastWeek: return QStringLiteral("Last ") + label + QStringLiteral(" usage");
        case UsagePeriod::lastMonth: return QStringLiteral("Last month ") + label;
        case UsagePeriod::last30Days:
        case UsagePeriod::last90Days: return QStringLiteral("Days ") + label;
        default: return std::nullopt;
    }
}

QString clockMarkerTime(Date at, const Calendar& calendar) {
    return formatLocalDate(at, QStringLiteral("HH:mm:ss"), calendar);
}

// The bytes are copied from the slot unchanged; only the marker time depends on the period.
UsageSample makeUsageSample(UsagePeriod period, const QString& label, const UsageSlot& slot, const Calendar& calendar) {
    UsageSample sample;
    sample.label = label;
    sample.receivedBytes = slot.bytes.receivedBytes;
    sample.sentBytes = slot.bytes.sentBytes;
    sample.rangeLabel = usageRangeLabel(period, label);
    // Hourly periods show the clock time of the slot's marker date, which for an empty slot is the
    // now it was seeded with; the others repeat the label.
    if (period == UsagePeriod::today || period == UsagePeriod::yesterday) {
        sample.markerTime = clockMarkerTime(slot.markerDate, calendar);
    } else {
        sample.markerTime = label;
    }
    return sample;
}

std::vector<UsageSample> usageSamples(UsagePeriod period, const QStringList& labels, const UsageBucketMap& buckets,
                                      Date now, const Calendar& calendar) {
    // Returns before any bucket is read when the period has no labels.
    if (labels.isEmpty()) {
        return {};
    }
    // Every slot starts at zero bytes with now as its marker, so an empty slot still yields a
    // sample with a marker time.
    std::vector<UsageSlot> slotSums(static_cast<std::size_t>(labels.size()), UsageSlot{{}, now});
    for (const UsageBucket* bucket : periodBuckets(period, buckets, now, calendar)) {
        // A bucket whose date maps to no label, or to one missing from the list, is skipped and
        // counted nowhere.
        const auto label = usageSampleLabel(period, bucket->markerDate, now, calendar);
        const int index = label ? labels.indexOf(*label) : -1;
        if (index < 0) {
            continue;
        }
        UsageSlot& slot = slotSums[static_cast<std::size_t>(index)];
        // Sums saturate at the 64-bit maximum instead of wrapping.
        slot.bytes.receivedBytes = saturatingAdd(slot.bytes.receivedBytes, bucket->receivedBytes);
        slot.bytes.sentBytes = saturatingAdd(slot.bytes.sentBytes, bucket->sentBytes);
        // The marker becomes the date of the last bucket added in iteration order, which need not
        // be the latest date in the slot.
        slot.markerDate = bucket->markerDate;
    }
    std::vector<UsageSample> samples;
    samples.reserve(slotSums.size());
    // Output order follows the labels: one sample per label, empty slots included.
    for (int i = 0; i < labels.size(); ++i) {
        samples.push_back(makeUsageSample(period, labels[i], slotSums[static_cast<std::size_t>(i)], calendar));
    }
    return samples;
}

std::vector<UsageSample> customRangeUsageSamples(const ZemboCustomRange& range, const UsageBucketMap& buckets, Date now,
                                                 const Calendar& calendar) {
    // Bins are half-open, start inclusive and end exclusive. A bucket goes to the first bin that
    // holds it and is skipped if none does, and the search is linear over the bins.
    const auto bins = customRangeBins(range, calendar);
    std::vector<UsageSlot> slotSums(bins.size(), UsageSlot{{}, now});
    for (const UsageBucket* bucket : customRangeBuckets(range, buckets)) {
        for (std::size_t i = 0; i < bins.size(); ++i) {
            if (bins[i].start <= bucket->markerDate && bucket->markerDate < bins[i].end) {
                slotSums[i].bytes.receivedBytes = saturatingAdd(slotSums[i].bytes.receivedBytes, bucket->receivedBytes);
                slotSums[i].bytes.sentBytes = saturatingAdd(slotSums[i].bytes.sentBytes, bucket->sentBytes);
                slotSums[i].markerDate = bucket->markerDate;
                break;
            }
        }
    }
    std::vector<UsageSample> samples;
    samples.reserve(bins.size());
    for (std::size_t i = 0; i < bins.size(); ++i) {
        // With the custom period, makeUsageSample uses the bin label as the marker time and "label
        // usage" as the heading.
        samples.push_back(makeUsageSample(UsagePeriod::custom, bins[i].label, slotSums[i], calendar));
    }
    return samples;
}

std::map<UsagePeriod, std::vector<UsageSample>> makeUsageSamplesByPeriod(const UsageBucketMap& todayBuckets,
                                                                         const ZemboCustomRange& customRange, Date now,
                                                                         const Calendar& calendar) {
    std::map<UsagePeriod, std::vector<UsageSample>> result;
    // kAllUsagePeriods decides which periods get an entry; only custom is built from the range
    // instead of labels.
    for (UsagePeriod period : kAllUsagePeriods) {
        if (period == UsagePeriod::custom) {
            result[period] = customRangeUsageSamples(customRange, todayBuckets, now, calendar);
        } else {
            result[period] = usageSamples(period, usageSlotLabels(period, calendar), todayBuckets, now, calendar);
        }
    }
    return result;
}

std::map<UsagePeriod, std::vector<UsageSample>> makeEmptyUsageSamples(const ZemboCustomRange& defaultRange, Date now,
                                                                      const Calendar& calendar) {
    // With no buckets every period still gets its full set of zero slots, each marked with now.
    auto result = makeUsageSamplesByPeriod({}, defaultRange, now, calendar);
    for (auto& [period, samples] : result) {
        // Calendar samples drop their marker time so no slot points at a moment; custom samples
        // keep theirs, which is only the bin label.
        if (period == UsagePeriod::custom) {
            continue;
        }
        for (UsageSample& sample : samples) {
            sample.markerTime.reset();
        }
    }
    return result;
}

}  // namespace zembo
