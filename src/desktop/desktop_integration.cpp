/*
 * Gives the defaults for a desktop reached only through Qt: every window counts as composited, no
 * window is cut, and no strip gets a surface of its own.
 */
#include "desktop/desktop_integration.h"

namespace zembo {

DesktopIntegration::DesktopIntegration() = default;

DesktopIntegration::~DesktopIntegration() = default;

bool DesktopIntegration::windowIsComposited(QWidget*) { return true; }

bool DesktopIntegration::shapeWindow(QWidget*, const DevicePixelCut&) { return false; }

std::unique_ptr<StripSurface> DesktopIntegration::makeStripSurface(QWidget*) { return nullptr; }

}  // namespace zembo
