/*
 * Assembles the tray program. The constructor builds the share chain (desktop, menu presenter,
 * service), then the tray app with the core's services and factories for the panel and settings
 * scenes. start() then brings the program up. Members are initialised in declaration order, so the
 * share objects exist before app_ and its lambdas that capture this. app_ is destroyed first, in
 * reverse order.
 */
#include "app/shell/tray_program.h"

#include "analytics/zembo_analytics_service.h"
#include "analytics/zembo_posthog_service.h"
#include "app/app_core.h"
#include "app/shell/panel_scene.h"
#include "app/shell/settings_scene.h"
#include "platform/logging.h"
#include "ui/settings/settings_desktop_actions.h"
#include "ui/settings/zembo_settings_view.h"

#include <QSystemTrayIcon>

namespace zembo {

TrayProgram::TrayProgram(AppCore& core, LoginItemService& loginItems, DesktopIntegration& desktop)
    : core_(core),
      logos_(core.httpClient(), core.mainThread()),
      shareDesktop_(desktop, QtShareDesktop::userPicturesFolder,
                    // A failed save of the share image: told as a failed export is.
                    [](const QString& title, const QString& message) {
                        // Shows the export-failed alert with the given title and message and a
                        // single OK button in the cancel role.
                        SettingsAlertWindow::present({SettingsAlertKind::exportFailed,
                                                      title,
                                                      message,
                                                      {{QStringLiteral("OK"), SettingsButtonRole::cancel, true, {}}}});
                    }),
      sharePresenter_(shareDesktop_),
      share_({core.clock(), core.defaults(), sharePresenter_}),
      app_(ZemboTrayApp::Dependencies{
               .defaults = core.defaults(),
               .mainThread = core.mainThread(),
               .tracker = core.analyticsTracker(),
               .analytics = core.productAnalytics(),
               .store = core.store(),
               .desktop = desktop,
               .speedTestSession = &core.speedTestSession(),
               .launchAtLogin = core.launchAtLogin(),
               .loginItems = &loginItems,
               .coordinator = core.notificationRoutes(),
               .openActivityMonitor = [&programs = core.desktopPrograms()] { openActivityMonitor(programs); },
               .shareUsage = [this](const ZemboTelemetry& telemetry,
                                    QWidget* anchor) { share_.shareUsage(telemetry, anchor); }},
           ZemboTrayApp::Scenes{
               .panel = [this](const SceneContext& context) { return makeTrayPanel(core_, logos_, context); },
               .settings = [this](const SceneContext& context) { return makeSettingsView(core_, context); }}) {
    // Attaches the share service to the core's speed-test session, so speed-test results reach the
    // share menu.
    share_.attach(core_.speedTestSession());
    // The connection ends if app_ is destroyed, because app_ is its receiver.
    QObject::connect(&core_, &AppCore::notificationResponseReceived, &app_, &ZemboTrayApp::handleNotificationResponse);
}

TrayProgram::~TrayProgram() = default;

void TrayProgram::start() {
    // Before the core registers the defaults: "showInDock" reads the same
    // either way, since its default is the absent value's answer.
    app_.applyTaskbarPresence();
    // The launch runs after the task-bar presence is applied and before the tray icon is shown.
    core_.launch();
    app_.showTrayIcon();
    // Without a tray the icon has nowhere to appear, so the warning tells the user to start the
    // program again to open its panel.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        qCWarning(zemboLog).noquote() << QStringLiteral(
            "Zembo found no system tray; start zembo again to open its panel");
    }
}

}  // namespace zembo
