#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace zembo {

// Logical pixels between the tray icon (or the cursor) and the panel.
inline constexpr int kPanelGap = 4;

// Where the panel's top-left corner goes: centred on the tray icon, below it
// when the icon sits in the upper half of the screen and above it
// otherwise, kept inside the screen's available area. When the tray gives
// no geometry for its icon (the D-Bus tray protocol, Wayland), the cursor
// stands in for the icon.
QPoint panelPosition(const QRect& iconGeometry, const QPoint& cursor, const QSize& panelSize,
                     const QRect& availableArea);

}  // namespace zembo
