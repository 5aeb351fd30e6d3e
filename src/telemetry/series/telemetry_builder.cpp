#include "telemetry/series/telemetry_builder.h"

#include "telemetry/model/calendar_windows.h"
#include "telemetry/network/network_naming.h"
#include "telemetry/series/period_totals.h"
#include "telemetry/series/speed_series.h"
#include "telemetry/series/usage_breakdown.h"
#include "telemetry/series/usage_series.h"
#include "telemetry/history/telemetry_recorder.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace zembo {
namespace {

constexpr std::size_t kTrendLimit = 36;

double gigabytes(std::uint64_t bytes) { return static_cast<double>(bytes) / 1e9; }
double gigabytes(const InterfaceByteCount& c) { return gigabytes(saturatingAdd(c.receivedBytes, c.sentBytes)); }
double gigabytes(const NetworkTotal& t) { return gigabytes(saturatingAdd(t.receivedBytes, t.sentBytes)); }

std::vector<NetworkUsage> networkList(const std::vector<const NetworkTotal*>& sorted,
                                      const QString* currentKey, const QString& currentCarrier) {
    std::vector<NetworkUsage> list;
    list.reserve(sorted.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const NetworkTotal& total = *sorted[i];
        NetworkUsage usage;
        usage.name = networkDisplayName(total);
        usage.carrier = currentKey && total.identityKey == *currentKey ? currentCarrier : total.providerName;
        usage.usedGB = gigabytes(total);
        usage.tint = networkTint(static_cast<int>(i));
        usage.isPersonalHotspot = total.isPersonalHotspot;
        usage.isEthernet = isEthernetNetwork(total);
        usage.isConnected = true;
        list.push_back(std::move(usage));
    }
    return list;
}

// The current network's usage in the last `seconds` before the tick.
InterfaceByteCount recentWindow(const std::vector<UsageDeltaSample>& deltas, const QString& key, Date t,
                                double seconds) {
    InterfaceByteCount sum;
    for (const UsageDeltaSample& s : deltas) {
        if (s.networkKey && *s.networkKey == key && s.date >= t - seconds && s.date < t + 0.001) {
            sum.receivedBytes = saturatingAdd(sum.receivedBytes, s.receivedBytes);
            sum.sentBytes = saturatingAdd(sum.sentBytes, s.sentBytes);
        }
    }
    return sum;
}

const UsageBucketMap& todayMap(const UsageBucketsByPeriod& buckets) {
    static const UsageBucketMap kEmpty;
    const auto it = buckets.find(UsagePeriod::today);
    return it == buckets.end() ? kEmpty : it->second;
}

// The speed series through the index; an idle tick changes no speed bucket,
// so the last build's series serve again until a bucket, the day, the
// calendar or the custom range changes.
std::map<SpeedPeriod, std::vector<SpeedSample>> indexedSpeedSamples(const UsageHistoryIndex& index,
                                                                    const SpeedBucketsByPeriod& buckets,
                                                                    const ZemboCustomRange& customRange, Date now,
                                                                    const Calendar& calendar) {
    SpeedSeriesMemo& memo = index.speedSeries;
    const QDate day = calendar.localDate(now);
    const QByteArray zone = calendar.timeZone().id();
    if (memo.valid && memo.revision == index.speed.revision() && memo.day == day && memo.timeZoneId == zone &&
        memo.firstWeekday == calendar.firstWeekday() &&
        memo.minimumDaysInFirstWeek == calendar.minimumDaysInFirstWeek() && memo.customRange == customRange) {
        return memo.samples;
    }
    static const SpeedBucketMap kNoSpeed;
    const auto todayIt = buckets.find(SpeedPeriod::today);
    const std::vector<const SpeedBucket*> candidates = indexedCustomSpeedCandidates(
        index.speed, todayIt == buckets.end() ? kNoSpeed : todayIt->second, customRange, calendar);
    bool readBareLabel = false;
    auto samples = makeSpeedSamplesByPeriod(buckets, customRange, now, calendar, &candidates, &readBareLabel);
    memo = SpeedSeriesMemo{!readBareLabel,
                           index.speed.revision(),
                           day,
                           zone,
                           calendar.firstWeekday(),
                           calendar.minimumDaysInFirstWeek(),
                           customRange,
                           samples};
    return samples;
}

}  // namespace

