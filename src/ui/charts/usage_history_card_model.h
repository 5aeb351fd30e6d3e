#pragma once

#include "telemetry/model/periods.h"
#include "telemetry/model/telemetry_samples.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace zembo {

// The usage chart's round ceilings in GB: 1, 2.5 and 5 of every power of
// ten from 1e-4 to 1e2, then 1000.
// clang-format off
inline constexpr std::array<double, 22> kUsageAxisSteps = {
    0.0001, 0.00025, 0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25,
    0.5,    1,       2.5,    5,     10,     25,    50,   100,   250,   500, 1000,
};
// clang-format on

// The first step at or above v (at least 1e-6); above 1000 the next
// multiple of 1000.
double usageAxisCeiling(double gigabytes);

// The chart's full-height amount: the ceiling of the larger of the highest
// sample and the average over the samples with traffic, so the scale never
// drops below the average even when the total holds traffic the samples
// do not show.
double usageChartMaxValue(const std::vector<UsageSample>& samples, double totalUsageGB);

// "Usage • " and the period's chart title.
QString usageHistoryHeader(UsagePeriod period);

// The first sample with that id.
std::optional<UsageSample> hoveredUsageSample(const std::vector<UsageSample>& samples,
                                              const std::optional<QString>& hoveredSampleId);

}  // namespace zembo
