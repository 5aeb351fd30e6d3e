#pragma once

#include <QPointF>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace zembo {

// A run of sample indices, first up to but not including end.
struct IndexRange {
    int first = 0;
    int end = 0;
    bool operator==(const IndexRange&) const = default;
};

// The indices of `count` evenly spaced positions x = firstX + i * step that
// lie within [from, to], widened by one index on each side (so a piece that
// reaches towards a neighbour, like a curve segment, is kept); every index
// when step is not above 0. A chart paints only these, so a long scrolling
// series costs a frame no more than the part on screen.
IndexRange indicesWithin(double firstX, double step, int count, double from, double to);

// Geometry shared by the history charts: one equal lane per sample, from
// left to right; with a minimum lane width the content may be wider than
// the viewport and scroll sideways.
struct ChartLanes {
    int count = 1;
    double contentWidth = 1;
    double laneWidth = 1;

    double center(int index) const { return (index + 0.5) * laneWidth; }
    // The lanes whose pieces, reaching halfExtent either side of the lane's
    // centre (at least half a lane), may show in a viewport of that width
    // scrolled by offset.
    IndexRange visible(double offset, double viewportWidth, double halfExtent) const;
};

// minimumLaneWidth 0 shares the viewport evenly.
ChartLanes chartLanes(double viewportWidth, int count, double minimumLaneWidth);

// The right edge of the last lane whose sample passes the test; 0 when none
// does. A chart opens with it at its plot's right edge.
template <typename Sample, typename Test>
double latestLaneRight(const ChartLanes& lanes, const std::vector<Sample>& samples, Test hasData) {
    for (std::size_t i = samples.size(); i-- > 0;) {
        if (hasData(samples[i])) return static_cast<double>(i + 1) * lanes.laneWidth;
    }
    return 0.0;
}

// Whether a lane label as wide as `labelWidth`, centred at centerX, lies
// whole within the part of the content on screen: a label the plot's edge
// would cut is left out (its lane is half out of sight).
bool laneLabelShows(double centerX, double labelWidth, double visibleLeft, double visibleRight);

// The line charts' rows and strokes: a plot 68 px high, 8 px above the lane
// labels; a 4 px line with 6 px dots, and a 10 px hover marker.
struct LineChartMetrics {
    static constexpr double kPlotHeight = 68.0;
    static constexpr double kLabelSpacing = 8.0;
    static constexpr double kLineWidth = 4.0;
    static constexpr double kDotDiameter = 6.0;
    static constexpr double kMarkerDiameter = 10.0;
};

// The usage charts' minimum lane width when they may scroll: narrower lanes
// for longer series.
double usageMinimumLaneWidth(int count);

// The part of the content the usage charts show, with its edge fades.
struct ChartScrollWindow {
    double maximumOffset = 0;
    double visibleOffset = 0;
    bool scrollable = false;
    bool leadingFade = false;
    bool trailingFade = false;
};

// scrollOffset is how far the content is moved to the left.
ChartScrollWindow chartScrollWindow(double contentWidth, double viewportWidth, double scrollOffset);

// Bar width from the lane width: lane * factor, kept between the bounds
// (the lower bound wins even over the lane width, so narrow lanes overlap).
struct BarWidthRule {
    double factor;
    double lowerBound;
    double upperBound;

    double barWidth(double laneWidth) const;
};

double barCornerRadius(double barWidth);

// The first hittable lane (by ascending index) whose track rectangle holds
// the point: left and top edges inside, right and bottom edges outside.
// The point is in content coordinates; beyond the content or below the
// plot nothing is hit.
std::optional<int> barHitIndex(const ChartLanes& lanes, double barWidth, double plotHeight, QPointF point,
                               const std::function<bool(int)>& hittable);

// What a chart reports for the sample under the pointer: its id and where
// the tooltip aims, in the chart's own coordinates (y downwards).
struct ChartHover {
    QString sampleId;
    QPointF anchor;
    bool operator==(const ChartHover&) const = default;
};

// The index of the first sample whose id is the hovered one and that passes
// the test; none without a hovered id.
template <typename Sample, typename Test>
std::optional<int> firstIndexWithId(const std::vector<Sample>& samples, const std::optional<QString>& id, Test test) {
    if (!id) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (samples[i].id() == *id && test(samples[i])) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

template <typename Sample>
std::optional<Sample> firstSampleWithId(const std::vector<Sample>& samples, const std::optional<QString>& id) {
    const auto index = firstIndexWithId(samples, id, [](const Sample&) { return true; });
    return index ? std::optional<Sample>(samples[static_cast<std::size_t>(*index)]) : std::nullopt;
}

}  // namespace zembo
