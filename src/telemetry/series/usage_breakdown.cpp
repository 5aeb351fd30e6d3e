/*
 * Turns per-network usage buckets into the donut entries of a period. networkUsageInPeriod keeps
 * the per-network today buckets that fall in the period: the custom range is checked against its
 * bounds, and any other period through isDateInUsagePeriod. It cuts each composite key down to its
 * identity key and sums received plus sent bytes per identity. breakdownNetworks then looks each
 * identity up in the stored network totals. It names and colours the ones it keeps by their
 * all-time rank, and adds one remainder entry for the bytes no kept network accounts for. Every
 * sum saturates instead of wrapping.
 */
#include "telemetry/series/usage_breakdown.h"
#include "platform/settings_keys.h"

#include "platform/user_defaults.h"
#include "telemetry/model/calendar_windows.h"
#include "telemetry/network/network_naming.h"
#include "telemetry/series/telemetry_builder.h"
#include "telemetry/history/telemetry_recorder.h"

#include <algorithm>

namespace zembo {

// A key with no separator is taken whole; either way surrounding whitespace is trimmed, so a key
// of only spaces yields an empty identity, which callers skip.
QString identityKeyOfNetworkBucket(const QString& compositeKey) {
    const int separator = compositeKey.indexOf(kNetworkBucketSeparator);
    return (separator < 0 ? compositeKey : compositeKey.left(separator)).trimmed();
}

// The structured-key overload trims the identity before converting it, so both overloads give the
// same identity for the same key.
QString identityKeyOfNetworkBucket(const NetworkBucketKey& key) { return key.identity().trimmed().toString(); }

NetworkPeriodUsage networkUsageInPeriod(UsagePeriod period, const NetworkUsageBucketMap& networkTodayBuckets, Date now,
                                        const ZemboCustomRange& customRange, const Calendar& calendar) {
    // Keyed sums in the order a map of keys yields them.
    std::map<QString, std::uint64_t> sums;
    // The custom bounds are read once outside the loop; for the custom period both ends are
    // inclusive.
    const Date lower = customRange.lowerBound();
    const Date upper = customRange.upperBound();
    for (const auto& [compositeKey, bucket] : networkTodayBuckets) {
        // Custom compares the marker date with the stored bounds directly; every other period asks
        // the calendar whether the marker falls in that period as seen from now.
        const bool inPeriod = period == UsagePeriod::custom
                                  ? bucket.markerDate >= lower && bucket.markerDate <= upper
                                  : isDateInUsagePeriod(bucket.markerDate, period, now, calendar);
        if (!inPeriod) {
            continue;
        }
        const QString key = identityKeyOfNetworkBucket(compositeKey);
        // Buckets whose key yields no identity are dropped from the sums entirely.
        if (key.isEmpty()) {
            continue;
        }
        // operator[] starts an unseen identity at zero, so several composite keys with the same
        // identity, differing only after the separator, fold into one sum.
        std::uint64_t& sum = sums[key];
        sum = saturatingAdd(sum, saturatingAdd(bucket.receivedBytes, bucket.sentBytes));
    }
    // The result keeps the map's order: sorted by identity key, each identity exactly once.
    return NetworkPeriodUsage(sums.begin(), sums.end());
}

bool namesRestUnattributed(const UserDefaults& defaults) {
    // Only a stored false names the rest "unattributed"; anything else counts as wired.
    return defaults.read<bool>(keys::settings::treatUnknownWiredUsageAsEthernet).value == false;
}

std::vector<BreakdownNetwork> breakdownNetworks(std::uint64_t periodTotal, const NetworkPeriodUsage& usage,
                                                const NetworkTotalMap& networkTotals, const UserDefaults& defaults) {
    std::vector<BreakdownNetwork> entries;
    // With nothing moved in the period there is neither a network entry nor a remainder.
    if (periodTotal == 0) {
        return entries;
    }
    // The rank by all-time usage, not by this period's usage, picks each network's tint, so a
    // network keeps one colour across every period.
    const auto sorted = sortedNetworkTotals(networkTotals);
    std::uint64_t attributed = 0;
    for (const auto& [key, sum] : usage) {
        if (sum == 0) {
            continue;
        }
        const auto it = networkTotals.find(key);
        // Identities missing from the stored totals, or with a generic cleaned name, are not
        // listed; their bytes stay out of attributed and so land in the remainder.
        if (it == networkTotals.end() || hasGenericCleanedName(it->second)) {
            continue;
        }
        const NetworkTotal& total = it->second;
        attributed = saturatingAdd(attributed, sum);
        // Position stays 0, the first tint, if the key is not found in the ranking; the search is
        // linear for each entry.
        int position = 0;
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            if (sorted[i]->identityKey == key) {
                position = static_cast<int>(i);
                break;
            }
        }
        NetworkNaming naming = networkNaming(total);
        // Ethernet naming wins over the hotspot flag when the symbol is chosen.
        const QString symbol = naming.isEthernet         ? QStringLiteral("cable.connector")
                               : total.isPersonalHotspot ? QStringLiteral("personalhotspot")
                                                         : QStringLiteral("wifi");
        // Bytes become decimal gigabytes: 2,500,000,000 bytes shows as 2.5.
        entries.push_back(BreakdownNetwork{std::move(naming.displayName), symbol, static_cast<double>(sum) / 1e9,
                                           networkTint(position)});
    }
    // The first test keeps the unsigned subtraction from wrapping if attributed exceeds
    // periodTotal. A remainder of 10,000 bytes or less is dropped: a total of 5,000,000 with
    // 4,995,000 attributed leaves 5,000 and no entry.
    if (periodTotal > attributed && periodTotal - attributed > 10'000) {
        const bool unattributed = namesRestUnattributed(defaults);
        entries.push_back(BreakdownNetwork{
            unattributed ? QStringLiteral("Unattributed usage") : QStringLiteral("Ethernet"),
            unattributed ? QStringLiteral("questionmark.circle") : QStringLiteral("cable.connector"),
            static_cast<double>(periodTotal - attributed) / 1e9, Color::systemColor(SystemColor::secondaryLabel)});
    }
    // Stable, so entries with equal values keep their insertion order and a tied remainder stays
    // after the networks.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const BreakdownNetwork& a, const BreakdownNetwork& b) { return a.value > b.value; });
    return entries;
}

}  // namespace zembo
