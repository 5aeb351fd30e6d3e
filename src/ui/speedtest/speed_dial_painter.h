#pragma once

#include "ui/speedtest/speed_dial_ring.h"

#include <QColor>
#include <QPointF>

class QPainter;

namespace zembo {

// Draws the ring about its centre: each tick a track capsule under a lit
// capsule at the tick's lit opacity for the fraction.
void paintSpeedDialRing(QPainter& painter, const QPointF& centre, const SpeedDialRing& ring, double fraction,
                        const QColor& track, const QColor& lit);

}  // namespace zembo
