#pragma once

#include "desktop/x11_connection.h"

class QWidget;

namespace zembo {

struct DevicePixelCut;

// Sets the X shape of the window shown now to the cut's device pixels (the
// screen's pixels, whatever Qt's scale), or removes the shape for an empty
// region; with a geometry, moves and resizes the window in the same step.
// A shaped window keeps its pixels where they are on the screen when it
// moves or changes size, and the cut's face fills what it has not drawn yet
// (where it grew, and where its old cut hid what it drew; black where the
// face is invalid); without a shape it is as Qt made it. On a server with
// the shape extension; false before the window has an X window.
bool x11ShapeWindow(xcb_connection_t* connection, QWidget* window, const DevicePixelCut& cut);

}  // namespace zembo
