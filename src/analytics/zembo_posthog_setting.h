/*
 * Maps each setting reported by the setting_changed event to its name and back. A setting's
 * position in the enum is its index in the name table, so the two lists must keep the same order.
 * rawValueView reads a name straight from that index. zemboPostHogSettingFromRawValue turns a
 * matching index back into the setting.
 */
#pragma once

#include <QString>
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace zembo {

// The settings whose changes are reported by "setting_changed". The raw value
// is the setting's name, the last part of its "Zembo.settings." key, and the
// only text that event's "setting" property may carry.
enum class ZemboPostHogSetting {
    launchAtLogin,
    showInDock,
    menuBarDisplayMode,
    defaultOpeningView,
    appearance,
    triggerMenuBarOnHover,
    usageSummariesOpenActivityMonitor,
    treatUnknownWiredUsageAsEthernet,
    ignorePlaceholderNetworks,
    defaultUsagePeriod,
    usageUnits,
    startOfWeek,
    notificationsEnabled,
    notificationSoundEnabled,
    notificationNetworkChanges,
    notificationSummaries,
    notificationHighUsage,
    notificationSpeedAlerts,
    quietHoursEnabled,
    quietHoursStartHour,
    quietHoursEndHour,
    notificationFrequency,
    speedTestMode,
    showUploadInSpeedTestResults,
    shareCardStyle,
    shareAnonymousAnalytics,
};

namespace detail {
// Entry i is the name of the enumerator whose value is i. Adding, removing or moving a setting
// means changing both lists in step, and the array size of 26 must equal the number of
// enumerators.
inline constexpr std::array<std::string_view, 26> kPostHogSettingNames = {
    "launchAtLogin",
    "showInDock",
    "menuBarDisplayMode",
    "defaultOpeningView",
    "appearance",
    "triggerMenuBarOnHover",
    "usageSummariesOpenActivityMonitor",
    "treatUnknownWiredUsageAsEthernet",
    "ignorePlaceholderNetworks",
    "defaultUsagePeriod",
    "usageUnits",
    "startOfWeek",
    "notificationsEnabled",
    "notificationSoundEnabled",
    "notificationNetworkChanges",
    "notificationSummaries",
    "notificationHighUsage",
    "notificationSpeedAlerts",
    "quietHoursEnabled",
    "quietHoursStartHour",
    "quietHoursEndHour",
    "notificationFrequency",
    "speedTestMode",
    "showUploadInSpeedTestResults",
    "shareCardStyle",
    "shareAnonymousAnalytics",
};
}  // namespace detail

inline std::string_view rawValueView(ZemboPostHogSetting setting) {
    return detail::kPostHogSettingNames[static_cast<std::size_t>(setting)];
}
inline QString rawValue(ZemboPostHogSetting setting) {
    const std::string_view name = rawValueView(setting);
    // Every name is plain ASCII, so Latin-1 decoding gives the same text. The length is passed
    // explicitly, so no terminator is needed.
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// The setting named exactly by the text; nothing for any other text.
inline std::optional<ZemboPostHogSetting> zemboPostHogSettingFromRawValue(std::string_view name) {
    for (std::size_t i = 0; i < detail::kPostHogSettingNames.size(); ++i) {
        if (detail::kPostHogSettingNames[i] == name) {
            // Example: "appearance" matches at index 4 and yields ZemboPostHogSetting::appearance.
            // Matching is exact and case-sensitive, so "Appearance" gives nothing.
            return static_cast<ZemboPostHogSetting>(i);
        }
    }
    return std::nullopt;
}

inline constexpr std::size_t kZemboPostHogSettingCount = detail::kPostHogSettingNames.size();

}  // namespace zembo
