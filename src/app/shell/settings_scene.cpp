/*
 * Builds the settings view by filling ZemboSettingsViewModel::Dependencies from the core's
 * services and the scene context. The app state, launch-at-login and both analytics services are
 * first taken as plain pointers, so the lambdas copy those pointers instead of referring to the
 * context object. The designated initialisers must follow the order in which Dependencies declares
 * its fields, as C++ requires.
 */
#include "app/shell/settings_scene.h"

#include "analytics/zembo_analytics_service.h"
#include "analytics/zembo_posthog_service.h"
#include "app/app_core.h"
#include "app/launch_at_login.h"
#include "app/zembo_app_state.h"
#include "desktop/desktop_integration.h"
#include "platform/linux/linux_network_platform.h"
#include "ui/panel/support_links.h"
#include "ui/panel/support_prompt_record.h"
#include "ui/settings/settings_desktop_actions.h"
#include "ui/settings/zembo_settings_view.h"

#include <QApplication>

namespace zembo {

std::unique_ptr<QWidget> makeSettingsView(AppCore& core, const SceneContext& context) {
    ZemboAppState* app = &context.app;
    LaunchAtLogin* launchAtLogin = context.launchAtLogin;
    // The service is passed by reference as a field and by pointer into the refresh lambda.
    ZemboPostHogService* posthog = &core.productAnalytics();
    ZemboAnalyticsService* googleAnalytics = &core.analyticsTracker();
    return std::make_unique<ZemboSettingsView>(ZemboSettingsViewModel::Dependencies{
        .defaults = core.defaults(),
        .store = core.store(),
        .speedTestSession = core.speedTestSession(),
        .panelView = [app] { return app->panelView(); },
        .productAnalytics = *posthog,
        .refreshProductAnalytics = [posthog] { posthog->refresh(); },
        .analyticsTracker = *googleAnalytics,
        .trackLaunch = [googleAnalytics] { return googleAnalytics->trackLaunch(); },
        .mainThread = core.mainThread(),
        .permissions = {LinuxNetworkPlatform::makeLocationManager(core.mainThread()), core.notificationService(),
                        core.notificationCenter()},
        .loginItems = context.loginItems,
        .setLaunchAtLogin =
            [launchAtLogin](bool enabled) {
                // launchAtLogin is null when the program must not register itself at login. In
                // that case the switch changes nothing here.
                if (launchAtLogin) launchAtLogin->setLaunchAtLogin(enabled);
            },
        .setShownInTaskbar = context.setShownInTaskbar,
        // Records the choice like every "Support Zembo"; without a support
        // page the card is left out.
        .openSupportPage =
            supportPageOpener(core.defaults(), context.desktop.workspace(), supportCheckoutURL(core.config())),
        .pasteboard = context.desktop.pasteboard(),
        .workspace = context.desktop.workspace(),
        .programs = core.desktopPrograms(),
        .chooseExportPath =
            [](const QString& proposedName) {
                // The save dialog hangs from whichever window is active when an export is asked
                // for. That window is looked up at that moment, not when the view is built.
                return ZemboSettingsView::askForExportPath(QApplication::activeWindow(), proposedName);
            },
        .dataFolder = dataFolderPath(),
        .identity = SettingsAppIdentity::current(core.config()),
    });
}

}  // namespace zembo
