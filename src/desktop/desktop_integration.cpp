#include "desktop/desktop_integration.h"

#include "desktop/x11_desktop_integration.h"

namespace zembo {

DesktopIntegration::DesktopIntegration() = default;

DesktopIntegration::~DesktopIntegration() = default;

std::unique_ptr<DesktopIntegration> DesktopIntegration::open() {
    if (auto x11 = X11DesktopIntegration::open()) return x11;
    return std::make_unique<DesktopIntegration>();
}

bool DesktopIntegration::windowIsComposited(QWidget*) { return true; }

bool DesktopIntegration::shapeWindow(QWidget*, const DevicePixelCut&) { return false; }

std::unique_ptr<StripSurface> DesktopIntegration::makeStripSurface(QWidget*) { return nullptr; }

}  // namespace zembo
