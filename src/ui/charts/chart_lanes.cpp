#include "ui/charts/chart_lanes.h"

#include <algorithm>

namespace zembo {

ChartLanes chartLanes(double viewportWidth, int count, double minimumLaneWidth) {
    ChartLanes lanes;
    lanes.count = std::max(1, count);
    lanes.contentWidth = std::max(viewportWidth, minimumLaneWidth * lanes.count);
    lanes.laneWidth = lanes.contentWidth / lanes.count;
    return lanes;
}

double usageMinimumLaneWidth(int count) {
    if (count < 15) {
        return 48.0;
    }
    return count < 32 ? 42.0 : 36.0;
}

ChartScrollWindow chartScrollWindow(double contentWidth, double viewportWidth, double scrollOffset) {
    ChartScrollWindow window;
    window.maximumOffset = std::max(0.0, contentWidth - viewportWidth);
    window.visibleOffset = std::min(window.maximumOffset, scrollOffset > 0.0 ? scrollOffset : 0.0);
    window.scrollable = window.maximumOffset > 1.0;
    window.leadingFade = window.scrollable && window.visibleOffset > 2.0;
    window.trailingFade = window.scrollable && window.maximumOffset - 2.0 > window.visibleOffset;
    return window;
}

double BarWidthRule::barWidth(double laneWidth) const {
    return std::min(std::max(laneWidth * factor, lowerBound), upperBound);
}

double barCornerRadius(double barWidth) { return std::min(0.38 * barWidth, 8.0); }

std::optional<int> barHitIndex(const ChartLanes& lanes, double barWidth, double plotHeight, QPointF point,
                               const std::function<bool(int)>& hittable) {
    const double x = point.x();
    const double y = point.y();
    if (x < 0.0 || x > lanes.contentWidth || y < 0.0 || y > plotHeight) {
        return std::nullopt;
    }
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
