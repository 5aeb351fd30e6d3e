/*
 * Sets or clears the X bounding shape of a Qt window from a region in screen pixels. It sends the
 * region's rectangles directly instead of going through Qt's mask.
 */
#include "app/shell/x11_window_shape.h"

#include "app/shell/x11_connection.h"

#include <QRegion>
#include <QWidget>

#include <xcb/shape.h>

#include <vector>

namespace zembo {

bool x11ShapeWindow(QWidget* window, const QRegion& devicePixels) {
    xcb_connection_t* connection = x11Connection();
    const xcb_window_t id = x11WindowOf(window);
    if (!connection || id == XCB_NONE || !x11HasShapeExtension(connection)) return false;
    // Setting the mask to None removes the shape, so the window is a full rectangle again.
    if (devicePixels.isEmpty()) {
        xcb_shape_mask(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, id, 0, 0, XCB_NONE);
    } else {
        // Qt's mask goes through its own scaling, a logical pixel at a time;
        // these rectangles are the screen's pixels.
        std::vector<xcb_rectangle_t> rectangles;
        // The declared YX_BANDED ordering promises the server the banded y-then-x order that a
        // QRegion's rectangles follow.
        for (const QRect& rect : devicePixels) {
            rectangles.push_back({static_cast<int16_t>(rect.x()), static_cast<int16_t>(rect.y()),
                                  static_cast<uint16_t>(rect.width()), static_cast<uint16_t>(rect.height())});
        }
        xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_YX_BANDED, id, 0, 0,
                             static_cast<uint32_t>(rectangles.size()), rectangles.data());
    }
    // Sends the request at once rather than leaving it buffered.
    xcb_flush(connection);
    return true;
}

}  // namespace zembo
