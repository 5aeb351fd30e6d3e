#pragma once

#include "desktop/desktop_integration.h"
#include "desktop/x11_connection.h"

#include <optional>

namespace zembo {

// The desktop on an X server, through the connection Qt opened: whether a
// compositing manager runs is asked of the server for each window's screen
// (x11_compositor.h). Where the server has the shape extension, windows are
// cut at the screen's pixels (x11_window_shape.h) and strips get surfaces of
// their own (x11_strip_surface.h); where it has none, neither is offered.
class X11DesktopIntegration final : public DesktopIntegration {
public:
    // None off X11.
    static std::unique_ptr<X11DesktopIntegration> open();
    explicit X11DesktopIntegration(xcb_connection_t* connection);

    bool windowIsComposited(QWidget* window) override;
    bool shapeWindow(QWidget* window, const DevicePixelCut& cut) override;
    std::unique_ptr<StripSurface> makeStripSurface(QWidget* window) override;

private:
    xcb_connection_t* connection_;
    bool shapes_;
    // Asked with the first surface.
    std::optional<uint8_t> presentOpcode_;
};

}  // namespace zembo
