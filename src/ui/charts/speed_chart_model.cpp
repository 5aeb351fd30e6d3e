/*
 * Layout, hit-testing and small value rules shared by the speed bar and line charts, with no state
 * kept between calls. drawnSpeedSamples turns an empty series into a single placeholder, so every
 * later step sees at least one lane. The layout structs split a width into lanes, and the hover
 * functions map a point in content coordinates back to a lane. They return that sample's id with
 * an anchor moved by the scroll offset and kept within the visible plot.
 */
#include "ui/charts/speed_chart_model.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace zembo {

std::vector<SpeedSample> drawnSpeedSamples(const std::vector<SpeedSample>& samples) {
    if (!samples.empty()) {
        return samples;
    }
    SpeedSample placeholder;
    placeholder.label = QStringLiteral("--");
    return {placeholder};
}

double speedAnchorX(double contentX, double scrollOffsetX, double plotWidth) {
    const double x = contentX + scrollOffsetX;
    // Written as a negated comparison, so NaN also gives 0. Example: content x 300 scrolled by
    // -120 gives 180, and with a plot width of 150 the result is 150.
    if (!(x > 0.0)) {
        return 0.0;
    }
    return std::min(x, plotWidth);
}

SpeedBarChartLayout SpeedBarChartLayout::make(SpeedPeriod period, double width, int sampleCount) {
    SpeedBarChartLayout layout;
    // The right-hand 28 px holds the scale labels. The floor of 1 keeps the lanes above zero
    // width: a width of 200 gives a plot of 172, and a width of 20 gives 1.
    layout.plotWidth = std::max(1.0, width - kAxisWidth);
    // At least one lane even for zero samples. Only the custom period asks for 58 px lanes; other
    // periods pass 0.0.
    layout.lanes = chartLanes(layout.plotWidth, std::max(1, sampleCount),
                              period == SpeedPeriod::custom ? kSpeedCustomLaneWidth : 0.0);
    layout.barWidth = speedBarWidthRule(period).barWidth(layout.lanes.laneWidth);
    layout.cornerRadius = barCornerRadius(layout.barWidth);
    return layout;
}

BarWidthRule speedBarWidthRule(SpeedPeriod period) {
    switch (period) {
        case SpeedPeriod::thisWeek:
        case SpeedPeriod::lastWeek:
        case SpeedPeriod::last30Days: return {0.46, 14, 26};
        case SpeedPeriod::thisMonth:
        case SpeedPeriod::lastMonth:
        case SpeedPeriod::last90Days:
        case SpeedPeriod::custom: return {0.54, 20, 34};
        case SpeedPeriod::session:
        case SpeedPeriod::today:
        case SpeedPeriod::yesterday:
        case SpeedPeriod::thisYear: break;
    }
    // The four listed periods, and any value not named above, get the narrowest rule.
    return {0.42, 12, 22};
}

double speedBarHeight(const SpeedSample& sample) {
    // The 18 px floor applies only to samples with data, so slow samples stay visible and the
    // placeholder gets no bar. Example: 15 Mbps gives 15/150*76 = 7.6, raised to 18; 150 Mbps
    // gives 76; 300 Mbps gives 152, taller than the plot.
    const double minimum = sample.carriesData() ? 18.0 : 0.0;
    return std::max(minimum, sample.download / kSpeedChartFullScale * SpeedBarChartLayout::kPlotHeight);
}

bool isSpeedSampleDimmed(const SpeedSample& sample, const std::optional<QString>& hoveredSampleId) {
    // Dimming needs a hovered id that differs from this sample's id, and the sample must carry
    // data, so placeholders are never dimmed.
    return hoveredSampleId && *hoveredSampleId != sample.id() && sample.carriesData();
}

