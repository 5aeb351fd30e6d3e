#pragma once

#include "desktop/desktop_integration.h"

#include <QRegion>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace zembo::testing {

// A desktop whose answers the test sets: whether a window's screen has a
// compositor, whether it cuts windows at their device pixels (every cut it
// is handed is kept, one without pixels lifting the cut, with where the
// window stood then), and the strip surfaces it makes. Left as it stands it
// is the offscreen desktop.
class FakeDesktopIntegration final : public DesktopIntegration {
public:
    bool composited = true;
    bool cutsWindows = false;
    std::vector<DevicePixelCut> cuts;
    std::vector<QRect> placesWhenCut;
    std::function<std::unique_ptr<StripSurface>(QWidget* window)> surfaces;

    bool windowIsComposited(QWidget*) override { return composited; }
    bool shapeWindow(QWidget* window, const DevicePixelCut& cut) override {
        cuts.push_back(cut);
        placesWhenCut.push_back(window->geometry());
        return cutsWindows;
    }
    std::unique_ptr<StripSurface> makeStripSurface(QWidget* window) override {
        return surfaces ? surfaces(window) : nullptr;
    }
};

}  // namespace zembo::testing
