/*
 * Turns a vector of values into plain geometry in a given frame: evenly spaced points, a smooth
 * cubic curve, dot squares, and a bar standing on the frame's bottom. smoothChartPath and
 * chartDotRects both start from chartLinePoints, so with the same arguments the curve and the dots
 * sit on the same points.
 */
#include "ui/charts/chart_primitives.h"

#include <algorithm>

namespace zembo {

std::vector<QPointF> chartLinePoints(const ChartValueVector& values, const QRectF& frame, double maxValue,
                                     double horizontalInset) {
    const std::size_t n = values.values.size();
    std::vector<QPointF> points;
    if (n == 0) {
        return points;
    }
    points.reserve(n);
    double step = 0.0;
    if (n > 1) {
        // Example: width 320, inset 16 and n = 5 give a step of 288 / 4 = 72, so the x values are
        // left + 16, 88, 160, 232 and 304.
        step = std::max(0.0, frame.width() - 2.0 * horizontalInset) / static_cast<double>(n - 1);
    }
    // The tiny floor stops a maxValue of 0 or less from dividing by zero; every positive value
    // then clamps to the top edge.
    const double m = std::max(maxValue, 0.000001);
    for (std::size_t i = 0; i < n; ++i) {
        const double r = values.values[i] / m;
        // `!(r > 0)` also sends NaN to the bottom edge.
        const double c = !(r > 0.0) ? 0.0 : std::min(r, 1.0);
        points.emplace_back(frame.left() + horizontalInset + static_cast<double>(i) * step,
                            frame.top() + frame.height() - c * frame.height());
    }
    return points;
}

ChartCurve smoothChartPath(const ChartValueVector& values, const QRectF& frame, double maxValue,
                           double horizontalInset) {
    const std::vector<QPointF> p = chartLinePoints(values, frame, maxValue, horizontalInset);
    ChartCurve curve;
    if (p.empty()) {
        return curve;
    }
    curve.start = p.front();
    curve.segments.reserve(p.size() - 1);
    const auto n = static_cast<std::ptrdiff_t>(p.size());
    // Clamping repeats the end points for the neighbours past either end.
    const auto at = [&](std::ptrdiff_t i) {
        return p[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(i, 0, n - 1))];
    };
    for (std::ptrdiff_t i = 0; i + 1 < n; ++i) {
        // These are the uniform Catmull-Rom tangents divided by 3. For the first segment at(-1) is
        // p0, so control1 = p0 + (p1 - p0) / 6.
        curve.segments.push_back(ChartCubic{
            at(i) + (at(i + 1) - at(i - 1)) / 6.0,
            at(i + 1) - (at(i + 2) - at(i)) / 6.0,
            at(i + 1),
        });
    }
    return curve;
}

std::vector<QRectF> chartDotRects(const ChartValueVector& values, const QRectF& frame, double maxValue,
                                  double dotDiameter, double horizontalInset, bool showsZeroValues) {
    const std::vector<QPointF> points = chartLinePoints(values, frame, maxValue, horizontalInset);
    std::vector<QRectF> dots;
    dots.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The raw value is tested, so a NaN gets no dot either.
        if (showsZeroValues || values.values[i] > 0.0) {
            dots.emplace_back(points[i].x() - dotDiameter / 2.0, points[i].y() - dotDiameter / 2.0, dotDiameter,
                              dotDiameter);
        }
    }
    return dots;
}

std::optional<RoundedBar> bottomUpBar(const QRectF& frame, double fillHeight, double cornerRadius) {
    // A fill that is negative or NaN becomes 0, and the bar is then dropped.
    const double h = std::min(frame.height(), fillHeight > 0.0 ? fillHeight : 0.0);
    if (!(h > 0.0)) {
        return std::nullopt;
    }
    // Example: h = 6 with a radius of 8 gives a radius of 3.
    return RoundedBar{QRectF(frame.left(), frame.bottom() - h, frame.width(), h), std::min(cornerRadius, h / 2.0)};
}

}  // namespace zembo
