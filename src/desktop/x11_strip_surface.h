#pragma once

#include "desktop/strip_surface.h"

#include <memory>

class QWidget;

namespace zembo {

// A strip surface on X11: a child window of the window's own, of its depth,
// that takes no input (an empty input shape) and shows a pixmap of the
// server's as its background, so that the server itself redraws it when
// it is uncovered. A frame is one image sent to the pixmap and a clear of
// the child window. Where the server has the present extension, frames for
// later wait in the server for the display refresh at their time. None off
// X11, without the shape extension, or where the window's pixels are not 32
// bits in the client's byte order.
std::unique_ptr<StripSurface> makeX11StripSurface(QWidget* window);

}  // namespace zembo
