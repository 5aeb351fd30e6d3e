#pragma once

#include <QWidget>
#include <functional>
#include <memory>

namespace zembo {

class DesktopIntegration;
class LaunchAtLogin;
class LoginItemService;
class SpeedTestSession;
class TelemetryStoreInterface;
class ZemboAppState;
class ZemboNotificationRouteCoordinator;
struct ZemboTelemetry;

// What the panel and the settings window are given to show and change.
// Everything lives as long as the application.
struct SceneContext {
    // The selected panel view (read it, set it, follow panelViewChanged),
    // the stored display settings and the tray's status figure.
    ZemboAppState& app;
    TelemetryStoreInterface& store;
    // The desktop the windows show on, with its clipboard and opener.
    DesktopIntegration& desktop;
    // Absent only in tests of the shell itself.
    SpeedTestSession* speedTestSession = nullptr;
    // Absent when the program must not register itself to start at login.
    LaunchAtLogin* launchAtLogin = nullptr;
    LoginItemService* loginItems = nullptr;
    ZemboNotificationRouteCoordinator& routes;
    std::function<void()> openSettingsWindow;
    // Whether the settings window is on screen now; the support prompt is
    // never put over it. Empty: never.
    std::function<bool()> isSettingsWindowVisible;
    // The "showInDock" setting's switch, applied at once: the settings
    // window in the task bar and the window switcher, or a tool window.
    std::function<void(bool)> setShownInTaskbar;
    std::function<void()> quit;
    // Shares the telemetry's selected period as text and card (the usage
    // page's share button). Empty in tests of the shell itself.
    // It hangs from the anchor, the button that asked.
    std::function<void(const ZemboTelemetry&, QWidget* anchor)> shareUsage;
};

// Makes the content of a window; called once, when the window is first shown.
using SceneFactory = std::function<std::unique_ptr<QWidget>(const SceneContext&)>;

}  // namespace zembo
