#pragma once

#include "ui/settings/settings_page.h"
#include "ui/settings/settings_texts.h"

#include <QString>
#include <functional>
#include <vector>

namespace zembo {

class LoginItemService;
class SpeedTestSession;
class TelemetryStoreInterface;
class UserDefaults;
class ZemboSettingsPermissionModel;
enum class SettingsAlertKind;

// What the window's buttons ask of its model, the pages' and the alerts'.
// The model fills them in once, so a page built from a const model still
// hands out buttons that act on it.
struct SettingsActions {
    std::function<void()> requestLocationPermission;
    std::function<void()> requestNotificationPermission;
    std::function<void(const QString& address)> openURLString;
    std::function<void()> confirmResetNaming;
    std::function<void()> confirmResetUsage;
    std::function<void()> confirmClearStoredData;
    std::function<void()> exportUsageCSV;
    std::function<void()> clearLastSpeedTestResult;
    std::function<void()> openDataFolder;
    std::function<void()> copyDiagnostics;
    std::function<void()> clearAllStoredData;
    std::function<void(SettingsAlertKind kind)> dismissAlert;
};

// What the page builders read: the stored settings and the tracked
// bindings over them, the facts the pages show, and the buttons' actions.
struct SettingsPageContext {
    UserDefaults& defaults;
    TrackedSetterContext tracked;
    TelemetryStoreInterface& store;
    const SpeedTestSession& speedTestSession;
    const ZemboSettingsPermissionModel& permissions;
    // The login item's status; none reads as an unknown status.
    const LoginItemService* loginItems;
    const SettingsAppIdentity& identity;
    // "Copied" shows on the diagnostics button.
    bool diagnosticsCopied;
    const SettingsActions& actions;

    // The tracked binding of a catalogue setting, and the default usage
    // period's own binding.
    SettingBinding<bool> boolSetting(const SettingKey& key) const;
    SettingBinding<qint64> integerSetting(const SettingKey& key) const;
    SettingBinding<QString> stringSetting(const SettingKey& key) const;
    SettingBinding<QString> defaultUsagePeriodSetting() const;
};

// The section's page: its group title and its items.
SettingsPage settingsPage(ZemboSettingsSection section, const SettingsPageContext& context);

// Each section's items, dividers between them.
std::vector<SettingsPageItem> generalSection(const SettingsPageContext& context);
std::vector<SettingsPageItem> networkTrackingSection(const SettingsPageContext& context);
std::vector<SettingsPageItem> usageSection(const SettingsPageContext& context);
std::vector<SettingsPageItem> notificationsSection(const SettingsPageContext& context);
std::vector<SettingsPageItem> speedTestSection(const SettingsPageContext& context);
std::vector<SettingsPageItem> privacySection(const SettingsPageContext& context);
std::vector<SettingsPageItem> aboutSection(const SettingsPageContext& context);

// The option lists of the pop-ups, in menu order.
std::vector<ZemboSettingsPopupOption> trayDisplayOptions();
std::vector<ZemboSettingsPopupOption> defaultOpeningViewOptions();
std::vector<ZemboSettingsPopupOption> appearanceOptions();
std::vector<ZemboSettingsPopupOption> defaultUsagePeriodOptions();
std::vector<ZemboSettingsPopupOption> usageUnitsOptions();
std::vector<ZemboSettingsPopupOption> startOfWeekOptions();
std::vector<ZemboSettingsPopupOption> notificationFrequencyOptions();
std::vector<ZemboSettingsPopupOption> speedTestModeOptions();
std::vector<ZemboSettingsPopupOption> shareCardStyleOptions();

}  // namespace zembo
