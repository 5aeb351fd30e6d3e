/*
 * Builds the ordered lists over the key declarations in the header, tests whether a name is
 * declared, and reads string preferences with a fallback. Each list is a function-local static
 * built on its first call. allSettings starts as a copy of registeredSettings and allKeys as a
 * copy of allSettings, so each list begins with the one before it, in the same order. Single keys
 * are matched by exact name, while family keys are matched only by prefix.
 */
#include "platform/settings_keys.h"

#include <QSet>
#include <algorithm>

namespace zembo::keys {

// The order here is the launch registration order. launchAtLogin is qualified because the
// using-directive would make it clash with the namespace keys::launchAtLogin.
const std::vector<const SettingKey*>& registeredSettings() {
    using namespace settings;
    // clang-format off
    static const std::vector<const SettingKey*> list = {
        &settings::launchAtLogin, &showInDock,
        &menuBarDisplayMode,    &defaultOpeningView,
        &appearance,            &treatUnknownWiredUsageAsEthernet,
        &ignorePlaceholderNetworks, &defaultUsagePeriod,
        &usageUnits,            &startOfWeek,
        &notificationsEnabled,  &notificationSoundEnabled,
        &notificationNetworkChanges, &notificationSummaries,
        &notificationHighUsage, &notificationSpeedAlerts,
        &quietHoursEnabled,     &quietHoursStartHour,
        &quietHoursEndHour,     &notificationFrequency,
        &speedTestMode,         &showUploadInSpeedTestResults,
        &shareCardStyle,        &hasCompletedNavigationTutorial,
        &shareAnonymousAnalytics,
    };
    // clang-format on
    return list;
}

const std::vector<const SettingKey*>& allSettings() {
    // Copying registeredSettings first keeps the registered preferences as the leading entries.
    // The two keys appended after them have no registered default.
    static const std::vector<const SettingKey*> list = [] {
        std::vector<const SettingKey*> all = registeredSettings();
        all.push_back(&settings::usageSummariesOpenActivityMonitor);
        all.push_back(&settings::triggerMenuBarOnHover);
        return all;
    }();
    return list;
}

const std::vector<const SettingKey*>& allKeys() {
    // Family keys are not in this list, because their full names are only known once a part is
    // added.
    static const std::vector<const SettingKey*> list = [] {
        std::vector<const SettingKey*> all = allSettings();
        // clang-format off
        all.insert(all.end(), {
            &notifications::authorizationPrompted, &notifications::knownNetworks,
            &notifications::lastGlobalPostAt,      &notifications::lastMorningRecap,
            &notifications::lastAfternoonRecap,    &notifications::lastEveningRecap,
            &notifications::lastDailySummary,      &notifications::lastWeeklySummary,
            &notifications::lastMonthlySummary,    &launchAtLogin::registeredBundlePath,
            &analytics::clientID,                  &analytics::countryRegion,
            &analytics::countryName,               &analytics::hasTrackedFirstLaunch,
            &analytics::lastSeenBuild,             &analytics::lastDailyActiveDate,
            &posthog::hasLaunched,                 &posthog::lastProjectToken,
            &posthog::requiresQueuePurge,          &supportPrompt::suppressed,
            &supportPrompt::displayCount,          &supportPrompt::snoozedUntil,
            &supportPrompt::openCount,             &supportPrompt::activeDays,
            &supportPrompt::firstSeen,             &supportPrompt::lastCountedOpen,
            &speedTest::lastResult,
            &lastSpecific::networkName,            &lastSpecific::providerName,
            &lastSpecific::isPersonalHotspot,      &lastSpecific::isEthernet,
            &lastSpecific::networkBSSID,           &lastSpecific::interfaceName,
            &lastSpecific::gatewayAddress,         &lastSpecific::detectedAt,
            &debug::interfaceDiagnostics,
        });
        // clang-format on
        return all;
    }();
    return list;
}

const std::vector<const SettingKeyFamily*>& allKeyFamilies() {
    // Each prefix ends in a dot, so the varying part follows it directly.
    static const std::vector<const SettingKeyFamily*> list = {
        &notifications::lastPostedAt,
        &notifications::lastTemplate,
        &notifications::dailyUsageCheckpointMilestone,
        &notifications::highUsageDayMilestone,
    };
    return list;
}

bool isDeclaredKey(const QString& key) {
    // Built once from allKeys, so a lookup is a hash test on the exact, case-sensitive name. A
    // family key such as "Zembo.notifications.lastPostedAt.x" is not in the set and gives false
    // here.
    static const QSet<QString> names = [] {
        QSet<QString> set;
        for (const SettingKey* declared : allKeys()) {
            set.insert(declared->name);
        }
        return set;
    }();
    return names.contains(key);
}

bool isKeyOfAFamily(const QString& key) {
    const auto& families = allKeyFamilies();
    // A plain case-sensitive prefix test. For example,
    // "Zembo.notifications.highUsageDayMilestone.2024" matches, and the bare prefix with an empty
    // part matches too.
    return std::any_of(families.begin(), families.end(),
                       [&](const SettingKeyFamily* family) { return key.startsWith(family->prefix); });
}

}  // namespace zembo::keys

namespace zembo {

QString textSetting(const UserDefaults& defaults, const SettingKey& key) {
    // A stored string wins, even an empty one, as long as stringValue returns it.
    if (auto text = defaults.stringValue(key)) return *std::move(text);
    // Only a QString default counts: a key with a Bool or Integer default, or with no default,
    // falls through to an empty QString.
    const QString* registered = key.registeredDefault ? std::get_if<QString>(&*key.registeredDefault) : nullptr;
    return registered ? *registered : QString();
}

}  // namespace zembo
