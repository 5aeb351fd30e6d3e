#pragma once

#include "desktop/strip_surface.h"
#include "desktop/x11_connection.h"

#include <memory>

class QWidget;

namespace zembo {

// A strip surface on X11: a child window of the window's own, of its depth,
// that takes no input (an empty input shape) and shows a pixmap of the
// server's as its background, so that the server itself redraws it when
// it is uncovered. A frame is one image sent to the pixmap and a clear of
// the child window. Where the server has the present extension, frames for
// later wait in the server for the display refresh at their time (the
// extension's opcode given, or 0 to show each frame at once). Made on a
// server with the shape extension; none for a window not yet on the server
// or whose pixels are not 32 bits in the client's byte order.
std::unique_ptr<StripSurface> makeX11StripSurface(xcb_connection_t* connection, uint8_t presentOpcode, QWidget* window);

// The present extension's major opcode where the server has it in a version
// this client speaks, else 0; a round trip to the server.
uint8_t x11PresentOpcode(xcb_connection_t* connection);

}  // namespace zembo
