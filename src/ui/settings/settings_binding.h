#pragma once

#include "analytics/zembo_posthog_setting.h"

#include <QString>
#include <functional>

namespace zembo {

class ProductAnalytics;
class TelemetryStoreInterface;
class UserDefaults;
struct SettingKey;

// A value a control shows and sets, without owning it: reading asks, and
// writing hands the new value on. Controls write through it on every
// choice; whether an equal value counts is the binding's decision.
template <typename T>
struct SettingBinding {
    std::function<T()> get;
    std::function<void(const T&)> set;
};

// The window's own binding of a stored setting: reads it as the window
// does (settingBool and its siblings) and writes it unconditionally.
SettingBinding<bool> storedBoolSetting(UserDefaults& defaults, const SettingKey& key);
SettingBinding<qint64> storedIntegerSetting(UserDefaults& defaults, const SettingKey& key);
SettingBinding<QString> storedStringSetting(UserDefaults& defaults, const SettingKey& key);

// What the tracked setter reports to.
struct TrackedSetterContext {
    ProductAnalytics& analytics;
    // Makes product analytics re-read the opt-out setting at once.
    std::function<void()> refreshProductAnalytics;
};

// A binding whose writes go through the tracked setter: an equal value
// (bools and integers by value, texts by exact text) writes and reports
// nothing; a changed one is written, and "setting_changed" carries the
// setting's name, never its value. Switching analytics off refreshes
// product analytics and is not reported; switching it on refreshes first
// and then reports. Turning launch at login on also reports
// "launch_at_login_enabled", after "setting_changed".
SettingBinding<bool> trackedBinding(SettingBinding<bool> stored, ZemboPostHogSetting setting,
                                    TrackedSetterContext context);
SettingBinding<qint64> trackedBinding(SettingBinding<qint64> stored, ZemboPostHogSetting setting,
                                      TrackedSetterContext context);
SettingBinding<QString> trackedBinding(SettingBinding<QString> stored, ZemboPostHogSetting setting,
                                       TrackedSetterContext context);

// The default-usage-period popup's binding: every choice is written, a
// changed one is reported, and a choice that names a usage period selects
// that period in the store's published telemetry, also when it did not
// change, so picking the current default again brings the panel back to it.
SettingBinding<QString> defaultUsagePeriodBinding(SettingBinding<QString> stored, ProductAnalytics& analytics,
                                                  TelemetryStoreInterface& store);

}  // namespace zembo
