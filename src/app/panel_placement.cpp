/*
 * Computes the panel's top-left corner from an anchor rectangle. It centres the panel
 * horizontally, picks above or below by comparing the anchor's centre with the area's centre, then
 * clamps each axis on its own.
 */
#include "app/panel_placement.h"

#include <algorithm>

namespace zembo {

namespace {

// Example: wanted 950, length 100 and area 0 to 1000 give min(950, 900) = 900; a length of 1200
// gives max(0, -200) = 0.
int clampedStart(int wanted, int length, int areaStart, int areaLength) {
    // A panel larger than the area starts at the area's start.
    return std::max(areaStart, std::min(wanted, areaStart + areaLength - length));
}

}  // namespace

QPoint panelPosition(const QRect& iconGeometry, const QPoint& cursor, const QSize& panelSize,
                     const QRect& availableArea) {
    const QRect anchor = iconGeometry.isValid() && !iconGeometry.isEmpty() ? iconGeometry : QRect(cursor, QSize(1, 1));
    const int x = anchor.left() + anchor.width() / 2 - panelSize.width() / 2;
    // A centre exactly at the area's middle puts the panel above.
    const bool below = anchor.center().y() < availableArea.center().y();
    const int y = below ? anchor.bottom() + 1 + kPanelGap : anchor.top() - kPanelGap - panelSize.height();
    return {clampedStart(x, panelSize.width(), availableArea.left(), availableArea.width()),
            clampedStart(y, panelSize.height(), availableArea.top(), availableArea.height())};
}

}  // namespace zembo
