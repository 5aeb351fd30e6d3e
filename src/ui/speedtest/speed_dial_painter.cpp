#include "ui/speedtest/speed_dial_painter.h"

#include "ui/kit/drawing.h"

#include <QPainter>

namespace zembo {

void paintSpeedDialRing(QPainter& painter, const QPointF& centre, const SpeedDialRing& ring, double fraction,
                        const QColor& track, const QColor& lit) {
    const QPainterPath capsule = drawing::capsule(ring.unrotatedTickRect());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < ring.tickCount(); ++i) {
        painter.save();
        painter.translate(centre);
        painter.rotate(ring.tickAngle(i));
        painter.fillPath(capsule, track);
        const double opacity = ring.litOpacity(i, fraction);
        if (opacity > 0) {
            painter.setOpacity(painter.opacity() * opacity);
            painter.fillPath(capsule, lit);
        }
        painter.restore();
    }
    painter.restore();
}

}  // namespace zembo
