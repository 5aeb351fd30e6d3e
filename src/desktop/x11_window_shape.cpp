#include "desktop/x11_window_shape.h"

#include "desktop/desktop_integration.h"

#include <QScreen>
#include <QWidget>

#include <xcb/shape.h>

#include <vector>

namespace zembo {

namespace {

// The screen's pixels of a logical geometry, as Qt maps a window's: a
// screen's corner is the same in both, its sizes scale.
QRect devicePixels(QWidget* window, const QRect& logical) {
    const double ratio = window->devicePixelRatioF();
    const QPoint origin = window->screen() ? window->screen()->geometry().topLeft() : QPoint();
    return {origin + (logical.topLeft() - origin) * ratio, logical.size() * ratio};
}

}  // namespace

bool x11ShapeWindow(xcb_connection_t* connection, QWidget* window, const DevicePixelCut& cut) {
    const xcb_window_t id = x11WindowOf(window);
    if (id == XCB_NONE) return false;
    // Qt draws a window that moved or grew only a moment later. Until then
    // the pixels it had stay where they were on screen, and the face colour
    // fills the rest, which is what its card shows there: not its old
    // picture at the new corner, nor black.
    const bool shaped = !cut.devicePixels.isEmpty();
    const bool filled = shaped && cut.face.isValid();
    const uint32_t background = filled ? qPremultiply(cut.face.rgba()) : uint32_t{XCB_BACK_PIXMAP_NONE};
    const uint32_t gravity = shaped ? uint32_t{XCB_GRAVITY_STATIC} : uint32_t{XCB_GRAVITY_NORTH_WEST};
    xcb_change_window_attributes(connection, id, filled ? XCB_CW_BACK_PIXEL : XCB_CW_BACK_PIXMAP, &background);
    xcb_change_window_attributes(connection, id, XCB_CW_BIT_GRAVITY, &gravity);
    if (cut.geometry.isValid()) {
        // Sent together with the shape below, the server shows neither
        // without the other.
        const QRect place = devicePixels(window, cut.geometry);
        const uint32_t values[] = {static_cast<uint32_t>(place.x()), static_cast<uint32_t>(place.y()),
                                   static_cast<uint32_t>(place.width()), static_cast<uint32_t>(place.height())};
        xcb_configure_window(
            connection, id,
            XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
    }
    if (!shaped) {
        xcb_shape_mask(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, id, 0, 0, XCB_NONE);
    } else {
        // Qt's mask goes through its own scaling, a logical pixel at a time;
        // these rectangles are the screen's pixels.
        std::vector<xcb_rectangle_t> rectangles;
        for (const QRect& rect : cut.devicePixels) {
            rectangles.push_back({static_cast<int16_t>(rect.x()), static_cast<int16_t>(rect.y()),
                                  static_cast<uint16_t>(rect.width()), static_cast<uint16_t>(rect.height())});
        }
        xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_YX_BANDED, id, 0, 0,
                             static_cast<uint32_t>(rectangles.size()), rectangles.data());
    }
    xcb_flush(connection);
    return true;
}

}  // namespace zembo
