/*
 * Wires the core's services into the tray application, the share flow and notification handling,
 * then starts the program. Members are built in declaration order: the share desktop, then the
 * presenter that uses it, then the share service on the presenter, and last the app. As a result,
 * the app's share callback finds share_ already built.
 */
#include "app/shell/zembo_app_delegate.h"

#include "analytics/zembo_analytics_service.h"
#include "analytics/zembo_posthog_service.h"
#include "app/app_core.h"
#include "notifications/zembo_notification_route.h"
#include "platform/clock.h"
#include "platform/linux/linux_desktop_programs.h"
#include "platform/logging.h"
#include "platform/scheduler.h"
#include "ui/settings/settings_desktop_actions.h"
#include "ui/settings/zembo_settings_view.h"

#include <QSystemTrayIcon>

namespace zembo {

ZemboAppDelegate::ZemboAppDelegate(AppCore& core, LoginItemService& loginItems, DesktopIntegration& desktop,
                                   ZemboMacApp::Scenes scenes)
    : core_(core),
      shareDesktop_(desktop, QtShareDesktop::userPicturesFolder,
                    // A failed save of the share image: told as a failed export is.
                    [](const QString& title, const QString& message) {
                        // The alert offers one OK button in the cancel role.
                        SettingsAlertWindow::present({SettingsAlertKind::exportFailed,
                                                      title,
                                                      message,
                                                      {{QStringLiteral("OK"), SettingsButtonRole::cancel, true, {}}}});
                    }),
      sharePresenter_(shareDesktop_),
      share_({SystemClock::shared(), core.defaults(), sharePresenter_}),
      app_(ZemboMacApp::Dependencies{
               core.defaults(), QtScheduler::shared(), core.analyticsTracker(), core.productAnalytics(), core.store(),
               desktop, &core.speedTestSession(), core.launchAtLogin(), &loginItems,
               ZemboNotificationRouteCoordinator::shared(), [] { openActivityMonitor(LinuxDesktopPrograms::shared()); },
               [this](const ZemboTelemetry& telemetry, QWidget* anchor) { share_.shareUsage(telemetry, anchor); }},
           std::move(scenes)) {
    // The share service follows the core's speed-test session for its results.
    share_.attach(core_.speedTestSession());
    // Clicked notifications reach the app through a Qt connection on the core's signal.
    QObject::connect(&core_, &AppCore::notificationResponseReceived, &app_, &ZemboMacApp::handleNotificationResponse);
}

ZemboAppDelegate::~ZemboAppDelegate() = default;

void ZemboAppDelegate::applicationDidFinishLaunching() {
    // Before the core registers the defaults: "showInDock" reads the same
    // either way, since its default is the absent value's answer.
    app_.applyDockVisibility();
    // Runs the core's launch sequence before the status item appears.
    core_.launch();
    app_.showStatusItem();
    // Without a tray the icon has nowhere to show, so the warning tells the user how to reach the
    // panel.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        qCWarning(zemboLog).noquote() << QStringLiteral(
            "Zembo found no system tray; start zembo again to open its panel");
    }
}

}  // namespace zembo
