// The gear menu, the support prompt and the navigation tutorial.
#include "gallery_registry.h"

#include "ui/controls/gear_menu.h"
#include "ui/overlays/zembo_support_prompt_overlay.h"
#include "ui/overlays/zembo_tutorial_overlay.h"

#include <QMenu>

namespace {

using namespace zembo;

// Builds the menu from the entries the options give and resizes it to its own size hint; the
// states that use it pass an empty size, so the picture takes that hint.
std::unique_ptr<QWidget> menu(std::optional<SpeedChartStyle> chartStyle, LoginItemStatus status) {
    GearMenuOptions options;
    options.chartStyle = chartStyle;
    options.loginItemStatus = status;
    auto shown = makeGearMenu(gearMenuEntries(options), {});
    shown->resize(shown->sizeHint());
    return shown;
}

std::unique_ptr<QWidget> tutorial(ZemboTutorialStep step) {
    // The three callbacks do nothing; the overlay is resized to the same 360 by 420 that its
    // states give as picture size.
    auto overlay = std::make_unique<ZemboTutorialOverlay>(step, [] {}, [] {}, [] {});
    overlay->resize(360, 420);
    return overlay;
}

}  // namespace

// Every state here keeps the default card backdrop and has no afterShow step.
ZEMBO_GALLERY_AREA(gear) {
    registry.add(QStringLiteral("gear/button"), QSize(36, 36),
                 [] { return std::make_unique<GearMenuButton>(GearMenuButton::MenuFactory{}); });
    registry.add(QStringLiteral("gear/menu-usage-short-period"), {},
                 [] { return menu(std::nullopt, LoginItemStatus::enabled); });
    registry.add(QStringLiteral("gear/menu-speed-line-awaiting-approval"), {},
                 [] { return menu(SpeedChartStyle::line, LoginItemStatus::requiresApproval); });
    registry.add(gallery::State{QStringLiteral("gear/support-prompt"), [] {
                                    auto overlay = std::make_unique<ZemboSupportPromptOverlay>([] {}, [] {}, [] {});
                                    // The overlay is resized to match the state's 360 by 358
                                    // picture size.
                                    overlay->resize(360, 358);
                                    return std::unique_ptr<QWidget>(std::move(overlay));
                                },
                                QSize(360, 358)});
    registry.add(gallery::State{QStringLiteral("gear/tutorial-first-step"),
                                [] { return tutorial(ZemboTutorialStep::usageProvider); }, QSize(360, 420)});
    registry.add(gallery::State{QStringLiteral("gear/tutorial-last-step"),
                                [] { return tutorial(ZemboTutorialStep::breakdownSettings); }, QSize(360, 420)});
}
