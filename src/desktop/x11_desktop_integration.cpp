/*
 * Builds the X11 desktop integration on Qt's connection and passes each request to the X11
 * helpers. Window shaping and strip surfaces are offered only if the server had the shape
 * extension when this object was made.
 */
#include "desktop/x11_desktop_integration.h"

#include "desktop/x11_compositor.h"
#include "desktop/x11_strip_surface.h"
#include "desktop/x11_window_shape.h"

namespace zembo {

std::unique_ptr<X11DesktopIntegration> X11DesktopIntegration::open() {
    xcb_connection_t* connection = x11Connection();
    return connection ? std::make_unique<X11DesktopIntegration>(connection) : nullptr;
}

X11DesktopIntegration::X11DesktopIntegration(xcb_connection_t* connection)
    : connection_(connection), shapes_(x11HasShapeExtension(connection)) {}

bool X11DesktopIntegration::windowIsComposited(QWidget* window) { return x11WindowIsComposited(connection_, window); }

bool X11DesktopIntegration::shapeWindow(QWidget* window, const DevicePixelCut& cut) {
    // Without the shape extension this returns false and leaves the window untouched.
    return shapes_ && x11ShapeWindow(connection_, window, cut);
}

std::unique_ptr<StripSurface> X11DesktopIntegration::makeStripSurface(QWidget* window) {
    if (!shapes_) return nullptr;
    // The opcode is asked for once, on the first surface. It is kept even when it is 0, so a
    // server without the present extension is not asked again.
    if (!presentOpcode_) presentOpcode_ = x11PresentOpcode(connection_);
    return makeX11StripSurface(connection_, *presentOpcode_, window);
}

}  // namespace zembo
