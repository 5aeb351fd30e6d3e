/*
 * Sample helpers shared by both usage charts: a placeholder for an empty series, saturating byte
 * totals, conversion to gigabytes, and the signature that tells one series from another.
 */
#include "ui/charts/usage_chart_model.h"

#include <QStringList>
#include <limits>

namespace zembo {

std::vector<UsageSample> drawnUsageSamples(const std::vector<UsageSample>& samples) {
    if (!samples.empty()) {
        return samples;
    }
    return {UsageSample{QStringLiteral("--"), 0, 0, std::nullopt, std::nullopt}};
}

std::uint64_t usageSampleTotal(const UsageSample& sample) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    // If received exceeds the headroom left after sent, the sum would wrap, so the result sticks
    // at the maximum.
    return sample.receivedBytes > kMax - sample.sentBytes ? kMax : sample.receivedBytes + sample.sentBytes;
}

double usageSampleGB(const UsageSample& sample) { return static_cast<double>(usageSampleTotal(sample)) / 1e9; }

QString usageChartDataSignature(UsagePeriod period, const std::vector<UsageSample>& samples) {
    QStringList parts{rawValue(period), QString::number(samples.size())};
    if (samples.empty()) {
        // An empty list still gives four empty fields, so every signature has the same number of
        // parts.
        parts << QString() << QString() << QString() << QString();
    } else {
        parts << samples.front().label << samples.front().rangeLabel.value_or(QString()) << samples.back().label
              << samples.back().rangeLabel.value_or(QString());
    }
    return parts.join(QLatin1Char('|'));
}

}  // namespace zembo