PeriodSeries buildPeriodSeries(const TelemetryBuildInput& input, const ZemboCustomRange& customRange, Date now,
                               const Calendar& calendar) {
    const UsageBucketMap& today = todayMap(input.usageBuckets);
    const UsageBucketMap& networkToday = todayMap(input.networkUsageBuckets);
    const UsageHistoryIndex* index = input.index && input.index->usage.isBuiltFor(calendar) &&
                                             input.index->networkUsage.isBuiltFor(calendar) &&
                                             input.index->speed.isBuiltFor(calendar)
                                         ? input.index
                                         : nullptr;
    PeriodSeries series;
    if (index) {
        series.usageSamples = indexedUsageSamplesByPeriod(index->usage, customRange, now, calendar);
        series.usageBytes = indexedUsageBytesByPeriod(index->usage, now, customRange, calendar);
        series.speedSamples = indexedSpeedSamples(*index, input.speedBuckets, customRange, now, calendar);
    } else {
        series.usageSamples = makeUsageSamplesByPeriod(today, customRange, now, calendar);
        series.usageBytes = makeUsageBytesByPeriod(today, now, customRange, calendar);
        series.speedSamples = makeSpeedSamplesByPeriod(input.speedBuckets, customRange, now, calendar);
    }
    for (BreakdownPeriod period : kAllBreakdownPeriods) {
        const UsagePeriod usage = usagePeriod(period);
        const auto total = series.usageBytes.find(usage);
        if (total == series.usageBytes.end() || total->second == 0) {
            series.breakdown[period] = {};
            continue;
        }
        const NetworkPeriodUsage perNetwork =
            index ? indexedNetworkUsageInPeriod(usage, index->networkUsage, now, customRange, calendar)
                  : networkUsageInPeriod(usage, networkToday, now, customRange, calendar);
        series.breakdown[period] = breakdownNetworks(total->second, perNetwork, input.networkTotals, input.defaults);
    }
    return series;
}

std::vector<const NetworkTotal*> sortedNetworkTotals(const NetworkTotalMap& totals) {
    std::vector<const NetworkTotal*> sorted;
    sorted.reserve(totals.size());
    for (const auto& [key, total] : totals) {
        sorted.push_back(&total);
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](const NetworkTotal* a, const NetworkTotal* b) {
        return saturatingAdd(a->receivedBytes, a->sentBytes) > saturatingAdd(b->receivedBytes, b->sentBytes);
    });
    return sorted;
}

namespace {

// What the naming rules say about one stored display name. They are pure
// but costly (case and diacritic folding over many prefixes), and the
// builders ask them for every network several times per tick, so the
// answers are kept per name.
struct NameFacts {
    bool isGeneric = false;        // the name or its cleaned form is a placeholder
    bool cleanedIsGeneric = false;  // the cleaned form alone is a placeholder
    bool namesEthernet = false;    // the name itself says Ethernet
};

const NameFacts& nameFacts(const QString& name) {
    thread_local QHash<QString, NameFacts> cache;
    if (auto it = cache.constFind(name); it != cache.constEnd()) {
        return it.value();
    }
    if (cache.size() > 4096) {
        cache.clear();
    }
    const QString cleaned = cleanNetworkName(name);
    NameFacts facts;
    facts.cleanedIsGeneric = isGenericNetworkName(cleaned);
    facts.isGeneric = facts.cleanedIsGeneric || isGenericNetworkName(name);
    const QString normalized = normalizedNetworkName(name);
    facts.namesEthernet = normalizedNetworkName(cleaned) == QLatin1String("ethernet") ||
                          normalized.startsWith(QLatin1String("ethernet ")) ||
                          normalized.startsWith(QStringLiteral("ethernet \u2022"));
    return cache.insert(name, facts).value();
}

}  // namespace

