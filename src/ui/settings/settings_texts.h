#pragma once

#include "platform/location_authorization.h"
#include "platform/login_item_service.h"
#include "platform/notification_service.h"
#include "platform/os_release.h"
#include "speedtest/speed_test_result.h"
#include "telemetry/model/zembo_panel_view.h"

#include <QString>
#include <optional>

namespace zembo {

class AppConfig;

class UserDefaults;
struct NetworkUsage;
struct ZemboTelemetry;

// The fixed sentences the settings pages show for a platform state, one
// per known value and one for any other.

// Detail of "Launch Zembo at login", by the login item's status.
QString loginItemStatusText(LoginItemStatus status);
// Detail of "Current network detection status", by the Location status.
QString locationStatusText(LocationAuthorizationStatus status);
// Detail of "Enable notifications": what the desktop allows, by the
// notification status and, when authorized, its sound switch.
QString notificationPermissionDetail(NotificationAuthorization status, bool soundEnabled);

// "Request" is offered until the permission is granted: for Location only
// the authorized-always status counts; for notifications only authorized.
bool locationRequestEnabled(LocationAuthorizationStatus status);
bool notificationRequestEnabled(NotificationAuthorization status);

// The current network as the Network Tracking page names it:
// "Disconnected", its trimmed name, or "Detecting" for a blank one.
QString currentNetworkStatusText(const NetworkUsage& network);
// The Speed Test page's last result: "None", or the download rate as the
// rate formatter writes it followed by " down".
QString lastSpeedTestResultText(const std::optional<SpeedTestResult>& result);

// The running program's identity as the About page and the diagnostics
// show it. Missing facts fall back to fixed texts.
struct SettingsAppIdentity {
    std::optional<QString> shortVersion;
    std::optional<QString> buildVersion;
    std::optional<QString> bundleIdentifier;
    OsRelease system;

    // The program's own facts: the application info, the configured
    // application id and the running system's os-release.
    static SettingsAppIdentity current(const AppConfig& config);

    QString appVersionString() const;      // "0.0.0" when missing
    QString appBuildString() const;        // "0" when missing
    QString bundleIdentifierText() const;  // the build's application id when missing
    // The system as os-release names it: "Debian GNU/Linux 12 (bookworm)".
    QString systemVersionString() const;
};

// The ten lines "Copy diagnostics" puts on the clipboard, joined by line
// feeds without a final one. The network, provider and address lines take
// the telemetry's texts as they stand, with control characters escaped so a
// crafted name cannot forge further lines; the usage and rate lines follow
// the shared formatters (the usage one the units setting of `defaults`).
QString diagnosticsText(const SettingsAppIdentity& identity, ZemboPanelView panelView, const ZemboTelemetry& telemetry,
                        const UserDefaults& defaults);

}  // namespace zembo
