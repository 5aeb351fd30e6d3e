#pragma once

class QRegion;
class QWidget;

namespace zembo {

// Sets the X shape of the window shown now to the region of its device
// pixels (the screen's pixels, whatever Qt's scale), or removes the shape
// for an empty region. False off X11 or where the X server has no shape extension.
bool x11ShapeWindow(QWidget* window, const QRegion& devicePixels);

}  // namespace zembo
