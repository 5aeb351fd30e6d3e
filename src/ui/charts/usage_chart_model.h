#pragma once

#include "telemetry/model/periods.h"
#include "telemetry/model/telemetry_samples.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace zembo {

// What the usage bar and line charts share.

inline constexpr double kUsageChartHeight = 92.0;

// The samples a chart draws: an empty series becomes one "--" sample
// without traffic, so there is always a lane.
std::vector<UsageSample> drawnUsageSamples(const std::vector<UsageSample>& samples);

// received + sent, saturating rather than wrapping.
std::uint64_t usageSampleTotal(const UsageSample& sample);
// The total in decimal gigabytes.
double usageSampleGB(const UsageSample& sample);

// Identifies a series for resetting the scroll and the hover: the period,
// the count and the first and last labels and range labels. Byte counts do
// not enter, so new traffic keeps the chart as it is.
QString usageChartDataSignature(UsagePeriod period, const std::vector<UsageSample>& samples);

}  // namespace zembo
