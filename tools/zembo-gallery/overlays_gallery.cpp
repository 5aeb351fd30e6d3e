// The overlays on their own: the support prompt and the navigation tutorial.
#include "gallery_registry.h"

#include "ui/overlays/zembo_support_prompt_overlay.h"
#include "ui/overlays/zembo_tutorial_overlay.h"

namespace {

using namespace zembo;

// Kept in an anonymous namespace, so it does not clash with the same-named helper in the gear
// area; its three callbacks do nothing, and it is sized to match its states' 360 by 420.
std::unique_ptr<QWidget> tutorial(ZemboTutorialStep step) {
    auto overlay = std::make_unique<ZemboTutorialOverlay>(
        step, [] {}, [] {}, [] {});
    overlay->resize(360, 420);
    return overlay;
}

}  // namespace

ZEMBO_GALLERY_AREA(overlays) {
    // These names differ from the gear area's only by their area prefix, which registration needs,
    // since a repeated name aborts.
    registry.add(gallery::State{QStringLiteral("overlays/support-prompt"),
                                [] {
                                    auto overlay = std::make_unique<ZemboSupportPromptOverlay>([] {}, [] {}, [] {});
                                    overlay->resize(360, 358);
                                    return std::unique_ptr<QWidget>(std::move(overlay));
                                },
                                QSize(360, 358)});
    registry.add(gallery::State{QStringLiteral("overlays/tutorial-first-step"),
                                [] { return tutorial(ZemboTutorialStep::usageProvider); }, QSize(360, 420)});
    registry.add(gallery::State{QStringLiteral("overlays/tutorial-last-step"),
                                [] { return tutorial(ZemboTutorialStep::breakdownSettings); }, QSize(360, 420)});
}
