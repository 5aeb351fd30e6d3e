#pragma once

#include "desktop/desktop_services.h"
#include "desktop/strip_surface.h"

#include <QColor>
#include <QRect>
#include <QRegion>

#include <memory>

class QWidget;

namespace zembo {

// A window's cut: the device pixels it keeps (the screen's pixels, whatever
// Qt's scale; none: no cut); the colour that shows where it has not drawn
// yet (a part it grew by, a part the cut no longer hides) until it has, the
// desktop's own (black, on X) when invalid; and, when valid, the place and
// size (logical) the window takes in the same step as the cut.
struct DevicePixelCut {
    QRegion devicePixels;
    QColor face;
    QRect geometry;
};

// The desktop the program's windows show on, as the views and the shell
// reach it: one object, opened once the application has opened the display
// (openDesktopIntegration, display_opening.h) and handed to whatever makes
// windows, as the settings are. It decides once, when it is opened, what the
// desktop there can do, and every caller asks it alone.
//
// This base is a desktop reached through Qt alone (the offscreen platform,
// Wayland): every screen counts as composited, no window is cut at the
// screen's pixels and no strip has a surface of its own. Tests and the
// gallery use it as it stands, or a fake that answers otherwise. The
// clipboard and the opener are the desktop's own on every platform.
class DesktopIntegration {
public:
    DesktopIntegration();
    virtual ~DesktopIntegration();
    DesktopIntegration(const DesktopIntegration&) = delete;
    DesktopIntegration& operator=(const DesktopIntegration&) = delete;

    // Whether a compositing manager draws the window's screen. Translucent
    // windows rely on one for their transparent parts: where the screen has
    // none, those parts show black.
    virtual bool windowIsComposited(QWidget* window);

    // Cuts the window (lifts the cut where it keeps no pixels); false where
    // it cannot, and the caller takes a widget mask instead. While cut, the
    // window's pixels stay where they are on the screen when it moves or
    // changes size.
    virtual bool shapeWindow(QWidget* window, const DevicePixelCut& cut);

    // A surface over the window for a strip that changes many times a
    // second, or none where the desktop has none: the view then paints
    // through Qt alone.
    virtual std::unique_ptr<StripSurface> makeStripSurface(QWidget* window);

    // The general clipboard, and the opener of web pages and files.
    Pasteboard& pasteboard() { return pasteboard_; }
    Workspace& workspace() { return workspace_; }

private:
    DesktopPasteboard pasteboard_;
    DesktopWorkspace workspace_;
};

}  // namespace zembo
