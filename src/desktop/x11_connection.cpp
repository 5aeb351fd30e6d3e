/*
 * Reaches Qt's X connection and a widget's current X window, and asks the connection whether the
 * server has the shape extension.
 */
#include "desktop/x11_connection.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/shape.h>

namespace zembo {

xcb_connection_t* x11Connection() {
    // Null both before the application object exists and when Qt's platform is not X11.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t x11WindowOf(QWidget* window) {
    QWindow* handle = window ? window->windowHandle() : nullptr;
    // Asks the QWindow, and only once it has a platform window, so that calling winId() cannot
    // create one.
    return handle && handle->handle() ? static_cast<xcb_window_t>(handle->winId()) : XCB_NONE;
}

bool x11HasShapeExtension(xcb_connection_t* connection) {
    // xcb caches extension data per connection, so only the first call waits on the server.
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(connection, &xcb_shape_id);
    return shape && shape->present;
}

}  // namespace zembo
