/*
 * Builds setting bindings as pairs of closures. The stored bindings read through the catalogue's
 * window reading and write to user defaults; they capture the defaults and key by reference, so
 * both must outlive the binding. The tracked and usage-period bindings wrap a stored binding: they
 * keep its getter and add analytics reporting around its setter.
 */
#include "ui/settings/settings_binding.h"

#include "analytics/product_analytics.h"
#include "store/telemetry_store_interface.h"
#include "telemetry/model/periods.h"
#include "ui/settings/settings_catalogue.h"

namespace zembo {

namespace {

const QString kSettingProperty = QStringLiteral("setting");

template <typename T>
SettingBinding<T> tracked(SettingBinding<T> stored, ZemboPostHogSetting setting, TrackedSetterContext context) {
    SettingBinding<T> binding;
    binding.get = stored.get;
    // The stored binding is captured by value, so the setter keeps its own copy of both closures.
    binding.set = [stored, setting, context](const T& value) {
        // Comparing before writing makes a repeated choice a no-op: nothing is stored and nothing
        // is reported.
        if (stored.get() == value) {
            return;
        }
        stored.set(value);
        if (setting == ZemboPostHogSetting::shareAnonymousAnalytics) {
            // The refresh comes after the write, so analytics sees the new value. A bool switched
            // off then returns before any capture.
            if (context.refreshProductAnalytics) {
                context.refreshProductAnalytics();
            }
            // if constexpr keeps the on/off test out of the other instantiations, so a non-bool
            // analytics setting that changes is reported.
            if constexpr (std::is_same_v<T, bool>) {
                if (!value) {
                    return;
                }
            }
        }
        context.analytics.capture(ZemboPostHogEvent::settingChanged, {{kSettingProperty, rawValue(setting)}});
        if constexpr (std::is_same_v<T, bool>) {
            // Switching launch at login off reports only setting_changed.
            if (setting == ZemboPostHogSetting::launchAtLogin && value) {
                context.analytics.capture(ZemboPostHogEvent::launchAtLoginEnabled);
            }
        }
    };
    return binding;
}

}  // namespace

SettingBinding<bool> storedBoolSetting(UserDefaults& defaults, const SettingKey& key) {
    return {[&defaults, &key] { return settingBool(defaults, key); },
            [&defaults, &key](const bool& value) { defaults.setBool(key, value); }};
}

SettingBinding<qint64> storedIntegerSetting(UserDefaults& defaults, const SettingKey& key) {
    return {[&defaults, &key] { return settingInteger(defaults, key); },
            [&defaults, &key](const qint64& value) { defaults.setInteger(key, value); }};
}

SettingBinding<QString> storedStringSetting(UserDefaults& defaults, const SettingKey& key) {
    return {[&defaults, &key] { return settingString(defaults, key); },
            [&defaults, &key](const QString& value) { defaults.setString(key, value); }};
}

SettingBinding<bool> trackedBinding(SettingBinding<bool> stored, ZemboPostHogSetting setting,
                                    TrackedSetterContext context) {
    return tracked(std::move(stored), setting, std::move(context));
}

SettingBinding<qint64> trackedBinding(SettingBinding<qint64> stored, ZemboPostHogSetting setting,
                                      TrackedSetterContext context) {
    return tracked(std::move(stored), setting, std::move(context));
}

SettingBinding<QString> trackedBinding(SettingBinding<QString> stored, ZemboPostHogSetting setting,
                                       TrackedSetterContext context) {
    return tracked(std::move(stored), setting, std::move(context));
}

SettingBinding<QString> defaultUsagePeriodBinding(SettingBinding<QString> stored, ProductAnalytics& analytics,
                                                  TelemetryStoreInterface& store) {
    SettingBinding<QString> binding;
    binding.get = stored.get;
    binding.set = [stored, &analytics, &store](const QString& value) {
        // Read before the write, so the change test compares against the old value.
        const QString previous = stored.get();
        stored.set(value);
        if (previous != value) {
            analytics.capture(ZemboPostHogEvent::settingChanged,
                              {{kSettingProperty, rawValue(ZemboPostHogSetting::defaultUsagePeriod)}});
        }
        // Runs on every write, changed or not. A text that names no period is stored but leaves
        // the selected period unchanged.
        if (const std::optional<UsagePeriod> period = usagePeriodFromRawValue(value)) {
            store.setSelectedPeriod(*period);
        }
    };
    return binding;
}

}  // namespace zembo
