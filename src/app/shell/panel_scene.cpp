/*
 * Builds the tray panel widget and wires it to the application state. The context and services are
 * turned into raw pointers, which the callbacks handed to the gear menu and to TrayPanel capture.
 * Those callbacks therefore rely on the app state, route coordinator, defaults and workspace
 * outliving the panel. After the panel is built, its controller gets the settings-window
 * visibility and the tracker, and is connected to the app's view and route signals. The second
 * overload only gathers these services from AppCore.
 */
#include "app/shell/panel_scene.h"

#include "analytics/zembo_analytics_service.h"
#include "analytics/zembo_posthog_service.h"
#include "app/app_core.h"
#include "app/zembo_app_state.h"
#include "desktop/desktop_integration.h"
#include "platform/app_config.h"
#include "platform/login_item_service.h"
#include "ui/panel/tray_panel.h"
#include "ui/panel/support_links.h"
#include "ui/panel/support_prompt_record.h"

namespace zembo {

std::unique_ptr<QWidget> makeTrayPanel(const SceneContext& context, PanelSceneServices services) {
    ZemboAppState* app = &context.app;
    ZemboNotificationRouteCoordinator* routes = &context.routes;
    UserDefaults* defaults = &services.defaults;
    Workspace* workspace = &context.desktop.workspace();
    // Every "Support Zembo" silences the prompt for good; without a support
    // page the entries are left out.
    const std::function<void()> openSupport =
        supportPageOpener(*defaults, *workspace, supportCheckoutURL(services.config));

    GearMenuActions gearMenu;
    // Only the "settings" id opens anything, and only when the context gives an opener; other ids
    // are ignored.
    gearMenu.openWindow = [open = context.openSettingsWindow](const QString& id) {
        if (id == QLatin1String("settings") && open) open();
    };
    gearMenu.openURL = [workspace](const QUrl& url) { workspace->openURL(url); };
    gearMenu.feedbackBoardURL = feedbackBoardURL(services.config);
    gearMenu.terminate = context.quit;
    gearMenu.openSupportPage = openSupport;
    // Without a login item service the status callback stays unset.
    if (LoginItemService* loginItems = context.loginItems) {
        gearMenu.loginItemStatus = [loginItems] { return loginItems->status(); };
    }

    // heldRoute asks the coordinator on each call, so the controller sees whatever request is held
    // at that moment.
    auto panel = std::make_unique<TrayPanel>(
        TrayPanelController::Dependencies{
            .productAnalytics = services.productAnalytics,
            .defaults = services.defaults,
            .clock = services.clock,
            .scheduler = services.scheduler,
            .store = context.store,
            .heldRoute = [routes] { return routes->request(); },
            .ensureSupportPromptFirstSeen = [defaults](Date now) { ensureSupportPromptFirstSeen(now, *defaults); },
            .recordSupportPromptPanelOpen = [defaults](Date now) { recordSupportPromptPanelOpen(now, *defaults); },
            .openSupportPage = openSupport,
            .panelView = {[app] { return app->panelView(); },
                          [app](const ZemboPanelView& view) { app->setPanelView(view); }}},
        TrayPanel::Services{
            .desktop = context.desktop,
            .speedTestSession = context.speedTestSession,
            .gearMenu = std::move(gearMenu),
            .shareUsage = context.shareUsage,
            .provider = ProviderViewServices::on(context.desktop, services.productAnalytics, services.scheduler,
                                                 services.clock, services.logos, services.random,
                                                 services.config.valueOr(AppConfig::kTessivoHomePageURL, {}))});
    // The pointer stays valid after the unique_ptr is returned, because returning moves ownership,
    // not the object.
    TrayPanelController* controller = &panel->controller();
    // Visibility and the tracker, which may be null, are given to the controller only after
    // TrayPanel is built.
    controller->setSettingsWindowVisibility(context.isSettingsWindowVisible);
    controller->setAnalyticsTracker(services.analyticsTracker);
    // The controller is the context object, so these connections end when it is destroyed.
    QObject::connect(app, &ZemboAppState::panelViewChanged, controller,
                     [controller] { controller->followSelectedView(); });
    QObject::connect(
        app, &ZemboAppState::routeRequested, controller,
        [controller](const ZemboNotificationRouteRequest& route) { controller->handleRouteRequest(route); });
    return panel;
}

std::unique_ptr<QWidget> makeTrayPanel(AppCore& core, ProviderLogoSource& logos, const SceneContext& context) {
    // The tracker passed is the address of the core's, so it is never null on this path.
    return makeTrayPanel(context, {core.productAnalytics(), core.defaults(), core.clock(), core.mainThread(), logos,
                                   core.random(), core.config(), &core.analyticsTracker()});
}

}  // namespace zembo
