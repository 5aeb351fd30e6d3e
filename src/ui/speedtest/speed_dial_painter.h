#pragma once

#include "ui/speedtest/speed_dial_ring.h"

#include <QColor>
#include <QPointF>
#include <QRect>
#include <QRegion>

#include <vector>

class QPainter;

namespace zembo {

// Draws the ring about its centre: each tick a track capsule under a lit
// capsule at the tick's lit opacity for the fraction. Only the ticks that
// reach into `exposed` (the part of the widget being painted) are drawn.
void paintSpeedDialRing(QPainter& painter, const QPointF& centre, const SpeedDialRing& ring, double fraction,
                        const QColor& track, const QColor& lit, const QRegion& exposed);

// Where each tick draws, in the coordinates of a ring centred at `centre`:
// its rows in bands of `rows` rows, each band as wide as the tick is there,
// in whole pixels with one to spare for the antialiased edge. The last
// ring's bands are kept, so a dial that asks every frame measures once.
const std::vector<std::vector<QRect>>& speedDialTickBands(const SpeedDialRing& ring, const QPointF& centre, int rows);

}  // namespace zembo
