/*
 * Holds the geometry of the scrolling history charts, in content pixels. chartLanes splits the
 * content into equal lanes; visible and indicesWithin limit painting to the lanes near the
 * viewport. chartScrollWindow clamps the scroll offset and decides the edge fades, and the bar
 * helpers size bars and hit-test points against their lanes.
 */
#include "ui/charts/chart_lanes.h"

#include <algorithm>
#include <cmath>

namespace zembo {

IndexRange indicesWithin(double firstX, double step, int count, double from, double to) {
    const int n = std::max(0, count);
    // The negated comparisons also catch NaN: a bad step gives every index, and to below from (or
    // NaN) gives none.
    if (!(step > 0.0) || !(to >= from)) {
        return {0, !(step > 0.0) ? n : 0};
    }
    // With firstX 5, step 10, from 0 and to 30, low is floor(-0.5) - 1 = -2, clamped to 0, and
    // high is ceil(2.5) + 2 = 5, so the range is [0, 5).
    const double low = std::floor((from - firstX) / step) - 1.0;
    const double high = std::ceil((to - firstX) / step) + 2.0;
    const auto clamp = [n](double v) { return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(n))); };
    return {clamp(low), clamp(high)};
}

IndexRange ChartLanes::visible(double offset, double viewportWidth, double halfExtent) const {
    // Lane centres start at half a lane and step one lane; the half-lane floor keeps a lane cut by
    // the viewport's edge.
    const double half = std::max(halfExtent, laneWidth / 2.0);
    return indicesWithin(laneWidth / 2.0, laneWidth, count, offset - half, offset + viewportWidth + half);
}

ChartLanes chartLanes(double viewportWidth, int count, double minimumLaneWidth) {
    ChartLanes lanes;
    // Clamping the count to at least 1 avoids dividing by zero. A viewport of 300 with 10 lanes
    // and a minimum of 48 gives content 480 and lanes of 48; a minimum of 0 gives lanes of 30.
    lanes.count = std::max(1, count);
    lanes.contentWidth = std::max(viewportWidth, minimumLaneWidth * lanes.count);
    lanes.laneWidth = lanes.contentWidth / lanes.count;
    return lanes;
}

double usageMinimumLaneWidth(int count) {
    // Below 15 samples the minimum is 48, from 15 to 31 it is 42, and from 32 up it is 36.
    if (count < 15) {
        return 48.0;
    }
    return count < 32 ? 42.0 : 36.0;
}

bool laneLabelShows(double centerX, double labelWidth, double visibleLeft, double visibleRight) {
    // Half a pixel of antialiased ink may go.
    constexpr double kSlack = 0.5;
    return centerX - labelWidth / 2.0 >= visibleLeft - kSlack && centerX + labelWidth / 2.0 <= visibleRight + kSlack;
}

ChartScrollWindow chartScrollWindow(double contentWidth, double viewportWidth, double scrollOffset) {
    ChartScrollWindow window;
    window.maximumOffset = std::max(0.0, contentWidth - viewportWidth);
    // A negative or NaN offset becomes 0, and an offset past the end is clamped to maximumOffset.
    window.visibleOffset = std::min(window.maximumOffset, scrollOffset > 0.0 ? scrollOffset : 0.0);
    // Content within a pixel of the viewport does not scroll, and each fade needs more than 2 px
    // hidden on its side.
    window.scrollable = window.maximumOffset > 1.0;
    window.leadingFade = window.scrollable && window.visibleOffset > 2.0;
    window.trailingFade = window.scrollable && window.maximumOffset - 2.0 > window.visibleOffset;
    return window;
}

double BarWidthRule::barWidth(double laneWidth) const {
    // The min is applied after the max, so upperBound wins if the bounds cross. With factor 0.6
    // and bounds 6–20, a lane of 48 gives 20 and a lane of 8 gives 6.
    return std::min(std::max(laneWidth * factor, lowerBound), upperBound);
}

// The radius is 38% of the bar's width, at most 8: a width of 10 gives 3.8, and 30 gives 8.
double barCornerRadius(double barWidth) { return std::min(0.38 * barWidth, 8.0); }

std::optional<int> barHitIndex(const ChartLanes& lanes, double barWidth, double plotHeight, QPointF point,
                               const std::function<bool(int)>& hittable) {
    const double x = point.x();
    const double y = point.y();
    // These edge tests are inclusive; the later y < plotHeight drops the bottom edge itself.
    if (x < 0.0 || x > lanes.contentWidth || y < 0.0 || y > plotHeight) {
        return std::nullopt;
    }
    // The scan runs upward, so where wide bars overlap, the lower index wins.
    for (int i = 0; i < lanes.count; ++i) {
        if (!hittable(i)) {
            continue;
        }
        const double left = lanes.center(i) - barWidth / 2.0;
        if (x >= left && x < left + barWidth && y < plotHeight) {
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace zembo
