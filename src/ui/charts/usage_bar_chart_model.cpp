/*
 * Geometry and text helpers for the usage bar chart. make turns the width, sample count, scroll
 * and column width into lanes, bar width, corner radius and scroll window. The other functions
 * derive heights, dimming, hit testing and value labels from that same layout, so painting and
 * hover agree.
 */
#include "ui/charts/usage_bar_chart_model.h"

#include "telemetry/model/formatting.h"

#include <algorithm>

namespace zembo {

UsageBarChartLayout UsageBarChartLayout::make(UsagePeriod period, double width, int sampleCount, double scrollOffset,
                                              double axisWidth) {
    UsageBarChartLayout layout;
    layout.axisWidth = axisWidth;
    // The plot is at least 1 px wide. For example, a 316 px chart with a 34 px column gives a 282
    // px plot.
    layout.plotWidth = std::max(1.0, width - axisWidth);
    const bool custom = period == UsagePeriod::custom;
    // A count of zero still lays out one lane.
    const int n = std::max(1, sampleCount);
    // Only the custom period has a minimum lane width, so only its lanes can overflow the plot and
    // scroll.
    layout.lanes = chartLanes(layout.plotWidth, n, custom ? usageMinimumLaneWidth(n) : 0.0);
    layout.barWidth = usageBarWidth(period, layout.lanes.laneWidth);
    layout.cornerRadius = barCornerRadius(layout.barWidth);
    layout.window = chartScrollWindow(layout.lanes.contentWidth, layout.plotWidth, scrollOffset);
    return layout;
}

BarWidthRule usageBarWidthRule(UsagePeriod period) {
    switch (period) {
        case UsagePeriod::thisWeek:
        case UsagePeriod::lastWeek:
        case UsagePeriod::last30Days: return {0.46, 14, 26};
        case UsagePeriod::thisMonth:
        case UsagePeriod::lastMonth:
        case UsagePeriod::last90Days: return {0.54, 20, 34};
        case UsagePeriod::custom: return {0.58, 10, 24};
        case UsagePeriod::session:
        case UsagePeriod::thirtyMinutes:
        case UsagePeriod::hour:
        case UsagePeriod::today:
        case UsagePeriod::yesterday:
        case UsagePeriod::thisYear: break;
    }
    // Periods not listed above fall through to this rule.
    return {0.42, 12, 22};
}

double usageBarWidth(UsagePeriod period, double laneWidth) { return usageBarWidthRule(period).barWidth(laneWidth); }

double usageBarHeight(const UsageSample& sample, double maxValue) {
    // The 1e-6 floor keeps the division finite when maxValue is zero.
    const double ratio = usageSampleGB(sample) / std::max(maxValue, 0.000001);
    const double minimum = usageSampleTotal(sample) > 0 ? 18.0 : 0.0;
    // For example, 2.5 GB against 5 gives 0.5 × 76 = 38 px, while 0.1 GB gives 1.52 px, which is
    // raised to the 18 px floor.
    return std::max(minimum, ratio * UsageBarChartLayout::kPlotHeight);
}

bool isUsageBarDimmed(const UsageSample& sample, const std::optional<QString>& hoveredSampleId) {
    // When nothing is hovered, no bar is dimmed.
    return hoveredSampleId && *hoveredSampleId != sample.id() && usageSampleTotal(sample) > 0;
}

std::optional<ChartHover> usageBarHover(const UsageBarChartLayout& layout, const std::vector<UsageSample>& drawn,
                                        double maxValue, QPointF viewportPoint) {
    // The hit test works in content coordinates, so the scroll offset is added back.
    const QPointF content(viewportPoint.x() + layout.window.visibleOffset, viewportPoint.y());
    const auto index =
        barHitIndex(layout.lanes, layout.barWidth, UsageBarChartLayout::kPlotHeight, content, [&](int i) {
            // This rejects indexes past the samples and samples without traffic.
            return i < static_cast<int>(drawn.size()) && usageSampleTotal(drawn[static_cast<std::size_t>(i)]) > 0;
        });
    if (!index) {
        return std::nullopt;
    }
    const UsageSample& sample = drawn[static_cast<std::size_t>(*index)];
    // The anchor is clamped to the viewport, so a bar partly scrolled off still anchors its
    // tooltip inside the chart.
    const double x =
        std::min(layout.plotWidth, std::max(0.0, layout.lanes.center(*index) - layout.window.visibleOffset));
    // The anchor uses the bar's full height and ignores the fill progress.
    return ChartHover{sample.id(), QPointF(x, UsageBarChartLayout::kPlotHeight - usageBarHeight(sample, maxValue))};
}

std::array<QString, 3> usageAxisLabels(double maxValue, const UserDefaults& defaults) {
    const auto text = [&](double value) { return formatByteQuantity(value, defaults).text(); };
    return {text(maxValue), text(maxValue * 0.5), QStringLiteral("0")};
}

}  // namespace zembo
