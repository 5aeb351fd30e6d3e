#pragma once

#include <QPainterPath>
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

// Cuts a window to a region of its device pixels (an empty region lifts
// the cut); false where it cannot. The shell sets the platform's own, which
// cuts at the screen's pixels; without one, or where it cannot, the window
// takes a widget mask, whose pixels are logical ones (two device pixels a
// side at scale 2).
using DevicePixelShaper = std::function<bool(QWidget* window, const QRegion& devicePixels)>;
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
using WindowOutline = std::function<QPainterPath(QSizeF size)>;
void keepOutline(QWidget* window, WindowOutline outline);

// keepOutline with a rounded rectangle of the window's whole size.
void keepRoundedCorners(QWidget* window, double cornerRadius);

}  // namespace zembo
