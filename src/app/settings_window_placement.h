#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

namespace zembo {

// Where the settings window goes on a screen, as the geometry of its
// content (the window manager's frame around it). It keeps its preferred
// size where the screen's available area holds that with the frame;
// otherwise it takes what the area holds (its page scrolls in a shorter
// window), and no less than its minimum unless the area itself is smaller.
// It is centred in the area and never placed outside it.
QRect settingsWindowGeometry(const QSize& preferred, const QSize& minimum, const QMargins& frame,
                             const QRect& available);

}  // namespace zembo
