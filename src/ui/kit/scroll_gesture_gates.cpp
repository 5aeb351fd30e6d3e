/*
 * Turns raw wheel deltas into comparable units, then decides gate by gate whether one event is a
 * panel gesture of the given kind, returning its signed delta or nothing.
 */
#include "ui/kit/scroll_gesture_gates.h"

#include <cmath>

namespace zembo {

QPointF scrollingDelta(const WheelMovement& movement) {
    using namespace scroll_gesture;
    if (!movement.pixelDelta.isNull()) return movement.pixelDelta;
    const QPointF angle(movement.angleDelta);
    // A wheel notch of angle 120 gives 1 line, below the swipe thresholds of 4 and 7; a touchpad
    // angle delta of 120 gives 15 pixels.
    return angle / (movement.touchpad ? kTouchpadAngleDeltaPerPixel : kAngleDeltaPerLine);
}

std::optional<double> scrollGestureDelta(ScrollGestureKind kind, const ScrollEventFacts& e, double bottomExclusion,
                                         const std::function<bool()>& isOverHorizontalScrollArea) {
    using namespace scroll_gesture;
    if (!e.monitorAlive || !e.viewInWindow) return std::nullopt;
    // Inside the bounds: minimum edges included, maximum edges excluded.
    if (!(e.point.x() >= 0.0 && e.point.x() < e.viewSize.width() && e.point.y() >= 0.0 &&
          e.point.y() < e.viewSize.height())) {
        return std::nullopt;
    }
    // The strip along the bottom edge, its top boundary included.
    if (kind != ScrollGestureKind::wheel && !(e.point.y() > bottomExclusion)) return std::nullopt;
    // Coasting after the finger lifts never counts.
    if (e.momentum) return std::nullopt;

    const double ax = std::abs(e.dx);
    const double ay = std::abs(e.dy);
    switch (kind) {
        case ScrollGestureKind::horizontalSwipe:
            // A horizontal swipe needs |dx| above 4 and above 1.35 times |dy|: dx 6 with dy 4
            // passes (6 > 5.4), while dx 6 with dy 5 fails (6 < 6.75).
            if (!(ax > kHorizontalThreshold) || !(ax > kDominance * ay)) return std::nullopt;
            // The area check, the costliest gate, runs only here, after every other gate has
            // passed.
            if (isOverHorizontalScrollArea && isOverHorizontalScrollArea()) return std::nullopt;
            return e.dx;
        case ScrollGestureKind::verticalSwipe:
            if (!(ay > kVerticalThreshold) || !(ay > kDominance * ax)) return std::nullopt;
            return e.dy;
        case ScrollGestureKind::wheel:
            if (!(ay > kWheelThreshold)) return std::nullopt;
            return e.dy;
    }
    return std::nullopt;
}

}  // namespace zembo
