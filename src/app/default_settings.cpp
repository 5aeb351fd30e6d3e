#include "app/default_settings.h"

#include <map>

namespace zembo {
namespace {

DefaultsValue text(const char* value) { return DefaultsValue(QString::fromLatin1(value)); }
DefaultsValue flag(bool value) { return DefaultsValue(value); }
DefaultsValue integer(qint64 value) { return DefaultsValue(value); }

}  // namespace

const std::vector<std::pair<QString, DefaultsValue>>& defaultSettings() {
    static const std::vector<std::pair<QString, DefaultsValue>> settings = {
        {QStringLiteral("Zembo.settings.launchAtLogin"), flag(true)},
        {QStringLiteral("Zembo.settings.showInDock"), flag(false)},
        {QStringLiteral("Zembo.settings.menuBarDisplayMode"), text("adaptive")},
        {QStringLiteral("Zembo.settings.defaultOpeningView"), text("usage")},
        {QStringLiteral("Zembo.settings.appearance"), text("system")},
        {QStringLiteral("Zembo.settings.treatUnknownWiredUsageAsEthernet"), flag(true)},
        {QStringLiteral("Zembo.settings.ignorePlaceholderNetworks"), flag(true)},
        {QStringLiteral("Zembo.settings.defaultUsagePeriod"), text("Session")},
        {QStringLiteral("Zembo.settings.usageUnits"), text("automatic")},
        {QStringLiteral("Zembo.settings.startOfWeek"), text("monday")},
        {QStringLiteral("Zembo.settings.notificationsEnabled"), flag(true)},
        {QStringLiteral("Zembo.settings.notificationSoundEnabled"), flag(true)},
        {QStringLiteral("Zembo.settings.notificationNetworkChanges"), flag(true)},
        {QStringLiteral("Zembo.settings.notificationSummaries"), flag(true)},
        {QStringLiteral("Zembo.settings.notificationHighUsage"), flag(true)},
        {QStringLiteral("Zembo.settings.notificationSpeedAlerts"), flag(true)},
        {QStringLiteral("Zembo.settings.quietHoursEnabled"), flag(false)},
        {QStringLiteral("Zembo.settings.quietHoursStartHour"), integer(22)},
        {QStringLiteral("Zembo.settings.quietHoursEndHour"), integer(7)},
        {QStringLiteral("Zembo.settings.notificationFrequency"), text("normal")},
        {QStringLiteral("Zembo.settings.speedTestMode"), text("quick")},
        {QStringLiteral("Zembo.settings.showUploadInSpeedTestResults"), flag(true)},
        {QStringLiteral("Zembo.settings.shareCardStyle"), text("automatic")},
        {QStringLiteral("Zembo.settings.hasCompletedNavigationTutorial"), flag(false)},
        {QStringLiteral("Zembo.settings.shareAnonymousAnalytics"), flag(true)},
    };
    return settings;
}

void registerDefaultSettings(UserDefaults& defaults) {
    const auto& settings = defaultSettings();
    defaults.registerDefaults(std::map<QString, DefaultsValue>(settings.begin(), settings.end()));
}

void registerDefaultSettings() { registerDefaultSettings(UserDefaults::standard()); }

}  // namespace zembo
