#pragma once

// Which scroll-wheel events are panel gestures. Each monitor checks its
// gates in order; the first that fails lets the event go on to its target
// untouched. An event that passes every gate is the monitor's: its callback
// gets the signed delta and the event goes no further.

#include <QPoint>
#include <QPointF>
#include <QSizeF>

#include <functional>
#include <optional>

namespace zembo {

enum class ScrollGestureKind : unsigned char {
    horizontalSwipe,  // previous / next panel view
    verticalSwipe,    // speed view: live dial / speed test
    wheel,            // plain wheel movement over a chart card
};

namespace scroll_gesture {
inline constexpr double kHorizontalThreshold = 4.0;
inline constexpr double kVerticalThreshold = 7.0;
inline constexpr double kWheelThreshold = 0.8;
inline constexpr double kDominance = 1.35;
inline constexpr double kScrollableSlack = 1.0;  // a document wider by at most this does not scroll
// Qt's angle delta of one wheel notch: one line.
inline constexpr double kAngleDeltaPerLine = 120.0;
// Qt's angle delta per pixel a touchpad travels when it gives no pixel
// delta: under X11 a libinput touchpad counts its travel in pixels, 15 to
// a scroll step, and Qt reports a step as 120.
inline constexpr double kTouchpadAngleDeltaPerPixel = 8.0;
}  // namespace scroll_gesture

// What a wheel event says of its movement.
struct WheelMovement {
    QPointF pixelDelta;     // null when the device gives none
    QPoint angleDelta;      // in eighths of a degree
    bool touchpad = false;  // the event came from a touchpad
};

// The deltas the gates compare, in the trackpad's points or in lines:
// a pixel delta as it stands; a touchpad's travel in pixels where it gives
// only an angle delta (X11); else one line per wheel notch, so that a
// wheel's notch, and a tilt wheel's, stays below the swipe gates.
QPointF scrollingDelta(const WheelMovement& movement);

// What a monitor knows of one event.
struct ScrollEventFacts {
    bool monitorAlive = true;  // the monitor and its view still exist
    bool viewInWindow = true;  // the monitor view shows in the visible window the event came to
    QPointF point;             // in the monitor view, origin at its BOTTOM left, y up
    QSizeF viewSize;           // the monitor view's bounds
    double dx = 0.0;
    double dy = 0.0;
    bool momentum = false;  // coasting after the finger lifted
};

// The delta to pass to the callback, or nothing when the event is not this
// monitor's gesture. isOverHorizontalScrollArea is asked last, and only for
// a horizontal candidate that passed every other gate.
std::optional<double> scrollGestureDelta(ScrollGestureKind kind, const ScrollEventFacts& event, double bottomExclusion,
                                         const std::function<bool()>& isOverHorizontalScrollArea = {});

}  // namespace zembo
