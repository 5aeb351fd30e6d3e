#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QWidget>

#include <functional>

namespace zembo {

// Translucent windows rely on a compositor for their transparent parts:
// where the screen has none, those parts show black, and a rounded card
// gets black square corners. Such windows are then cut to their outline
// instead (a window shape; its edge is not smoothed, which is the best a
// screen without a compositor can show).

// Whether a window's screen has a compositor. The shell sets the
// platform's answer once at start; until then every window counts as
// composited, as on the offscreen platform and under Wayland.
using CompositorProbe = std::function<bool(QWidget* window)>;
void setCompositorProbe(CompositorProbe probe);

// A window's cut: the device pixels it keeps (none: no cut); the colour
// that shows where it has not drawn yet (a part it grew by, a part the cut
// no longer hides) until it has, the platform's own (black, on X) when
// invalid; and, when valid, the place and size (logical) the window takes
// in the same step as the cut.
struct DevicePixelCut {
    QRegion devicePixels;
    QColor face;
    QRect geometry;
};

// Cuts a window (false where it cannot). The shell sets the platform's
// own, which cuts at the screen's pixels; without one, or where it cannot,
// the window takes a widget mask, whose pixels are logical ones (two device
// pixels a side at scale 2). While cut, the window's pixels stay where they
// are on the screen when it moves or changes size.
using DevicePixelShaper = std::function<bool(QWidget* window, const DevicePixelCut& cut)>;
void setDevicePixelShaper(DevicePixelShaper shaper);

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
// that grows while shown (none: the platform's black).
using WindowOutline = std::function<QPainterPath(QSizeF size)>;
using WindowFace = std::function<QColor()>;
void keepOutline(QWidget* window, WindowOutline outline, WindowFace face = {});

// keepOutline with a rounded rectangle of the window's whole size.
void keepRoundedCorners(QWidget* window, double cornerRadius);

// Moves and resizes a window. One cut to its outline takes its new place,
// size and cut in one step on screen: in two, the screen would show it at
// its new place with its old cut in between.
void setWindowGeometry(QWidget* window, const QRect& geometry);

}  // namespace zembo
