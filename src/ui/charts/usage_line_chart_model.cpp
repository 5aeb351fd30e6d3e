/*
 * Turns usage samples into the line chart's geometry and back. make sizes the lanes and scroll
 * window from the viewport width, usageLinePoints maps each sample's gigabyte value to a point in
 * the plot, and usageLineHover maps a viewport point back to a lane and that lane's point.
 * usageLinePlotSignature folds every byte count and the scale into one string that changes
 * whenever any of them does.
 */
#include "ui/charts/usage_line_chart_model.h"

#include "ui/charts/chart_primitives.h"

#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace zembo {

// Width and count are floored at 1, so chartLanes is never given zero. Only a scrollable chart
// asks for a minimum lane width; a fixed chart gets 0 and so fits its lanes into the viewport.
UsageLineChartLayout UsageLineChartLayout::make(double width, int sampleCount, bool isScrollable, double scrollOffset) {
    UsageLineChartLayout layout;
    layout.width = std::max(1.0, width);
    const int n = std::max(1, sampleCount);
    layout.lanes = chartLanes(layout.width, n, isScrollable ? usageMinimumLaneWidth(n) : 0.0);
    layout.horizontalInset = layout.lanes.laneWidth / 2.0;
    layout.window = chartScrollWindow(layout.lanes.contentWidth, layout.width, scrollOffset);
    return layout;
}

ChartValueVector usageChartValues(const std::vector<UsageSample>& samples) {
    ChartValueVector values;
    values.values.reserve(samples.size());
    for (const UsageSample& s : samples) {
        values.values.push_back(usageSampleGB(s));
    }
    return values;
}

std::vector<QPointF> usageLinePoints(const std::vector<UsageSample>& drawn, const UsageLineChartLayout& layout,
                                     double maxValue) {
    return chartLinePoints(usageChartValues(drawn),
                           QRectF(0, 0, layout.lanes.contentWidth, UsageLineChartLayout::kPlotHeight), maxValue,
                           layout.horizontalInset);
}

std::optional<ChartHover> usageLineHover(const UsageLineChartLayout& layout, const std::vector<UsageSample>& drawn,
                                         double maxValue, QPointF viewportPoint) {
    // Adding the scroll offset turns the viewport x into an x in the whole content, so lanes
    // scrolled off to the left are still counted.
    const double x = viewportPoint.x() + layout.window.visibleOffset;
    const double y = viewportPoint.y();
    // Nothing is hovered outside the content, outside the chart's full height (which takes in the
    // labels), or when there are no samples.
    if (x < 0.0 || x > layout.lanes.contentWidth || y < 0.0 || y > kUsageChartHeight || drawn.empty()) {
        return std::nullopt;
    }
    const int last = static_cast<int>(drawn.size()) - 1;
    // The lane index is x divided by the lane width. For example, x = 130 with 40-wide lanes gives
    // lane 3. The clamp keeps an x exactly at contentWidth on the last lane.
    const int index = std::clamp(static_cast<int>(x / std::max(1.0, layout.lanes.laneWidth)), 0, last);
    const UsageSample& sample = drawn[static_cast<std::size_t>(index)];
    // A lane without traffic gives no hover.
    if (usageSampleTotal(sample) == 0) {
        return std::nullopt;
    }
    // The anchor is moved back into viewport coordinates and clamped to 0…width, so it never lies
    // outside the viewport even when the point is scrolled partly out of view.
    const QPointF p = usageLinePoints(drawn, layout, maxValue)[static_cast<std::size_t>(index)];
    return ChartHover{sample.id(),
                      QPointF(std::min(layout.width, std::max(0.0, p.x() - layout.window.visibleOffset)), p.y())};
}

std::optional<int> usageLineMarkerIndex(const std::vector<UsageSample>& drawn,
                                        const std::optional<QString>& hoveredSampleId) {
    // The predicate lets only a sample with traffic carry the marker.
    return firstIndexWithId(drawn, hoveredSampleId, [](const UsageSample& s) { return usageSampleTotal(s) > 0; });
}

double usageLineLabelOpacity(const UsageSample& sample, const std::optional<QString>& hoveredSampleId) {
    // With no hover every label is opaque. With a hover, only the hovered sample's label stays at
    // 1 and all the others drop to 0.35.
    return !hoveredSampleId || *hoveredSampleId == sample.id() ? 1.0 : 0.35;
}

namespace {

// The shortest text that reads back as the same double, written as the
// signature has always been: plain decimals with ".0" on a whole number
// ("2.0"), exponents below 1e-4 and from 1e16 on ("1e-05").
QString shortestDouble(double value) {
    char buffer[64];
    // Infinities and NaN are not formatted with to_chars; Qt's own text is used for them.
    if (!std::isfinite(value)) {
        return QString::number(value);
    }
    // Without a precision, to_chars writes the shortest digits that read back exactly. The
    // scientific form is written first only so its exponent can be read; for example, 0.00001
    // gives "1e-05", with exponent -5.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string scientific(buffer, result.ptr);
    const int exponent = std::stoi(scientific.substr(scientific.find('e') + 1));
    // Zero always takes the fixed branch.
    if (value != 0.0 && (exponent < -4 || exponent >= 16)) {
        return QString::fromStdString(scientific);
    }
    result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    // The fixed form of a whole number has no point (2 gives "2"), so ".0" is appended to give
    // "2.0".
    if (text.find('.') == std::string::npos) {
        text += ".0";
    }
    return QString::fromStdString(text);
}

}  // namespace

QString usageLinePlotSignature(const std::vector<UsageSample>& samples, double maxValue) {
    QStringList parts;
    for (const UsageSample& s : samples) {
        // Each sample adds "received:sent", so a change in either count changes the signature.
        parts << QString::number(s.receivedBytes) + QLatin1Char(':') + QString::number(s.sentBytes);
    }
    // For example, samples 10/4 and 0/0 with a scale of 2 give "10:4|0:0|2.0"; no samples with the
    // same scale give "|2.0".
    return parts.join(QLatin1Char('|')) + QLatin1Char('|') + shortestDouble(maxValue);
}

}  // namespace zembo
