#pragma once

#include "app/shell/panel_window.h"
#include "app/shell/scene_content.h"
#include "app/shell/settings_window.h"
#include "app/shell/tray_status_icon.h"
#include "app/zembo_app_state.h"
#include "platform/notification_service.h"
#include "ui/kit/theme.h"

#include <QObject>
#include <memory>

namespace zembo {

class AnalyticsTracker;
class DesktopIntegration;
class ProductAnalytics;
class Scheduler;
class UserDefaults;

// The tray program's shell: the tray icon with its live status figure, the
// panel that drops from it, the "Zembo Settings" window, the selected panel
// view they share, and what a clicked notification opens. It stands on the
// program's core, which owns the store and everything behind it.
class ZemboTrayApp final : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        UserDefaults& defaults;
        Scheduler& mainThread;
        AnalyticsTracker& tracker;
        ProductAnalytics& analytics;
        TelemetryStoreInterface& store;
        // The desktop the windows show on.
        DesktopIntegration& desktop;
        SpeedTestSession* speedTestSession = nullptr;
        LaunchAtLogin* launchAtLogin = nullptr;
        LoginItemService* loginItems = nullptr;
        ZemboNotificationRouteCoordinator& coordinator;
        // Opens the desktop's system monitor, for the usage summaries.
        std::function<void()> openActivityMonitor;
        // Shares a usage summary; handed to the panel through its context.
        std::function<void(const ZemboTelemetry&, QWidget* anchor)> shareUsage;
    };
    // The contents of the two windows. A window whose factory is empty must
    // never be opened (benchmarks that only show the panel).
    struct Scenes {
        SceneFactory panel{};
        SceneFactory settings{};
    };

    ZemboTrayApp(Dependencies dependencies, Scenes scenes, QObject* parent = nullptr);
    ~ZemboTrayApp() override;

    // Shows the tray icon, for the whole run.
    void showTrayIcon();

    // Opens the panel under the tray icon (at the cursor when the tray gives
    // no geometry), or closes it when it is open.
    void togglePanel();
    void openPanel();
    void openSettingsWindow();

    // "Zembo.settings.showInDock": a stored true puts the settings window in
    // the task bar and the window switcher; false, absent or another type
    // keeps it a tool window.
    void applyTaskbarPresence();

    // A click on one of the program's notifications; "bringing the program
    // forward" opens the panel.
    void handleNotificationResponse(const NotificationResponse& response);

    ZemboAppState& state() { return state_; }
    TrayStatusIcon& trayIcon() { return trayIcon_; }
    PanelWindow& panelWindow() { return panelWindow_; }
    SettingsWindow& settingsWindow() { return settingsWindow_; }
    const SceneContext& sceneContext() const { return context_; }

private:
    void refreshStatus();
    void refreshPanelTitle();

    Dependencies d_;
    ZemboAppState state_;
    // The views' scheme, after the appearance setting.
    Appearance appearance_;
    SceneContext context_;
    TrayStatusIcon trayIcon_;
    PanelWindow panelWindow_;
    SettingsWindow settingsWindow_;
};

}  // namespace zembo
