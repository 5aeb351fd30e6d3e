/*
 * Scale and header helpers for the usage card: a rounded chart ceiling from the samples and total,
 * the header caption, and the hovered sample lookup.
 */
#include "ui/charts/usage_history_card_model.h"

#include "ui/charts/chart_lanes.h"
#include "ui/charts/usage_chart_model.h"

#include <algorithm>
#include <cmath>

namespace zembo {

double usageAxisCeiling(double gigabytes) {
    // For example, 3 GB gives 5 and 1234 GB gives 2000.
    const double m = std::max(gigabytes, 0.000001);
    for (double step : kUsageAxisSteps) {
        if (step >= m) {
            return step;
        }
    }
    return std::ceil(m / 1000.0) * 1000.0;
}

double usageChartMaxValue(const std::vector<UsageSample>& samples, double totalUsageGB) {
    double peak = 0.0;
    int nonEmpty = 0;
    for (const UsageSample& s : samples) {
        peak = std::max(peak, usageSampleGB(s));
        nonEmpty += usageSampleTotal(s) != 0 ? 1 : 0;
    }
    // For example, a 9 GB total over three samples with traffic and a 2 GB peak gives a share of
    // 3, so the ceiling is 5.
    const double share = nonEmpty >= 2 ? totalUsageGB / nonEmpty : totalUsageGB;
    return usageAxisCeiling(std::max(peak, share));
}

QString usageHistoryHeader(UsagePeriod period) { return QStringLiteral("Usage • ") + title(period); }

std::optional<UsageSample> hoveredUsageSample(const std::vector<UsageSample>& samples,
                                              const std::optional<QString>& hoveredSampleId) {
    return firstSampleWithId(samples, hoveredSampleId);
}

}  // namespace zembo
