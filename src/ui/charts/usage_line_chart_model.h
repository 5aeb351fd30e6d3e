#pragma once

#include "ui/charts/chart_lanes.h"
#include "ui/charts/chart_value_vector.h"
#include "ui/charts/usage_chart_model.h"

#include <optional>
#include <vector>

namespace zembo {

// The usage chart's line form: a point in the middle of each lane, a smooth
// purple line with dots through them, the labels under the lanes; hovering
// a lane fades the line and marks the lane's point.
struct UsageLineChartLayout : LineChartMetrics {
    double width = 1;  // the viewport: the whole chart, there is no value column
    ChartLanes lanes;
    double horizontalInset = 0.5;  // half a lane, so each point sits over its label
    ChartScrollWindow window;      // only a scrollable chart ever scrolls

    static UsageLineChartLayout make(double width, int sampleCount, bool isScrollable, double scrollOffset);
};

// The samples' values in gigabytes, in order.
ChartValueVector usageChartValues(const std::vector<UsageSample>& samples);

// One point per sample in the plot's coordinates, from the target maxValue
// (not the animated one), so hover already aims where the line is going.
std::vector<QPointF> usageLinePoints(const std::vector<UsageSample>& drawn, const UsageLineChartLayout& layout,
                                     double maxValue);

// The lane under a point of the viewport (labels included) when its sample
// has traffic; the anchor is the sample's point, kept within the viewport.
std::optional<ChartHover> usageLineHover(const UsageLineChartLayout& layout, const std::vector<UsageSample>& drawn,
                                         double maxValue, QPointF viewportPoint);

// The index of the point that gets the hover marker.
std::optional<int> usageLineMarkerIndex(const std::vector<UsageSample>& drawn,
                                        const std::optional<QString>& hoveredSampleId);

double usageLineLabelOpacity(const UsageSample& sample, const std::optional<QString>& hoveredSampleId);

// Changes with any byte count or maxValue: the line then glides to its new
// values instead of rising again from the bottom.
QString usageLinePlotSignature(const std::vector<UsageSample>& samples, double maxValue);

}  // namespace zembo
