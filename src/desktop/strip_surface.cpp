/*
 * Keeps one process-wide factory, set through setStripSurfaceFactory, which makeStripSurface uses
 * to build strip surfaces.
 */
#include "desktop/strip_surface.h"

namespace zembo {

namespace {

StripSurfaceFactory& factory() {
    static StripSurfaceFactory f;
    return f;
}

}  // namespace

void setStripSurfaceFactory(StripSurfaceFactory f) { factory() = std::move(f); }

std::unique_ptr<StripSurface> makeStripSurface(QWidget* window) {
    // Null when no factory is set or the window is null; the factory is not called in either case.
    return factory() && window ? factory()(window) : nullptr;
}

}  // namespace zembo
