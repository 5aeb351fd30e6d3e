#pragma once

#include "platform/user_defaults.h"

#include <QString>
#include <optional>
#include <vector>

namespace zembo {

// One user-defaults key: its full name, the type its value is stored in, and
// the default registered for it at launch when it has one. Converts to its
// name, so it goes wherever UserDefaults takes a key.
struct SettingKey {
    QString name;
    DefaultsValueType type;
    std::optional<DefaultsValue> registeredDefault{};

    operator const QString&() const { return name; }
};

// Keys made of a fixed prefix and a part that varies (a day, a category).
struct SettingKeyFamily {
    QString prefix;
    DefaultsValueType type;

    QString key(const QString& part) const { return prefix + part; }
};

// Every "Zembo." key the program reads or writes is declared here once; code
// names keys only through these declarations. A key joins this list when code
// starts to use it.
namespace keys {

namespace detail {
inline DefaultsValue text(const char* value) { return DefaultsValue(QString::fromLatin1(value)); }
inline DefaultsValue flag(bool value) { return DefaultsValue(value); }
inline DefaultsValue hour(qint64 value) { return DefaultsValue(value); }
}  // namespace detail

// Preferences, edited in the settings window. The first 25 are registered at
// launch, in this order; the last two never are (their readers bring their
// own fallback).
namespace settings {
using enum DefaultsValueType;
inline const SettingKey launchAtLogin{QStringLiteral("Zembo.settings.launchAtLogin"), Bool, detail::flag(true)};
// "Dock" is the task bar here.
inline const SettingKey showInDock{QStringLiteral("Zembo.settings.showInDock"), Bool, detail::flag(false)};
inline const SettingKey menuBarDisplayMode{QStringLiteral("Zembo.settings.menuBarDisplayMode"), String,
                                           detail::text("adaptive")};
inline const SettingKey defaultOpeningView{QStringLiteral("Zembo.settings.defaultOpeningView"), String,
                                           detail::text("usage")};
inline const SettingKey appearance{QStringLiteral("Zembo.settings.appearance"), String, detail::text("system")};
inline const SettingKey treatUnknownWiredUsageAsEthernet{
    QStringLiteral("Zembo.settings.treatUnknownWiredUsageAsEthernet"), Bool, detail::flag(true)};
inline const SettingKey ignorePlaceholderNetworks{QStringLiteral("Zembo.settings.ignorePlaceholderNetworks"), Bool,
                                                  detail::flag(true)};
inline const SettingKey defaultUsagePeriod{QStringLiteral("Zembo.settings.defaultUsagePeriod"), String,
                                           detail::text("Session")};
inline const SettingKey usageUnits{QStringLiteral("Zembo.settings.usageUnits"), String, detail::text("automatic")};
inline const SettingKey startOfWeek{QStringLiteral("Zembo.settings.startOfWeek"), String, detail::text("monday")};
inline const SettingKey notificationsEnabled{QStringLiteral("Zembo.settings.notificationsEnabled"), Bool,
                                             detail::flag(true)};
inline const SettingKey notificationSoundEnabled{QStringLiteral("Zembo.settings.notificationSoundEnabled"), Bool,
                                                 detail::flag(true)};
inline const SettingKey notificationNetworkChanges{QStringLiteral("Zembo.settings.notificationNetworkChanges"), Bool,
                                                   detail::flag(true)};
inline const SettingKey notificationSummaries{QStringLiteral("Zembo.settings.notificationSummaries"), Bool,
                                              detail::flag(true)};
inline const SettingKey notificationHighUsage{QStringLiteral("Zembo.settings.notificationHighUsage"), Bool,
                                              detail::flag(true)};
inline const SettingKey notificationSpeedAlerts{QStringLiteral("Zembo.settings.notificationSpeedAlerts"), Bool,
                                                detail::flag(true)};
inline const SettingKey quietHoursEnabled{QStringLiteral("Zembo.settings.quietHoursEnabled"), Bool,
                                          detail::flag(false)};
inline const SettingKey quietHoursStartHour{QStringLiteral("Zembo.settings.quietHoursStartHour"), Integer,
                                            detail::hour(22)};
inline const SettingKey quietHoursEndHour{QStringLiteral("Zembo.settings.quietHoursEndHour"), Integer, detail::hour(7)};
inline const SettingKey notificationFrequency{QStringLiteral("Zembo.settings.notificationFrequency"), String,
                                              detail::text("normal")};
inline const SettingKey speedTestMode{QStringLiteral("Zembo.settings.speedTestMode"), String, detail::text("quick")};
inline const SettingKey showUploadInSpeedTestResults{QStringLiteral("Zembo.settings.showUploadInSpeedTestResults"),
                                                     Bool, detail::flag(true)};
inline const SettingKey shareCardStyle{QStringLiteral("Zembo.settings.shareCardStyle"), String,
                                       detail::text("automatic")};
inline const SettingKey hasCompletedNavigationTutorial{QStringLiteral("Zembo.settings.hasCompletedNavigationTutorial"),
                                                       Bool, detail::flag(false)};
inline const SettingKey shareAnonymousAnalytics{QStringLiteral("Zembo.settings.shareAnonymousAnalytics"), Bool,
                                                detail::flag(true)};
// Not registered: absent counts as on for its reader.
inline const SettingKey usageSummariesOpenActivityMonitor{
    QStringLiteral("Zembo.settings.usageSummariesOpenActivityMonitor"), Bool};
inline const SettingKey triggerMenuBarOnHover{QStringLiteral("Zembo.settings.triggerMenuBarOnHover"), Bool};
}  // namespace settings

// The notification engine's and the store's rules' bookkeeping.
namespace notifications {
using enum DefaultsValueType;
inline const SettingKey authorizationPrompted{QStringLiteral("Zembo.notifications.authorizationPrompted"), Bool};
inline const SettingKey knownNetworks{QStringLiteral("Zembo.notifications.knownNetworks"), Array};
inline const SettingKey lastGlobalPostAt{QStringLiteral("Zembo.notifications.lastGlobalPostAt"), Date};
inline const SettingKeyFamily lastPostedAt{QStringLiteral("Zembo.notifications.lastPostedAt."), Date};    // + category
inline const SettingKeyFamily lastTemplate{QStringLiteral("Zembo.notifications.lastTemplate."), String};  // + category
inline const SettingKeyFamily dailyUsageCheckpointMilestone{
    QStringLiteral("Zembo.notifications.dailyUsageCheckpointMilestone."), Integer};  // + day
inline const SettingKeyFamily highUsageDayMilestone{QStringLiteral("Zembo.notifications.highUsageDayMilestone."),
                                                    Integer};  // + day
inline const SettingKey lastMorningRecap{QStringLiteral("Zembo.notifications.lastMorningRecap"), String};
inline const SettingKey lastAfternoonRecap{QStringLiteral("Zembo.notifications.lastAfternoonRecap"), String};
inline const SettingKey lastEveningRecap{QStringLiteral("Zembo.notifications.lastEveningRecap"), String};
inline const SettingKey lastDailySummary{QStringLiteral("Zembo.notifications.lastDailySummary"), String};
inline const SettingKey lastWeeklySummary{QStringLiteral("Zembo.notifications.lastWeeklySummary"), String};
inline const SettingKey lastMonthlySummary{QStringLiteral("Zembo.notifications.lastMonthlySummary"), String};
}  // namespace notifications

// The login item: the program path it was last registered for.
namespace launchAtLogin {
inline const SettingKey registeredBundlePath{QStringLiteral("Zembo.launchAtLogin.registeredBundlePath"),
                                             DefaultsValueType::String};
}  // namespace launchAtLogin

// The Google Analytics sender's memory, and the country the provider lookup found.
namespace analytics {
using enum DefaultsValueType;
inline const SettingKey clientID{QStringLiteral("Zembo.analytics.clientID"), String};
inline const SettingKey countryRegion{QStringLiteral("Zembo.analytics.countryRegion"), String};
inline const SettingKey countryName{QStringLiteral("Zembo.analytics.countryName"), String};
inline const SettingKey hasTrackedFirstLaunch{QStringLiteral("Zembo.analytics.hasTrackedFirstLaunch"), Bool};
inline const SettingKey lastSeenBuild{QStringLiteral("Zembo.analytics.lastSeenBuild"), String};
inline const SettingKey lastDailyActiveDate{QStringLiteral("Zembo.analytics.lastDailyActiveDate"), String};
}  // namespace analytics

// The PostHog channel's memory.
namespace posthog {
using enum DefaultsValueType;
inline const SettingKey hasLaunched{QStringLiteral("Zembo.posthog.hasLaunched"), Bool};
inline const SettingKey lastProjectToken{QStringLiteral("Zembo.posthog.lastProjectToken"), String};
inline const SettingKey requiresQueuePurge{QStringLiteral("Zembo.posthog.requiresQueuePurge"), Bool};
}  // namespace posthog

// The support prompt's record: when the panel was first seen, its counted
// openings and active days, the showings and their snooze, and the flag every
// support link sets, after which the prompt never shows again.
namespace supportPrompt {
using enum DefaultsValueType;
inline const SettingKey suppressed{QStringLiteral("Zembo.supportPrompt.suppressed"), Bool};
inline const SettingKey displayCount{QStringLiteral("Zembo.supportPrompt.displayCount"), Integer};
inline const SettingKey snoozedUntil{QStringLiteral("Zembo.supportPrompt.snoozedUntil"), Date};
inline const SettingKey openCount{QStringLiteral("Zembo.supportPrompt.openCount"), Integer};
inline const SettingKey activeDays{QStringLiteral("Zembo.supportPrompt.activeDays"), IntegerArray};
inline const SettingKey firstSeen{QStringLiteral("Zembo.supportPrompt.firstSeen"), Date};
inline const SettingKey lastCountedOpen{QStringLiteral("Zembo.supportPrompt.lastCountedOpen"), Date};
}  // namespace supportPrompt

// The last finished speed test, as its JSON encoding.
namespace speedTest {
inline const SettingKey lastResult{QStringLiteral("Zembo.SpeedTest.lastResult"), DefaultsValueType::Data};
}  // namespace speedTest

// The last network that had a specific name, in the order its keys are
// written and removed.
namespace lastSpecific {
using enum DefaultsValueType;
inline const SettingKey networkName{QStringLiteral("Zembo.lastSpecificNetworkName"), String};
inline const SettingKey providerName{QStringLiteral("Zembo.lastSpecificProviderName"), String};
inline const SettingKey isPersonalHotspot{QStringLiteral("Zembo.lastSpecificIsPersonalHotspot"), Bool};
inline const SettingKey isEthernet{QStringLiteral("Zembo.lastSpecificIsEthernet"), Bool};
inline const SettingKey networkBSSID{QStringLiteral("Zembo.lastSpecificNetworkBSSID"), String};
inline const SettingKey interfaceName{QStringLiteral("Zembo.lastSpecificInterfaceName"), String};
inline const SettingKey gatewayAddress{QStringLiteral("Zembo.lastSpecificGatewayAddress"), String};
inline const SettingKey detectedAt{QStringLiteral("Zembo.lastSpecificDetectedAt"), Double};  // Unix seconds
}  // namespace lastSpecific

namespace debug {
// Prints one rate line per interface on every tick while set.
inline const SettingKey interfaceDiagnostics{QStringLiteral("Zembo.debug.interfaceDiagnostics"),
                                             DefaultsValueType::Bool};
}  // namespace debug

// The 25 preferences registered at launch, in their order.
const std::vector<const SettingKey*>& registeredSettings();
// Every preference ("Zembo.settings."), registered or not.
const std::vector<const SettingKey*>& allSettings();
// Every single key above, preferences first.
const std::vector<const SettingKey*>& allKeys();
// Every key family above.
const std::vector<const SettingKeyFamily*>& allKeyFamilies();
// Whether a key is one of the single keys above.
bool isDeclaredKey(const QString& key);
// Whether a key is made from one of the families above.
bool isKeyOfAFamily(const QString& key);

}  // namespace keys

// A string preference as read: the stored text, else the registered one, else
// (before the launch registration ran, as in tools and tests) the text the key
// registers.
QString textSetting(const UserDefaults& defaults, const SettingKey& key);
}  // namespace zembo
