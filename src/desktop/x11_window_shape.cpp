#include "desktop/x11_window_shape.h"

#include "desktop/desktop_integration.h"

#include <QScreen>
#include <QWidget>

#include <xcb/shape.h>

#include <optional>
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

std::vector<xcb_rectangle_t> xcbRectangles(const QRegion& region) {
    std::vector<xcb_rectangle_t> rectangles;
    for (const QRect& rect : region) {
        rectangles.push_back({static_cast<int16_t>(rect.x()), static_cast<int16_t>(rect.y()),
                              static_cast<uint16_t>(rect.width()), static_cast<uint16_t>(rect.height())});
    }
    return rectangles;
}

// Where the window is in its parent, and the pixels of it that show (its
// cut, or the whole window); none where the server does not answer.
struct Shown {
    QRect place;
    QRegion cut;
};

std::optional<Shown> shownNow(xcb_connection_t* connection, xcb_window_t window) {
    // Both asked before either answer is awaited: one round trip.
    const xcb_get_geometry_cookie_t placeAsked = xcb_get_geometry(connection, window);
    const xcb_shape_get_rectangles_cookie_t cutAsked =
        xcb_shape_get_rectangles(connection, window, XCB_SHAPE_SK_BOUNDING);
    const auto place = owned(xcb_get_geometry_reply(connection, placeAsked, nullptr));
    const auto cut = owned(xcb_shape_get_rectangles_reply(connection, cutAsked, nullptr));
    if (!place || !cut) return std::nullopt;
    Shown shown{QRect(place->x, place->y, place->width, place->height), {}};
    const xcb_rectangle_t* rectangles = xcb_shape_get_rectangles_rectangles(cut.get());
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(cut.get()); ++i) {
        shown.cut += QRect(rectangles[i].x, rectangles[i].y, rectangles[i].width, rectangles[i].height);
    }
    return shown;
}

// Paints the window's own pixels in the region with the pixel value.
void fill(xcb_connection_t* connection, xcb_window_t window, uint32_t pixel, const QRegion& region) {
    if (region.isEmpty()) return;
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    xcb_create_gc(connection, gc, window, XCB_GC_FOREGROUND, &pixel);
    const std::vector<xcb_rectangle_t> rectangles = xcbRectangles(region);
    xcb_poly_fill_rectangle(connection, window, gc, static_cast<uint32_t>(rectangles.size()), rectangles.data());
    xcb_free_gc(connection, gc);
}

}  // namespace

bool x11ShapeWindow(xcb_connection_t* connection, QWidget* window, const DevicePixelCut& cut) {
    const xcb_window_t id = x11WindowOf(window);
    if (id == XCB_NONE) return false;
    const bool shaped = !cut.devicePixels.isEmpty();
    const bool filled = shaped && cut.face.isValid();
    const std::optional<Shown> shown = filled ? shownNow(connection, id) : std::nullopt;
    // As the shape changes, the server may repaint all of the window with
    // its background, as if it had drawn nothing yet (it does for a card's
    // round corners when the window grows both ways): a blank card until Qt
    // draws again. Without a background it repaints nothing, and what the
    // window drew stays where it is on the screen, where the static bit
    // gravity keeps it as the window moves or changes size.
    const uint32_t none = XCB_BACK_PIXMAP_NONE;
    const uint32_t gravity = shaped ? uint32_t{XCB_GRAVITY_STATIC} : uint32_t{XCB_GRAVITY_NORTH_WEST};
    xcb_change_window_attributes(connection, id, XCB_CW_BACK_PIXMAP, &none);
    xcb_change_window_attributes(connection, id, XCB_CW_BIT_GRAVITY, &gravity);
    QRect place;
    if (cut.geometry.isValid()) {
        // Sent together with the shape below, the server shows neither
        // without the other.
        place = devicePixels(window, cut.geometry);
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
        const std::vector<xcb_rectangle_t> rectangles = xcbRectangles(cut.devicePixels);
        xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_YX_BANDED, id, 0, 0,
                             static_cast<uint32_t>(rectangles.size()), rectangles.data());
    }
    if (filled) {
        // Qt draws a window that moved or grew only a moment later. Until
        // then the face colour fills what it has not drawn yet, which is
        // what its card shows there: where it grew, and where its old cut
        // hid what it drew (clear, which shows black without a compositor).
        const uint32_t face = qPremultiply(cut.face.rgba());
        if (shown) {
            const QPoint moved = place.isValid() ? shown->place.topLeft() - place.topLeft() : QPoint();
            fill(connection, id, face, cut.devicePixels.subtracted(shown->cut.translated(moved)));
        }
        // The same where it grows or shows later by Qt's own doing.
        xcb_change_window_attributes(connection, id, XCB_CW_BACK_PIXEL, &face);
    }
    xcb_flush(connection);
    return true;
}

}  // namespace zembo
