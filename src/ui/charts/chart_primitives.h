#pragma once

#include "ui/charts/chart_value_vector.h"

#include <QPointF>
#include <QRectF>
#include <optional>
#include <vector>

namespace zembo {

// Shapes shared by the history charts, as plain geometry in the frame they
// are given (x to the right, y downwards); the widgets turn them into paths.

// One point per value: spread evenly between the two insets, a value at or
// above maxValue on the top edge, at or below 0 on the bottom edge.
std::vector<QPointF> chartLinePoints(const ChartValueVector& values, const QRectF& frame, double maxValue,
                                     double horizontalInset);

struct ChartCubic {
    QPointF control1;
    QPointF control2;
    QPointF end;
    bool operator==(const ChartCubic&) const = default;
};

// A path that starts at `start` and continues through cubic segments; no
// start means an empty path.
struct ChartCurve {
    std::optional<QPointF> start;
    std::vector<ChartCubic> segments;
};

// A uniform Catmull-Rom spline through chartLinePoints; the end points stand
// in for their missing neighbours.
ChartCurve smoothChartPath(const ChartValueVector& values, const QRectF& frame, double maxValue,
                           double horizontalInset);

// The squares of the dots on the same points as the line; without
// showsZeroValues a value of 0 or below gets no dot.
std::vector<QRectF> chartDotRects(const ChartValueVector& values, const QRectF& frame, double maxValue,
                                  double dotDiameter, double horizontalInset, bool showsZeroValues);

struct RoundedBar {
    QRectF rect;
    double cornerRadius = 0;
};

// A bar standing on the bottom of its frame, fillHeight tall (at most the
// frame), its corners at most half its height; none when nothing is filled.
std::optional<RoundedBar> bottomUpBar(const QRectF& frame, double fillHeight, double cornerRadius);

// Fades a sideways-scrolling plot over its outer 14 px on a side while that
// side's flag is set.
struct ChartHorizontalFadeMask {
    static constexpr double kFadeWidth = 14.0;
    bool showsLeadingFade = false;
    bool showsTrailingFade = false;
};

}  // namespace zembo