std::optional<ChartHover> speedBarHover(const SpeedBarChartLayout& layout, const std::vector<SpeedSample>& drawn,
                                        QPointF contentPoint, double scrollOffsetX) {
    // Only lanes whose drawn sample carries data can be hit; the bounds test covers lanes beyond
    // the drawn list.
    const auto index = barHitIndex(
        layout.lanes, layout.barWidth, SpeedBarChartLayout::kPlotHeight, contentPoint,
        [&](int i) { return i < static_cast<int>(drawn.size()) && drawn[static_cast<std::size_t>(i)].carriesData(); });
    if (!index) {
        return std::nullopt;
    }
    const SpeedSample& sample = drawn[static_cast<std::size_t>(*index)];
    // The anchor's y is the top of the bar. Example: 75 Mbps gives a height of 38, so y = 76 - 38
    // = 38.
    return ChartHover{sample.id(), QPointF(speedAnchorX(layout.lanes.center(*index), scrollOffsetX, layout.plotWidth),
                                           SpeedBarChartLayout::kPlotHeight - speedBarHeight(sample))};
}

SpeedLineChartLayout SpeedLineChartLayout::make(double width, int sampleCount, bool isScrollable) {
    SpeedLineChartLayout layout;
    layout.viewportWidth = std::max(1.0, width);
    layout.lanes =
        chartLanes(layout.viewportWidth, std::max(1, sampleCount), isScrollable ? kSpeedCustomLaneWidth : 0.0);
    return layout;
}

std::vector<QPointF> speedLinePoints(double width, double height, const std::vector<SpeedSample>& samples) {
    std::vector<QPointF> points;
    const std::size_t n = samples.size();
    // With one sample the step is 0 and its point sits at x 0. Five samples over 400 px give a
    // step of 100.
    const double step = n > 1 ? width / static_cast<double>(n - 1) : 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        points.emplace_back(static_cast<double>(i) * step,
                            height - samples[i].download / kSpeedChartFullScale * height);
    }
    return points;
}

QString speedLineDataSignature(const std::vector<SpeedSample>& samples) {
    // Whole hundredths, the fraction dropped; written as a decimal so that
    // huge and non-finite speeds still give a text.
    const auto hundredths = [](double v) { return QString::number(std::trunc(v * 100.0), 'f', 0); };
    QStringList parts;
    for (const SpeedSample& s : samples) {
        // Example: label "Mon" with 12.345 down and 1 up gives "Mon:1234:100". Entries are joined
        // with "|".
        parts << s.label + QLatin1Char(':') + hundredths(s.download) + QLatin1Char(':') + hundredths(s.upload);
    }
    return parts.join(QLatin1Char('|'));
}

std::optional<ChartHover> speedLineHover(const SpeedLineChartLayout& layout, const std::vector<SpeedSample>& drawn,
                                         QPointF contentPoint, double scrollOffsetX, double chartHeight) {
    const double x = contentPoint.x();
    const double y = contentPoint.y();
    if (x < 0.0 || x > layout.lanes.contentWidth || y < 0.0 || y > chartHeight || drawn.empty()) {
        return std::nullopt;
    }
    const int n = static_cast<int>(drawn.size());
    int index = 0;
    if (n > 1) {
        // The floor of 1 keeps the division away from zero on very narrow content. Example: a
        // content width of 300 with 4 samples gives a step of 100; x 149 rounds to index 1 and x
        // 150 to index 2.
        const double step = std::max(1.0, layout.lanes.contentWidth / (n - 1));
        index = std::clamp(static_cast<int>(std::round(x / step)), 0, n - 1);
    }
    const SpeedSample& sample = drawn[static_cast<std::size_t>(index)];
    // No fallback to a neighbouring sample that has data.
    if (!sample.carriesData()) {
        return std::nullopt;
    }
    // The point is computed with the same width and plot height that placeMarker uses, so the
    // anchor lands on the drawn marker.
    const QPointF p = speedLinePoints(layout.lanes.contentWidth, SpeedLineChartLayout::kPlotHeight,
                                      drawn)[static_cast<std::size_t>(index)];
    return ChartHover{sample.id(), QPointF(speedAnchorX(p.x(), scrollOffsetX, layout.viewportWidth), p.y())};
}

std::optional<int> speedLineMarkerIndex(const std::vector<SpeedSample>& drawn,
                                        const std::optional<QString>& hoveredSampleId) {
    return firstIndexWithId(drawn, hoveredSampleId, [](const SpeedSample& s) { return s.carriesData(); });
}

double speedLineLabelOpacity(const SpeedSample& sample, const std::optional<QString>& hoveredSampleId) {
    return !hoveredSampleId || *hoveredSampleId == sample.id() ? 1.0 : 0.35;
}

}  // namespace zembo