bool hasGenericCleanedName(const NetworkTotal& total) { return nameFacts(total.displayName).cleanedIsGeneric; }

QString networkDisplayName(const NetworkTotal& total) {
    const QString& name = total.displayName;
    if (nameFacts(name).isGeneric) {
        return QStringLiteral("Detecting network");
    }
    if (total.isPersonalHotspot) {
        return name;
    }
    static const QString kHotspotPrefix = QStringLiteral("hotspot \u2022 ");
    if (name.toLower().startsWith(kHotspotPrefix)) {
        return QStringLiteral("Wifi \u2022 ") + name.mid(kHotspotPrefix.size());
    }
    return name;
}

Color networkTint(int position) {
    switch (((position % 6) + 6) % 6) {
        case 0: return palettePurple();
        case 1: return paletteBlue();
        case 2: return paletteOrange();
        case 3: return paletteGreen();
        case 4: return paletteRed();
        default: return Color::systemColor(SystemColor::cyan);
    }
}

bool isEthernetNetwork(const NetworkTotal& total) {
    return total.identityKey.startsWith(QLatin1String("ethernet|")) || nameFacts(total.displayName).namesEthernet;
}

std::vector<DailyUsage> makeDailyUsage(double todayGB, Date now, const Calendar& calendar) {
    std::vector<DailyUsage> rows;
    refreshDailyUsage(rows, todayGB, now, calendar);
    return rows;
}

void refreshDailyUsage(std::vector<DailyUsage>& rows, double todayGB, Date now, const Calendar& calendar) {
    const QString today = weekdayLabel(now, calendar);
    const QStringList& labels = weekOrderedWeekdayLabels(calendar);
    rows.resize(static_cast<std::size_t>(labels.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        DailyUsage& row = rows[i];
        const QString& label = labels[static_cast<qsizetype>(i)];
        if (row.id.isNull() || row.day != label) {
            row.id = QUuid::createUuid();
            row.day = label;
        }
        row.gb = label == today ? todayGB : 0.0;
    }
}

void buildConnectedTelemetry(ZemboTelemetry& telemetry, TelemetryBuildInput input, const ConnectedTickFigures& tick,
                             Date now, const Calendar& calendar) {
    const auto sorted = sortedNetworkTotals(input.networkTotals);

    NetworkTotal fallbackTotal;
    fallbackTotal.identityKey = tick.networkKey;
    fallbackTotal.displayName = tick.networkKey;
    fallbackTotal.providerName = QStringLiteral("Local Network");
    const auto totalIt = input.networkTotals.find(tick.networkKey);
    const NetworkTotal& currentTotal = totalIt != input.networkTotals.end() ? totalIt->second : fallbackTotal;

    const auto detailsIt = input.providerDetailsByNetwork.find(tick.networkKey);
    const ProviderDetails details = detailsIt != input.providerDetailsByNetwork.end()
                                        ? detailsIt->second
                                        : ProviderDetails::lookupPending(currentTotal.providerName);

    int position = 0;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (sorted[i]->identityKey == tick.networkKey) {
            position = static_cast<int>(i);
            break;
        }
    }
    NetworkUsage current;
    current.name = networkDisplayName(currentTotal);
    current.carrier = details.displayName;
    current.usedGB = gigabytes(currentTotal);
    current.tint = networkTint(position);
    current.isPersonalHotspot = currentTotal.isPersonalHotspot;
    current.isEthernet = isEthernetNetwork(currentTotal);
    current.isConnected = true;

    std::vector<NetworkUsage> networks = networkList(sorted, &tick.networkKey, details.displayName);
    if (input.networkTotals.empty()) {
        networks = {current};
    }

    PeriodSeries series = buildPeriodSeries(input, telemetry.customRange, now, calendar);
    const double todayGB = gigabytes(series.usageBytes[UsagePeriod::today]);
    const double monthGB = gigabytes(series.usageBytes[UsagePeriod::thisMonth]);

    const InterfaceByteCount last30 = recentWindow(input.recentUsageDeltas, tick.networkKey, tick.tickTime, 1800);
    const InterfaceByteCount lastHour = recentWindow(input.recentUsageDeltas, tick.networkKey, tick.tickTime, 3600);

    auto& trend = input.usageTrendValues;
    if (trend.empty()) {
        if (todayGB > 0) {
            trend.push_back(todayGB);
        }
    } else if (std::abs(trend.back() - todayGB) > 1e-6) {
        trend.push_back(todayGB);
        keepLast(trend, kTrendLimit);
    }

    telemetry.currentNetwork = current;
    telemetry.networks = std::move(networks);
    telemetry.providerDetails = details;
    telemetry.todayUsedGB = todayGB;
    telemetry.monthlyUsedGB = monthGB;
    telemetry.downloadMbps = tick.downloadMbps;
    telemetry.uploadMbps = tick.uploadMbps;
    telemetry.estimatedMaxDownloadMbps = tick.speedCeilingMbps;
    const double duration = tick.tickTime - input.currentSessionStartedAt;
    telemetry.sessionDuration = duration > 0 ? duration : 0;
    telemetry.sessionUsedGB = gigabytes(input.currentSessionUsage);
    telemetry.lastThirtyMinutesUsedGB = gigabytes(last30);
    telemetry.lastHourUsedGB = gigabytes(lastHour);
    telemetry.usageTransferBytesByPeriod = {{UsagePeriod::session, input.currentSessionUsage},
                                            {UsagePeriod::thirtyMinutes, last30},
                                            {UsagePeriod::hour, lastHour}};
    telemetry.sessionUsageTrendValues = input.currentSessionTrendValues;
    refreshDailyUsage(telemetry.dailyUsage, todayGB, now, calendar);
    telemetry.usageTrendValues = trend;
    telemetry.speedSamplesByPeriod = std::move(series.speedSamples);
    telemetry.usageSamplesByPeriod = std::move(series.usageSamples);
    telemetry.usageBytesByPeriod = std::move(series.usageBytes);
    telemetry.breakdownNetworksByPeriod = std::move(series.breakdown);
}

