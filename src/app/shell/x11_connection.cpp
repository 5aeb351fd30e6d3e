/*
 * Fetches Qt's xcb connection, null without an application or off X11, and checks whether the X
 * server offers the shape extension.
 */
#include "app/shell/x11_connection.h"

#include <QGuiApplication>

#include <xcb/shape.h>

namespace zembo {

xcb_connection_t* x11Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

bool x11HasShapeExtension(xcb_connection_t* connection) {
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(connection, &xcb_shape_id);
    return shape && shape->present;
}

}  // namespace zembo
