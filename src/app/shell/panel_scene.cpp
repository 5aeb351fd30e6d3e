#include "app/shell/panel_scene.h"

#include "analytics/zembo_posthog_service.h"
#include "app/app_core.h"
#include "app/zembo_app_state.h"
#include "platform/clock.h"
#include "platform/scheduler.h"
#include "ui/panel/menu_bar_panel.h"

namespace zembo {

std::unique_ptr<QWidget> makeMenuBarPanel(const SceneContext& context, PanelSceneServices services) {
    ZemboAppState* app = &context.app;
    auto panel = std::make_unique<MenuBarPanel>(
        MenuBarPanelController::Dependencies{.productAnalytics = services.productAnalytics,
                                             .defaults = services.defaults,
                                             .clock = services.clock,
                                             .scheduler = services.scheduler,
                                             .store = context.store},
        MenuBarPanel::Services{.speedTestSession = context.speedTestSession,
                               .routeCoordinator = &context.routes,
                               .openSettingsWindow = context.openSettingsWindow,
                               .quit = context.quit},
        app->panelView());
    MenuBarPanel* shown = panel.get();
    // Each side ignores a write of the view it already shows, so the two never echo.
    QObject::connect(shown, &MenuBarPanel::panelViewChanged, app,
                     [app](ZemboPanelView view) { app->setPanelView(view); });
    QObject::connect(app, &ZemboAppState::panelViewChanged, shown,
                     [shown](ZemboPanelView view) { shown->setPanelView(view); });
    return panel;
}

std::unique_ptr<QWidget> makeMenuBarPanel(AppCore& core, const SceneContext& context) {
    return makeMenuBarPanel(context, {core.productAnalytics(), core.defaults(), SystemClock::shared(),
                                      QtScheduler::shared()});
}

}  // namespace zembo
