#pragma once

#include <QWidget>

#include <functional>

namespace zembo {

// Translucent windows rely on a compositor for their transparent parts:
// where the screen has none, those parts show black, and a rounded card
// gets black square corners. Such windows are then cut to their outline
// instead (a window mask; its edge is not smoothed, which is the best a
// screen without a compositor can show).

// Whether a window's screen has a compositor. The shell sets the
// platform's answer once at start; until then every window counts as
// composited, as on the offscreen platform and under Wayland.
using CompositorProbe = std::function<bool(QWidget* window)>;
void setCompositorProbe(CompositorProbe probe);

// Cuts the window to a rounded rectangle of its whole size with the given
// corner radius each time it is shown or resized while its screen has no
// compositor, and lifts the cut where it has one.
void keepRoundedCorners(QWidget* window, double cornerRadius);

}  // namespace zembo
