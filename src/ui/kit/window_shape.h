#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QWidget>

#include <functional>

namespace zembo {

class DesktopIntegration;

// Translucent windows rely on a compositor for their transparent parts:
// where the screen has none, those parts show black, and a rounded card
// gets black square corners. Such windows are then cut to their outline
// instead (a window shape; its edge is not smoothed, which is the best a
// screen without a compositor can show). The desktop tells whether a
// window's screen has a compositor, and cuts the window at the screen's
// pixels where it can (DevicePixelCut); where it cannot, the window takes a
// widget mask, whose pixels are logical ones (two device pixels a side at
// scale 2). While cut at the screen's pixels, the window's pixels stay where
// they are on the screen when it moves or changes size.

// The device pixels of a canvas of the logical size, at the ratio, that
// the outline covers whole. Filled with antialiasing, as the views draw
// their cards, a pixel the outline covers only in part is drawn partly
// clear, which shows darkened without a compositor: a cut to this region
// keeps none of them, and follows the outline a device pixel at a time.
QRegion coveredDevicePixels(const QPainterPath& outline, QSize logicalSize, double devicePixelRatio);

// Cuts the window to its outline (given the window's logical size) each
// time it is shown or resized while its screen has no compositor, and lifts
// the cut where it has one. The cut follows the window on screen: the X
// window Qt makes anew for a tool tip as it first shows it is cut too.
// `face`: the colour its card shows where it has not drawn yet, for a window
// that grows while shown (none: the platform's black). The desktop must
// outlive the window.
using WindowOutline = std::function<QPainterPath(QSizeF size)>;
using WindowFace = std::function<QColor()>;
void keepOutline(QWidget* window, DesktopIntegration& desktop, WindowOutline outline, WindowFace face = {});

// keepOutline with a rounded rectangle of the window's whole size.
void keepRoundedCorners(QWidget* window, DesktopIntegration& desktop, double cornerRadius);

// Moves and resizes a window. One cut to its outline takes its new place,
// size and cut in one step on screen: in two, the screen would show it at
// its new place with its old cut in between.
void setWindowGeometry(QWidget* window, const QRect& geometry);

}  // namespace zembo
