/*
 * Builds the texts of one usage share for the telemetry's selected period and turns them into a
 * single sentence. makeUsageShareSnapshot takes the amount, rate and speed straight from the
 * telemetry, then fills the context card in one of two ways: from the period's busiest sample when
 * any sample moved bytes, otherwise from a count of networks that carried data. usageShareText
 * only joins fields of a finished snapshot, so the sentence and the card are made from the same
 * values.
 */
#include "speedtest/usage_share_snapshot.h"

#include "telemetry/history/telemetry_recorder.h"
#include "telemetry/model/zembo_telemetry.h"

#include <algorithm>
#include <optional>

namespace zembo {
namespace {

// Decimal gigabytes: 350,000,000 bytes become 0.35 before formatting.
constexpr double kBytesPerGB = 1'000'000'000.0;

// For these windows networkCount counts telemetry.networks itself, since they have no breakdown
// list.
bool isRecentWindow(UsagePeriod period) {
    return period == UsagePeriod::session || period == UsagePeriod::thirtyMinutes || period == UsagePeriod::hour;
}

// The usage period of the same name; the recent windows have none.
std::optional<BreakdownPeriod> breakdownPeriod(UsagePeriod period) {
    // A linear search, and the first candidate that maps back to the period wins; a recent window
    // matches none and gets nullopt.
    for (BreakdownPeriod candidate : kAllBreakdownPeriods) {
        if (usagePeriod(candidate) == period) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::uint64_t totalBytes(const UsageSample& sample) { return saturatingAdd(sample.receivedBytes, sample.sentBytes); }

// The sample with the greatest non-zero total; the earliest wins a tie.
std::optional<UsageSample> busiestSample(const ZemboTelemetry& telemetry, UsagePeriod period) {
    const auto it = telemetry.usageSamplesByPeriod.find(period);
    if (it == telemetry.usageSamplesByPeriod.end()) {
        return std::nullopt;
    }
    std::optional<UsageSample> busiest;
    for (const UsageSample& sample : it->second) {
        const std::uint64_t total = totalBytes(sample);
        // A strict greater-than keeps the earlier sample on a tie, and total > 0 skips empty
        // samples. Example: totals 0, 5, 5 pick the second sample, and all-zero totals give
        // nullopt, which sends the card to the network count.
        if (total > 0 && (!busiest || total > totalBytes(*busiest))) {
            busiest = sample;
        }
    }
    return busiest;
}

int networkCount(const ZemboTelemetry& telemetry, UsagePeriod period) {
    // Recent windows count networks with usedGB > 0. Other periods count breakdown entries with
    // value > 0. A period with no breakdown, or no entry for it, counts 0.
    if (isRecentWindow(period)) {
        return static_cast<int>(std::count_if(telemetry.networks.begin(), telemetry.networks.end(),
                                              [](const NetworkUsage& network) { return network.usedGB > 0; }));
    }
    const std::optional<BreakdownPeriod> breakdown = breakdownPeriod(period);
    if (!breakdown) {
        return 0;
    }
    const auto it = telemetry.breakdownNetworksByPeriod.find(*breakdown);
    if (it == telemetry.breakdownNetworksByPeriod.end()) {
        return 0;
    }
    return static_cast<int>(std::count_if(it->second.begin(), it->second.end(),
                                          [](const BreakdownNetwork& network) { return network.value > 0; }));
}

}  // namespace

UsageShareSnapshot makeUsageShareSnapshot(const ZemboTelemetry& telemetry, Date now, const Calendar& calendar,
                                          const UserDefaults& defaults) {
    const UsagePeriod period = telemetry.selectedPeriod;
    const std::optional<UsageSample> busiest = busiestSample(telemetry, period);
    const int networks = networkCount(telemetry, period);

    UsageShareSnapshot snapshot;
    snapshot.periodTitle = title(period);
    snapshot.amount = formatByteQuantity(telemetry.usedGB(period), defaults);
    snapshot.rateTitle = telemetry.usageRateTitle(period, now);
    snapshot.rate = formatByteQuantity(telemetry.usageRate(period, now, calendar), defaults);
    // Periods for which speedPeriod gives a value show an average over the period; the others show
    // the current speed.
    snapshot.speedTitle = speedPeriod(period) ? QStringLiteral("Avg Speed") : QStringLiteral("Speed");
    snapshot.speed = formatRateQuantity(telemetry.speedMbps(period));
    snapshot.timestamp = now;
    if (busiest) {
        const FormattedQuantity peak =
            formatByteQuantity(static_cast<double>(totalBytes(*busiest)) / kBytesPerGB, defaults);
        snapshot.contextTitle = QStringLiteral("Peak ") + busiest->label;
        snapshot.contextValue = peak.amount;
        snapshot.contextUnit = peak.unit;
        snapshot.contextSymbol = QStringLiteral("chart.bar.fill");
    } else {
        snapshot.contextTitle = QStringLiteral("Networks");
        // Fewer than two networks, zero included, still shows "1 network". Three shows "3
        // networks".
        snapshot.contextValue = networks >= 2 ? QString::number(networks) : QStringLiteral("1");
        snapshot.contextUnit = networks >= 2 ? QStringLiteral("networks") : QStringLiteral("network");
        snapshot.contextSymbol = QStringLiteral("point.3.connected.trianglepath.dotted");
    }
    return snapshot;
}

// Only the amount, rate and speed go into the sentence; the context card's fields are left out.
// The period title is lowercased, so "Session" reads "session".
QString usageShareText(const UsageShareSnapshot& snapshot) {
    // QString::toLower maps by Unicode alone, never by the user's locale.
    return QStringLiteral("Zembo usage: ") + snapshot.amount.text() + QStringLiteral(" used for ") +
           snapshot.periodTitle.toLower() + QStringLiteral(". ") + snapshot.rateTitle + QStringLiteral(": ") +
           snapshot.rate.text() + QStringLiteral(". ") + snapshot.speedTitle + QStringLiteral(": ") +
           snapshot.speed.text() + QLatin1Char('.');
}

}  // namespace zembo
