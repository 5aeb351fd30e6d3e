/*
 * Turns platform states, network and speed-test facts, and the program's identity into the fixed
 * texts that the settings pages and the diagnostics show. Each status function switches over the
 * known values and falls through to a closing generic sentence. Any value the switch does not
 * return for, including one outside the enum, still gets text. SettingsAppIdentity gathers the
 * version facts once through current, and its accessors supply the fallbacks. diagnosticsText
 * reads those accessors together with the telemetry and the user's units setting.
 */
#include "ui/settings/settings_texts.h"

#include "analytics/application_info.h"
#include "platform/app_config.h"
#include "platform/desktop_wording.h"
#include "platform/logging.h"
#include "telemetry/model/formatting.h"
#include "telemetry/model/zembo_telemetry.h"

#include <QStringList>

namespace zembo {

namespace {

// The application id the build is configured with.
const QString kFallbackBundleIdentifier = QStringLiteral("app.zembo.Zembo");

}  // namespace

// Every named status returns inside the switch. Only a value outside the enum reaches the final
// sentence.
QString loginItemStatusText(LoginItemStatus status) {
    switch (status) {
        case LoginItemStatus::notRegistered:
            return desktopWording(QStringLiteral("If Zembo is still on a DMG, move it to Applications first."));
        case LoginItemStatus::enabled: return QStringLiteral("Zembo is registered to start when you log in.");
        case LoginItemStatus::requiresApproval:
            return desktopWording(QStringLiteral("macOS needs you to approve Zembo in Login Items."));
        case LoginItemStatus::notFound:
            return desktopWording(QStringLiteral("macOS cannot find a login item for this app bundle."));
    }
    // Reached when the status matches none of the four cases above.
    return desktopWording(QStringLiteral("macOS returned an unknown launch-at-login state."));
}

// AuthorizedWhenInUse has no sentence of its own. It breaks out of the switch and shares the
// closing sentence with values outside the enum.
QString locationStatusText(LocationAuthorizationStatus status) {
    switch (status) {
        case LocationAuthorizationStatus::NotDetermined:
            return QStringLiteral("Location permission has not been requested yet.");
        case LocationAuthorizationStatus::Restricted:
            return desktopWording(QStringLiteral("This Mac restricts location permission changes."));
        case LocationAuthorizationStatus::Denied:
            return desktopWording(QStringLiteral(
                "macOS is blocking network names. Zembo may show generic labels until this is allowed."));
        case LocationAuthorizationStatus::AuthorizedAlways:
            return QStringLiteral("Wi-Fi and hotspot names can be read correctly.");
        case LocationAuthorizationStatus::AuthorizedWhenInUse: break;
    }
    return desktopWording(QStringLiteral("macOS returned an unknown location permission state."));
}

// Only the authorized case looks at soundEnabled. For every other status the flag makes no
// difference.
QString notificationPermissionDetail(NotificationAuthorization status, bool soundEnabled) {
    switch (status) {
        case NotificationAuthorization::notDetermined:
            return QStringLiteral("Zembo will ask before showing network and usage notifications.");
        case NotificationAuthorization::denied:
            return desktopWording(
                QStringLiteral("Notifications are blocked for Zembo. Open System Settings to allow them again."));
        case NotificationAuthorization::authorized:
            return soundEnabled ? QStringLiteral("Zembo can show banners and play its custom notification tone.")
                                : desktopWording(QStringLiteral(
                                      "Banners are allowed, but notification sounds are disabled in macOS."));
        case NotificationAuthorization::provisional:
            return desktopWording(QStringLiteral(
                "macOS can deliver Zembo notifications quietly. You can upgrade this in System Settings."));
        case NotificationAuthorization::ephemeral: return QStringLiteral("Zembo has temporary notification access.");
    }
    return desktopWording(QStringLiteral("macOS returned an unknown notification state."));
}

// Every status other than AuthorizedAlways keeps the button enabled, including Denied and
// Restricted, so the request stays available after a refusal.
bool locationRequestEnabled(LocationAuthorizationStatus status) {
    return status != LocationAuthorizationStatus::AuthorizedAlways;
}

bool notificationRequestEnabled(NotificationAuthorization status) {
    return status != NotificationAuthorization::authorized;
}

// Connection is checked first, so a disconnected network shows "Disconnected" even when it still
// has a name.
QString currentNetworkStatusText(const NetworkUsage& network) {
    if (!network.isConnected) {
        return QStringLiteral("Disconnected");
    }
    // trimmedWhitespace yields no value for a blank name, which falls back to "Detecting".
    return trimmedWhitespace(network.name).value_or(QStringLiteral("Detecting"));
}

QString lastSpeedTestResultText(const std::optional<SpeedTestResult>& result) {
    if (!result) {
        return QStringLiteral("None");
    }
    // Only the download rate is shown; the rest of the result is not read here.
    return formatRateQuantity(result->downloadMbps).text() + QStringLiteral(" down");
}

// Each field is filled independently, so a missing version or a missing configured id leaves only
// that optional empty. The accessors below supply the fallback text.
SettingsAppIdentity SettingsAppIdentity::current(const AppConfig& config) {
    const ApplicationInfo info = ApplicationInfo::current();
    SettingsAppIdentity identity;
    identity.shortVersion = info.shortVersion;
    identity.buildVersion = info.buildVersion;
    identity.bundleIdentifier = config.value(AppConfig::kApplicationId);
    identity.system = OsRelease::current();
    return identity;
}

QString SettingsAppIdentity::appVersionString() const { return shortVersion.value_or(QStringLiteral("0.0.0")); }
QString SettingsAppIdentity::appBuildString() const { return buildVersion.value_or(QStringLiteral("0")); }
// A configured id wins. The fixed id is used only when the config has none.
QString SettingsAppIdentity::bundleIdentifierText() const {
    return bundleIdentifier.value_or(kFallbackBundleIdentifier);
}
// Unlike the other accessors, this has no fallback of its own; the text is whatever
// OsRelease::displayName gives.
QString SettingsAppIdentity::systemVersionString() const { return system.displayName(); }

// The version, build and id lines come from the identity's accessors, so each one still shows its
// fallback when a fact is missing.
QString diagnosticsText(const SettingsAppIdentity& identity, ZemboPanelView panelView, const ZemboTelemetry& telemetry,
                        const UserDefaults& defaults) {
    // Texts that can come from outside the program (the OS name, network name, provider name and
    // public IP) go through escapeControlCharacters. The version and id lines are not escaped.
    const QStringList lines = {
        QStringLiteral("Zembo diagnostics"),
        QStringLiteral("Version: ") + identity.appVersionString() + QStringLiteral(" (") + identity.appBuildString() +
            QStringLiteral(")"),
        desktopWording(QStringLiteral("Bundle ID: ")) + identity.bundleIdentifierText(),
        desktopWording(QStringLiteral("macOS: ")) + escapeControlCharacters(identity.systemVersionString()),
        QStringLiteral("Current view: ") + title(panelView),
        QStringLiteral("Network: ") + escapeControlCharacters(telemetry.currentNetwork.name),
        QStringLiteral("Provider: ") + escapeControlCharacters(telemetry.providerDetails.displayName),
        QStringLiteral("Public IP: ") + escapeControlCharacters(telemetry.providerDetails.publicIP),
        QStringLiteral("Today: ") + formatByteQuantity(telemetry.todayUsedGB, defaults).text(),
        QStringLiteral("Live speed: ") + formatRateQuantity(telemetry.downloadMbps).text(),
    };
    // join puts a separator only between lines, so the text does not end with a line feed.
    return lines.join(QLatin1Char('\n'));
}

}  // namespace zembo
