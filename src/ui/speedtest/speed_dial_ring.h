#pragma once

#include "ui/kit/view_color.h"

#include <QPointF>
#include <QRectF>

#include <array>
#include <vector>

namespace zembo {

// The ring of capsule ticks shared by the live gauge and the speed-test dial:
// N ticks spread over 200 degrees across the top, each an unlit track under
// a lit capsule whose opacity follows the fraction of the scale reached.
// Angles are in degrees, clockwise on screen, 0 pointing straight up.
struct SpeedDialRing {
    int ticks = 34;
    double tickWidth = 5.0;
    double tickLength = 34.0;
    double tickDistance = 102.0;  // from the ring's centre to a tick's centre

    // Tick i of N sits at -100 + 200 * i / (N - 1): tick 0 is 10 degrees
    // below the left horizontal, the last 10 below the right. A ring of one
    // tick has it straight up.
    double tickAngle(int index) const;
    // The lit capsule's opacity: N * fraction - i, clamped to 0..1, so the
    // first floor(N * f) ticks are fully lit and the next one partly.
    double litOpacity(int index, double fraction) const;
    // How many ticks are drawn: a negative count draws none.
    int tickCount() const { return ticks > 0 ? ticks : 0; }

    // Tick i's capsule before rotation, in coordinates centred on the ring,
    // y down; the painter turns it by tickAngle about the ring's centre.
    QRectF unrotatedTickRect() const;
    // The centre of tick i, relative to the ring's centre (y down).
    QPointF tickCenter(int index) const;
    // The corners of the rectangle that holds tick i's capsule once turned
    // to its angle, relative to the ring's centre (y down).
    std::array<QPointF, 4> tickCorners(int index) const;
    // The box around them.
    QRectF tickBounds(int index) const;
    // How far tick i reaches left and right between two heights (relative
    // to the centre): the box of its part in that strip, empty when it has none.
    QRectF tickBoundsBetween(int index, double top, double bottom) const;
    // The ticks whose lit opacity, in the painter's steps of 1/256, differs
    // between two fractions: the only ones a move of the fraction needs to
    // draw again.
    std::vector<int> ticksChanging(double fromFraction, double toFraction) const;
};

// The unlit track under every tick: white at 0.22 in the dark scheme,
// black at 0.07 in the light one.
constexpr ViewColor speedDialTrackColor(ColorScheme scheme) {
    return byScheme(scheme, ViewColor::white(0.22), ViewColor::black(0.07));
}

// The fraction of the live gauge: the rate over the scale maximum, 0 to 1.
// A rate that is not above 0 lights nothing; a scale maximum at or below
// 0.001 (or not a number) counts as 0.001.
double gaugeFraction(double speed, double scaleMaxSpeed);

// The speed-test dial's scale: the largest of the network's adaptive
// ceiling, the displayed rate and 1.5 Mbps, so the dial is full once the
// rate reaches the ceiling and stays full while it rises further.
double speedTestDialScale(double ceilingMbps, double displayedMbps);
// The dial's fraction at that scale.
double speedTestDialFraction(double ceilingMbps, double displayedMbps);

}  // namespace zembo
