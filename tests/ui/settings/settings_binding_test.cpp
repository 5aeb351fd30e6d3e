/*
 * Tests the tracked setting bindings, which write a value to UserDefaults and report a setting
 * change only when the value differs from what is currently read. The fixture registers the app
 * defaults, wraps a stored binding with trackedBinding and records two things: each refresh
 * callback as a log line, and each analytics capture. events() merges both into one list that the
 * tests compare. The default usage period binding is tested separately, since it writes on every
 * choice and also selects a period in the telemetry store.
 */
#include "ui/settings/settings_binding.h"

#include "app/default_settings.h"
#include "fake_telemetry_store.h"
#include "platform/settings_keys.h"
#include "platform/user_defaults.h"
#include "qt_printers.h"
#include "recording_product_analytics.h"
#include "ui/settings/settings_catalogue.h"

#include <QSignalSpy>
#include <gmock/gmock.h>

namespace zembo {
namespace {

namespace ks = keys::settings;
using ::testing::ElementsAre;
using enum ZemboPostHogEvent;

class TrackedSetterTest : public ::testing::Test {
protected:
    // Defaults are registered before any binding reads, so an absent key reads its registered
    // value, such as hour 22 below.
    TrackedSetterTest() { registerDefaultSettings(defaults); }

    template <typename Binding>
    auto tracked(Binding stored, const SettingKey& key) {
        // Dereferences trackedName(), so each key passed here must have a catalogue entry that
        // carries a tracked name.
        return trackedBinding(std::move(stored), *catalogueEntry(key).trackedName(),
                              TrackedSetterContext{analytics, [this] { log << "refresh"; }});
    }

    // The events in order, with the "setting" property where there is one.
    QStringList events() {
        // Log lines come first and captures after, so in a list such as "refresh",
        // "setting_changed ..." the order comes from this concatenation, not from when each call
        // happened.
        QStringList out = log;
        for (const auto& capture : analytics.captures) {
            QString text = capture.event == settingChanged ? "setting_changed" : "other";
            if (capture.event == launchAtLoginEnabled) text = "launch_at_login_enabled";
            // Each property is appended as key=value, giving for example "setting_changed
            // setting=launchAtLogin".
            for (const auto& [key, value] : capture.properties) text += " " + key + "=" + value;
            out << text;
        }
        return out;
    }

