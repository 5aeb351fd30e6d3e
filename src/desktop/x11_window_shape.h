#pragma once

class QWidget;

namespace zembo {

struct DevicePixelCut;

// Sets the X shape of the window shown now to the cut's device pixels (the
// screen's pixels, whatever Qt's scale), or removes the shape for an empty
// region; with a geometry, moves and resizes the window in the same step.
// A shaped window keeps its pixels where they are on the screen when it
// moves or changes size, and the server fills what it has not drawn yet
// with the cut's face (black where it is invalid); without a shape it is as
// Qt made it. False off X11 or where the X server has no shape extension.
bool x11ShapeWindow(QWidget* window, const DevicePixelCut& cut);

}  // namespace zembo
