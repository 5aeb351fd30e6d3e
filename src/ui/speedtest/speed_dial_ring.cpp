#include "ui/speedtest/speed_dial_ring.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace zembo {
namespace {

constexpr double kSweepDegrees = 200.0;
constexpr double kMinimumScale = 0.001;
constexpr double kSpeedTestDialFloorMbps = 1.5;

// Rate over scale, 0 to 1. A rate at or above the scale is full, which also
// holds when both are infinite (their quotient is not a number).
double fractionOf(double rate, double scale) {
    const double s = rate > 0 ? rate : 0.0;
    return s >= scale ? 1.0 : s / scale;
}

}  // namespace

double SpeedDialRing::tickAngle(int index) const {
    // The angle rule divides by N - 1; a single tick has no spread.
    if (ticks < 2) {
        return 0.0;
    }
    return -kSweepDegrees / 2 + kSweepDegrees * index / (ticks - 1);
}

double SpeedDialRing::litOpacity(int index, double fraction) const {
    return std::clamp(tickCount() * fraction - index, 0.0, 1.0);
}

QRectF SpeedDialRing::unrotatedTickRect() const {
    return QRectF(-tickWidth / 2, -tickDistance - tickLength / 2, tickWidth, tickLength);
}

QPointF SpeedDialRing::tickCenter(int index) const {
    const double radians = tickAngle(index) * std::numbers::pi / 180.0;
    return QPointF(tickDistance * std::sin(radians), -tickDistance * std::cos(radians));
}

std::array<QPointF, 4> SpeedDialRing::tickCorners(int index) const {
    // Turned clockwise on screen about the centre, as the painter turns it.
    const double radians = tickAngle(index) * std::numbers::pi / 180.0;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const QRectF r = unrotatedTickRect();
    std::array<QPointF, 4> corners{r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
    for (QPointF& p : corners) p = QPointF(p.x() * c - p.y() * s, p.x() * s + p.y() * c);
    return corners;
}

QRectF SpeedDialRing::tickBounds(int index) const {
    return tickBoundsBetween(index, -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity());
}

QRectF SpeedDialRing::tickBoundsBetween(int index, double top, double bottom) const {
    // The turned rectangle is convex: its part in the strip reaches as far
    // as its corners inside the strip and its edges where they cross the
    // strip's two lines.
    const std::array<QPointF, 4> corners = tickCorners(index);
    std::vector<QPointF> inside;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const QPointF a = corners[i];
        const QPointF b = corners[(i + 1) % corners.size()];
        if (a.y() >= top && a.y() <= bottom) inside.push_back(a);
        for (const double line : {top, bottom}) {
            if ((a.y() - line) * (b.y() - line) < 0) {
                inside.emplace_back(a.x() + (b.x() - a.x()) * (line - a.y()) / (b.y() - a.y()), line);
            }
        }
    }
    if (inside.empty()) return {};
    double left = inside.front().x(), right = left, high = inside.front().y(), low = high;
    for (const QPointF& p : inside) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        high = std::min(high, p.y());
        low = std::max(low, p.y());
    }
    return QRectF(QPointF(left, high), QPointF(right, low));
}

std::vector<int> SpeedDialRing::ticksChanging(double fromFraction, double toFraction) const {
    // Compared as drawn: a painter's opacity takes one of 257 steps, and an
    // opacity that is not above 0 (or not a number) lights nothing. Both
    // ways of rounding to a step are compared, so no step that changed is
    // missed.
    const auto steps = [](double opacity) {
        const double scaled = (opacity > 0 ? opacity : 0.0) * 256.0;
        return std::pair{std::floor(scaled), std::round(scaled)};
    };
    std::vector<int> changing;
    for (int i = 0; i < tickCount(); ++i) {
        if (steps(litOpacity(i, fromFraction)) != steps(litOpacity(i, toFraction))) changing.push_back(i);
    }
    return changing;
}

double gaugeFraction(double speed, double scaleMaxSpeed) {
    const double scale = scaleMaxSpeed > kMinimumScale ? scaleMaxSpeed : kMinimumScale;
    return fractionOf(speed, scale);
}

double speedTestDialScale(double ceilingMbps, double displayedMbps) {
    double scale = kSpeedTestDialFloorMbps;
    // Written out so that a value that is not a number is skipped.
    if (ceilingMbps > scale) {
        scale = ceilingMbps;
    }
    if (displayedMbps > scale) {
        scale = displayedMbps;
    }
    return scale;
}

double speedTestDialFraction(double ceilingMbps, double displayedMbps) {
    return fractionOf(displayedMbps, speedTestDialScale(ceilingMbps, displayedMbps));
}

}  // namespace zembo
