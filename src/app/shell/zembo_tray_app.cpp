/*
 * Builds the tray shell from its dependencies: the app state, a scene context handed to each
 * window's scene factory, the tray icon, the panel and the settings window. Signal connections
 * keep the tray figure, the panel title and the colour scheme in step with the store and the
 * settings.
 */
#include "app/shell/zembo_tray_app.h"

#include "app/notification_response_routing.h"
#include "platform/settings_keys.h"
#include "platform/user_defaults.h"
#include "store/telemetry_store_interface.h"
#include "ui/kit/theme.h"

#include <QApplication>
#include <QCursor>
#include <QIcon>

namespace zembo {

// settingsWindow_ is built after context_. Its lambdas reach the window only when they are called,
// after construction.
ZemboTrayApp::ZemboTrayApp(Dependencies dependencies, Scenes scenes, QObject* parent)
    : QObject(parent),
      d_(std::move(dependencies)),
      state_({d_.defaults, d_.tracker, d_.mainThread, d_.coordinator}),
      context_{state_,
               d_.store,
               d_.desktop,
               d_.speedTestSession,
               d_.launchAtLogin,
               d_.loginItems,
               d_.coordinator,
               [this] { openSettingsWindow(); },
               [this] { return settingsWindow_.isVisible(); },
               [this](bool shown) { settingsWindow_.setShownInTaskbar(shown); },
               [] { QApplication::quit(); },
               d_.shareUsage},
      panelWindow_(d_.desktop, [this, make = std::move(scenes.panel)] { return make(context_); }),
      settingsWindow_([this, make = std::move(scenes.settings)] { return make(context_); }) {
    // The icon comes from the program's Qt resources.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/zembo/app/app.zembo.Zembo.svg")));
    // The panel draws in the scheme the appearance setting picks.
    appearance_.followSetting(state_.appearance());
    connect(&state_, &ZemboAppState::appearanceChanged, this,
            [this] { appearance_.followSetting(state_.appearance()); });

    // A click on the tray icon toggles the panel.
    connect(&trayIcon_, &TrayStatusIcon::clicked, this, &ZemboTrayApp::togglePanel);
    // Each time the panel opens, the state applies the default view once, subscribes to routes and
    // reports the view.
    connect(&panelWindow_, &PanelWindow::opened, this, [this] { state_.panelContentAppeared(); });
    // New telemetry or a change to the display mode or units redraws the tray figure.
    connect(&d_.store, &TelemetryStoreInterface::telemetryChanged, this, &ZemboTrayApp::refreshStatus);
    connect(&state_, &ZemboAppState::statusSettingsChanged, this, &ZemboTrayApp::refreshStatus);
    connect(&state_, &ZemboAppState::panelViewChanged, this, [this] {
        refreshStatus();
        refreshPanelTitle();
    });
    // Signals fire only on change, so the figure and the title are set once here for the start.
    refreshStatus();
    refreshPanelTitle();
}

ZemboTrayApp::~ZemboTrayApp() = default;

void ZemboTrayApp::showTrayIcon() { trayIcon_.show(); }

// Places the panel against the tray icon's geometry, with the cursor as the fallback.
void ZemboTrayApp::togglePanel() { panelWindow_.toggle(trayIcon_.geometry(), QCursor::pos()); }

void ZemboTrayApp::openPanel() { panelWindow_.open(trayIcon_.geometry(), QCursor::pos()); }

void ZemboTrayApp::openSettingsWindow() {
    // The panel holds the pointer and the keyboard while it is open, and it
    // closes whenever another window comes forward.
    panelWindow_.hide();
    settingsWindow_.open();
}

void ZemboTrayApp::applyTaskbarPresence() {
    // Reads false whenever the stored value is absent or not a bool.
    settingsWindow_.setShownInTaskbar(d_.defaults.read<bool>(keys::settings::showInDock).value.value_or(false));
}

void ZemboTrayApp::handleNotificationResponse(const NotificationResponse& response) {
    // Passes an empty first callback; "bring forward" is routed to openPanel.
    zembo::handleNotificationResponse(
        response, [] {},
        NotificationResponseRouting{d_.analytics, d_.defaults, d_.mainThread, d_.coordinator, d_.openActivityMonitor,
                                    [this] { openPanel(); }, this});
}

// The figure follows the display mode, the selected panel view and the latest telemetry.
void ZemboTrayApp::refreshStatus() { trayIcon_.setStatus(state_.trayStatus(d_.store.telemetry())); }

void ZemboTrayApp::refreshPanelTitle() {
    // Never shown on screen; it names the window for the desktop's
    // accessibility tools and window lists.
    panelWindow_.setWindowTitle(QStringLiteral("Zembo ") + rawValue(state_.panelView()));
}

}  // namespace zembo

#include "moc_zembo_tray_app.cpp"