    UserDefaults defaults;
    testing::RecordingProductAnalytics analytics;
    QStringList log;
};

TEST_F(TrackedSetterTest, EventSequencesOfBooleanSettings) {
    struct Case {
        const char* what;
        const SettingKey& key;
        bool value;
        QStringList expected;
        bool stored;  // whether the value was written
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"launch at login off", ks::launchAtLogin, false, {"setting_changed setting=launchAtLogin"}, true},
        {"launch at login on again",
         ks::launchAtLogin,
         true,
         {"setting_changed setting=launchAtLogin", "launch_at_login_enabled"},
         true},
        {"the same value", ks::launchAtLogin, true, {}, false},
        {"dock on", ks::showInDock, true, {"setting_changed setting=showInDock"}, true},
        // Switching analytics off refreshes it and reports nothing.
        {"analytics off", ks::shareAnonymousAnalytics, false, {"refresh"}, true},
        // Switching it on refreshes first, then reports.
        {"analytics on", ks::shareAnonymousAnalytics, true,
         {"refresh", "setting_changed setting=shareAnonymousAnalytics"}, true},
        // Unregistered: absent reads false, so false changes nothing.
        {"hover, never stored, to off", ks::triggerMenuBarOnHover, false, {}, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The log, the captures and the spy are reset for each case, but defaults are not. "the
        // same value" therefore relies on the previous case having stored true.
        SCOPED_TRACE(c.what);
        log.clear();
        analytics.clear();
        QSignalSpy writes(&defaults, &UserDefaults::changed);
        auto binding = tracked(storedBoolSetting(defaults, c.key), c.key);
        binding.set(c.value);
        EXPECT_EQ(events(), c.expected);
        // One changed signal means exactly one write; an unchanged value must leave the store
        // untouched.
        EXPECT_EQ(writes.count(), c.stored ? 1 : 0);
        EXPECT_EQ(binding.get(), c.value);
    }
}

TEST_F(TrackedSetterTest, IntegersAndTextsCompareByValueAndExactText) {
    auto hour = tracked(storedIntegerSetting(defaults, ks::quietHoursStartHour), ks::quietHoursStartHour);
    // 22 equals the registered default, so nothing is written and nothing is captured.
    hour.set(22);  // the registered default
    EXPECT_TRUE(analytics.captures.empty());
    EXPECT_FALSE(defaults.hasStoredValue(ks::quietHoursStartHour));
    hour.set(23);
    EXPECT_EQ(defaults.integerValue(ks::quietHoursStartHour), 23);

    auto units = tracked(storedStringSetting(defaults, ks::usageUnits), ks::usageUnits);
    // This text differs from what is read, so it yields the only capture so far.
    units.set("automatic");
    EXPECT_EQ(analytics.captures.size(), 1u);
    // A different case is a different text: written and reported.
    units.set("Automatic");
    EXPECT_EQ(defaults.stringValue(ks::usageUnits), "Automatic");
    EXPECT_THAT(events(),
                ElementsAre("setting_changed setting=quietHoursStartHour", "setting_changed setting=usageUnits"));
}

TEST_F(TrackedSetterTest, AWrongTypeStoredCountsAsTheDefaultWhenComparing) {
    // A string is stored under a boolean key.
    defaults.setString(ks::notificationsEnabled, "yes");
    auto binding = tracked(storedBoolSetting(defaults, ks::notificationsEnabled), ks::notificationsEnabled);
    // The wrongly typed value compares as the default true, so nothing is reported and "yes" stays
    // stored.
    binding.set(true);  // equals the default the window shows
    EXPECT_TRUE(analytics.captures.empty());
    EXPECT_EQ(defaults.stringValue(ks::notificationsEnabled), "yes");
    // False differs from that default, so it replaces the string with a real boolean and is
    // reported once.
    binding.set(false);
    EXPECT_EQ(defaults.boolValue(ks::notificationsEnabled), false);
    EXPECT_EQ(analytics.captures.size(), 1u);
}

TEST_F(TrackedSetterTest, DefaultUsagePeriodWritesEveryChoiceAndSelectsItsPeriod) {
    testing::FakeTelemetryStore store;
    store.setSelectedPeriod(UsagePeriod::today);  // the user moved the panel elsewhere
    // Selections made during setup are cleared, so only those made by the binding are counted.
    store.selectedPeriods.clear();
    auto binding = defaultUsagePeriodBinding(storedStringSetting(defaults, ks::defaultUsagePeriod), analytics, store);
    QSignalSpy writes(&defaults, &UserDefaults::changed);

    // The current default again: written, not reported, and re-selected.
    binding.set("Session");
    EXPECT_EQ(writes.count(), 1);
    EXPECT_TRUE(analytics.captures.empty());
    EXPECT_THAT(store.selectedPeriods, ElementsAre(UsagePeriod::session));

    binding.set("This Week");
    EXPECT_THAT(events(), ElementsAre("setting_changed setting=defaultUsagePeriod"));
    EXPECT_THAT(store.selectedPeriods, ElementsAre(UsagePeriod::session, UsagePeriod::thisWeek));

    // A text that names no period is stored and reported, but selects nothing.
    binding.set("Fortnight");
    // The unknown text is still written, and the capture count rises to 2, but no third period is
    // selected.
    EXPECT_EQ(defaults.stringValue(ks::defaultUsagePeriod), "Fortnight");
    EXPECT_EQ(analytics.captures.size(), 2u);
    EXPECT_EQ(store.selectedPeriods.size(), 2u);
}

}  // namespace
}  // namespace zembo