void buildDisconnectedTelemetry(ZemboTelemetry& telemetry, TelemetryBuildInput input, Date now,
                                const Calendar& calendar) {
    const auto sorted = sortedNetworkTotals(input.networkTotals);
    PeriodSeries series = buildPeriodSeries(input, telemetry.customRange, now, calendar);
    const double todayGB = gigabytes(series.usageBytes[UsagePeriod::today]);

    NetworkUsage disconnected;
    disconnected.name = QStringLiteral("Disconnected");
    disconnected.carrier = QString();
    disconnected.usedGB = 0;
    disconnected.tint = Color::systemColor(SystemColor::red);
    disconnected.isConnected = false;

    telemetry.currentNetwork = disconnected;
    telemetry.networks = networkList(sorted, nullptr, QString());
    telemetry.providerDetails = ProviderDetails::lookupPending(QStringLiteral("Disconnected"));
    telemetry.todayUsedGB = todayGB;
    telemetry.monthlyUsedGB = gigabytes(series.usageBytes[UsagePeriod::thisMonth]);
    telemetry.downloadMbps = 0;
    telemetry.uploadMbps = 0;
    telemetry.estimatedMaxDownloadMbps = 1.5;
    telemetry.sessionDuration = 0;
    telemetry.sessionUsedGB = 0;
    telemetry.lastThirtyMinutesUsedGB = 0;
    telemetry.lastHourUsedGB = 0;
    telemetry.usageTransferBytesByPeriod.clear();
    telemetry.sessionUsageTrendValues.clear();
    refreshDailyUsage(telemetry.dailyUsage, todayGB, now, calendar);
    telemetry.usageTrendValues = input.usageTrendValues;
    telemetry.speedSamplesByPeriod = std::move(series.speedSamples);
    telemetry.usageSamplesByPeriod = std::move(series.usageSamples);
    telemetry.usageBytesByPeriod = std::move(series.usageBytes);
    telemetry.breakdownNetworksByPeriod = std::move(series.breakdown);
}

}  // namespace zembo
