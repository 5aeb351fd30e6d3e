/*
 * Paints a ring of tick capsules. Each tick is cut into horizontal bands of device rows and
 * clipped to its own width in each band, and only bands touching the exposed region are drawn.
 * speedDialTickBands computes those bands and keeps the last result in a function-local static.
 * That result is reused while the centre, the band height and the tick geometry stay the same.
 */
#include "ui/speedtest/speed_dial_painter.h"

#include "ui/kit/drawing.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace zembo {

const std::vector<std::vector<QRect>>& speedDialTickBands(const SpeedDialRing& ring, const QPointF& centre, int rows) {
    struct Measured {
        SpeedDialRing ring;
        QPointF centre;
        int rows = 0;
        std::vector<std::vector<QRect>> bands;
    };
    // The dials live on the main thread.
    static Measured last;
    // The cache key is the centre, the band height and the four tick fields; rings equal in these
    // share bands.
    if (last.rows == rows && last.centre == centre && last.ring.ticks == ring.ticks &&
        last.ring.tickWidth == ring.tickWidth && last.ring.tickLength == ring.tickLength &&
        last.ring.tickDistance == ring.tickDistance) {
        return last.bands;
    }
    // The returned reference points into this static, so a later call with other inputs replaces
    // what it refers to.
    last = Measured{ring, centre, rows, {}};
    for (int i = 0; i < ring.tickCount(); ++i) {
        std::vector<QRect>& bands = last.bands.emplace_back();
        const QRect box = ring.tickBounds(i).translated(centre).toAlignedRect().adjusted(-1, -1, 1, 1);
        for (int top = box.top(); top <= box.bottom(); top += rows) {
            // The tick's extent is asked for in centre-relative y, so the band's rows are shifted
            // by centre.y(); null parts are skipped.
            const QRectF part = ring.tickBoundsBetween(i, top - centre.y(), top + rows - centre.y());
            if (part.isNull()) continue;
            // Rounded outwards plus one pixel each side, e.g. a part from 10.3 to 20.6 gives left
            // 9, right 22, width 13.
            const int left = static_cast<int>(std::floor(part.left() + centre.x())) - 1;
            const int right = static_cast<int>(std::ceil(part.right() + centre.x())) + 1;
            bands.emplace_back(left, top, right - left, rows);
        }
    }
    return last.bands;
}

void paintSpeedDialRing(QPainter& painter, const QPointF& centre, const SpeedDialRing& ring, double fraction,
                        const QColor& track, const QColor& lit, const QRegion& exposed) {
    // Every tick is the same capsule, turned.
    static QRectF capsuleRect;
    static QPainterPath capsule;
    // The path is rebuilt only when the unrotated tick rect changes; the painter turns it for each
    // tick.
    if (capsuleRect != ring.unrotatedTickRect()) {
        capsuleRect = ring.unrotatedTickRect();
        capsule = drawing::capsule(capsuleRect);
    }
    // Each tick in bands (see drawing::kFillBandDeviceRows), clipped to the
    // tick's own width in each.
    const int rows = drawing::fillBandRows(painter);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const std::vector<std::vector<QRect>>& bands = speedDialTickBands(ring, centre, rows);
    for (int i = 0; i < ring.tickCount(); ++i) {
        // The lit colour is layered over the track at this opacity; 0 leaves only the track.
        const double opacity = ring.litOpacity(i, fraction);
        for (const QRect& band : bands[static_cast<std::size_t>(i)]) {
            // A band outside the painted part would only be clipped away.
            if (!exposed.intersects(band)) continue;
            // Save and restore per band drop its clip and transform, so each band starts from the
            // outer state.
            painter.save();
            painter.setClipRect(band, Qt::IntersectClip);
            painter.translate(centre);
            painter.rotate(ring.tickAngle(i));
            painter.fillPath(capsule, track);
            if (opacity > 0) {
                painter.setOpacity(painter.opacity() * opacity);
                painter.fillPath(capsule, lit);
            }
            painter.restore();
        }
    }
    painter.restore();
}

}  // namespace zembo
