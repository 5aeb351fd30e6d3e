/*
 * Builds what a finished speed test hands to the notification system: a network label, the
 * template context with formatted and raw figures, and the check that decides whether a
 * notification may be shown at all.
 */
#include "speedtest/speed_test_notification.h"
#include "platform/settings_keys.h"

#include "notifications/notification_gating.h"
#include "notifications/notification_style.h"
#include "telemetry/model/formatting.h"
#include "telemetry/network/network_naming.h"
#include "telemetry/model/zembo_telemetry.h"

namespace zembo {
QString speedTestNetworkLabel(const ZemboTelemetry& telemetry) {
    if (!telemetry.currentNetwork.isConnected) {
        return QStringLiteral("Disconnected");
    }
    // The same prefix table and rules as the store's display names.
    return cleanNetworkName(telemetry.currentNetwork.name);
}

ZemboNotificationContext speedNotificationContext(const SpeedTestResult& result, const ZemboTelemetry& telemetry) {
    const QString label = speedTestNetworkLabel(telemetry);
    ZemboNotificationContext context;
    // Fields a speed test has no value for are set to empty strings explicitly.
    context.total = QString();
    context.download = formatRateQuantity(result.downloadMbps).text();
    context.upload = formatRateQuantity(result.uploadMbps).text();
    // The generic speed field repeats the download text.
    context.speed = context.download;
    context.networkName = label;
    context.previousNetworkName = QString();
    context.networkLabel = label;
    context.status = telemetry.currentNetwork.isConnected ? QStringLiteral("Online") : QStringLiteral("Disconnected");
    context.latency = QString::number(result.pingMS) + QStringLiteral(" ms");
    context.speedMbps = result.downloadMbps;
    context.uploadMbps = result.uploadMbps;
    context.latencyMs = result.pingMS;
    return context;
}

bool speedTestNotificationAllowed(const UserDefaults& defaults, Date now, const QTimeZone& timeZone) {
    // The tobrin style blocks speed-test notifications before any switch is read.
    if (currentNotificationStyle(defaults) == NotificationStyle::tobrin) {
        return false;
    }
    // Both switches count as on when the setting was never stored.
    if (!boolSetting(defaults, keys::settings::notificationsEnabled, true)) {
        return false;
    }
    if (!boolSetting(defaults, keys::settings::notificationSpeedAlerts, true)) {
        return false;
    }
    // Quiet hours are checked last, using the caller's time and time zone.
    return !isWithinQuietHours(defaults, now, timeZone);
}

}  // namespace zembo
