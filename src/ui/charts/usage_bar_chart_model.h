#pragma once

#include "ui/charts/chart_lanes.h"
#include "ui/charts/usage_chart_model.h"

#include <array>
#include <optional>
#include <vector>

namespace zembo {

class UserDefaults;

// The usage chart's bar form: a rounded track per lane, a purple bar rising
// in proportion to the sample's traffic, the labels under the lanes and
// three value labels in a column at the right.
struct UsageBarChartLayout {
    static constexpr double kPlotHeight = 76.0;
    static constexpr double kLabelCenterY = 82.0;
    // The value labels' column is at least this wide, wider when its
    // widest label needs it.
    static constexpr double kAxisWidth = 34.0;

    double plotWidth = 1;  // the viewport
    double axisWidth = kAxisWidth;
    ChartLanes lanes;
    double barWidth = 0;
    double cornerRadius = 0;
    ChartScrollWindow window;  // only the custom period ever scrolls

    // width is the whole chart's, value-label column (axisWidth) included.
    static UsageBarChartLayout make(UsagePeriod period, double width, int sampleCount, double scrollOffset,
                                    double axisWidth = kAxisWidth);
};

BarWidthRule usageBarWidthRule(UsagePeriod period);
double usageBarWidth(UsagePeriod period, double laneWidth);

// At least 18 px for any traffic; not capped, so a sample above maxValue
// is taller than the plot (the bar itself is cut at the track's top).
double usageBarHeight(const UsageSample& sample, double maxValue);

// Faded while another sample is hovered; samples without traffic never fade.
bool isUsageBarDimmed(const UsageSample& sample, const std::optional<QString>& hoveredSampleId);

// The sample under a point of the viewport and the top centre of its bar
// (at full height) as the tooltip's anchor; none over the labels, between
// bars or over samples without traffic.
std::optional<ChartHover> usageBarHover(const UsageBarChartLayout& layout, const std::vector<UsageSample>& drawn,
                                        double maxValue, QPointF viewportPoint);

// "<amount> <unit>" of maxValue, of its half, and "0", top to bottom.
std::array<QString, 3> usageAxisLabels(double maxValue, const UserDefaults& defaults);

}  // namespace zembo
