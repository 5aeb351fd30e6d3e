#include "ui/speedtest/speed_dial_ring.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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
