/*
 * Checks that registerDefaultSettings puts the expected defaults into a UserDefaults, each with
 * its value and type, without storing any value or emitting changed. It also checks that stored
 * values shadow those defaults until they are removed. The first test compares against a table
 * whose order must match defaultSettings(). The second sets, re-registers and removes one integer
 * key and one text key.
 */
#include "app/default_settings.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace zembo {
namespace {

TEST(DefaultSettingsTest, EveryDefaultIsRegisteredWithItsType) {
    struct Case {
        const char* key;
        DefaultsValue value;
    };
    // Order matters: the second loop compares each row to defaultSettings() by index, so a new
    // default needs its row at the same position here.
    const Case cases[] = {
        {"Zembo.settings.launchAtLogin", true},
        {"Zembo.settings.showInDock", false},
        {"Zembo.settings.menuBarDisplayMode", QString("adaptive")},
        {"Zembo.settings.defaultOpeningView", QString("usage")},
        {"Zembo.settings.appearance", QString("system")},
        {"Zembo.settings.treatUnknownWiredUsageAsEthernet", true},
        {"Zembo.settings.ignorePlaceholderNetworks", true},
        {"Zembo.settings.defaultUsagePeriod", QString("Session")},
        {"Zembo.settings.usageUnits", QString("automatic")},
        {"Zembo.settings.startOfWeek", QString("monday")},
        {"Zembo.settings.notificationsEnabled", true},
        {"Zembo.settings.notificationSoundEnabled", true},
        {"Zembo.settings.notificationNetworkChanges", true},
        {"Zembo.settings.notificationSummaries", true},
        {"Zembo.settings.notificationHighUsage", true},
        {"Zembo.settings.notificationSpeedAlerts", true},
        {"Zembo.settings.quietHoursEnabled", false},
        {"Zembo.settings.quietHoursStartHour", qint64(22)},
        {"Zembo.settings.quietHoursEndHour", qint64(7)},
        {"Zembo.settings.notificationFrequency", QString("normal")},
        {"Zembo.settings.speedTestMode", QString("quick")},
        {"Zembo.settings.showUploadInSpeedTestResults", true},
        {"Zembo.settings.shareCardStyle", QString("automatic")},
        {"Zembo.settings.hasCompletedNavigationTutorial", false},
        {"Zembo.settings.shareAnonymousAnalytics", true},
    };

    UserDefaults defaults;
    // The spy is attached before registration, so any changed signal emitted while registering is
    // counted and fails the zero check below.
    QSignalSpy spy(&defaults, &UserDefaults::changed);
    registerDefaultSettings(defaults);

    for (const auto& c : cases) {
        const auto value = defaults.object(c.key);
        ASSERT_TRUE(value.has_value()) << c.key;
        // Type is checked apart from the value so a failure shows which of the two differs; the
        // hour defaults must be qint64 and the text ones QString.
        EXPECT_EQ(typeOf(*value), typeOf(c.value)) << c.key;
        EXPECT_EQ(*value, c.value) << c.key;
        // A registered default must be readable through object() yet not count as stored;
        // hasStoredValue is what separates the two layers.
        EXPECT_FALSE(defaults.hasStoredValue(c.key)) << c.key;
    }
    // The list holds exactly these keys, in this order.
    const auto& registered = defaultSettings();
    // Asserting the size first keeps the index loop below from reading past the end of cases.
    ASSERT_EQ(registered.size(), std::size(cases));
    for (std::size_t i = 0; i < registered.size(); ++i) {
        EXPECT_EQ(registered[i].first, cases[i].key);
    }
    // Registration writes nothing and announces no change.
    EXPECT_TRUE(defaults.storedKeys().isEmpty());
    EXPECT_EQ(spy.count(), 0);
    // Keys the settings window knows but that have no default stay absent.
    EXPECT_FALSE(defaults.contains("Zembo.settings.usageSummariesOpenActivityMonitor"));
    EXPECT_FALSE(defaults.contains("Zembo.settings.triggerMenuBarOnHover"));
}

// A stored value shadows the registered default, a second registration leaves it in place, and
// removing it falls back to the default.
TEST(DefaultSettingsTest, StoredValueWinsUntilItIsRemoved) {
    UserDefaults defaults;
    registerDefaultSettings(defaults);
    EXPECT_EQ(defaults.integerValue("Zembo.settings.quietHoursStartHour"), 22);
    EXPECT_EQ(defaults.stringValue("Zembo.settings.startOfWeek"), "monday");
    // read<T> also reports where the value came from; before any set it must come from the
    // registered layer.
    EXPECT_EQ(defaults.read<QString>("Zembo.settings.startOfWeek").source, DefaultsSource::Registered);

    defaults.setInteger("Zembo.settings.quietHoursStartHour", 21);
    defaults.setString("Zembo.settings.startOfWeek", "sunday");
    EXPECT_EQ(defaults.integerValue("Zembo.settings.quietHoursStartHour"), 21);
    EXPECT_EQ(defaults.stringValue("Zembo.settings.startOfWeek"), "sunday");

    // Registering again, as a second launch would, keeps the user's values.
    registerDefaultSettings(defaults);
    EXPECT_EQ(defaults.integerValue("Zembo.settings.quietHoursStartHour"), 21);

    defaults.remove("Zembo.settings.quietHoursStartHour");
    // The key is removed by name and then again by prefix; the prefix removal also clears
    // startOfWeek, which was never removed by name, and both fall back to their defaults.
    defaults.removeKeysWithPrefix("Zembo.settings.");
    EXPECT_EQ(defaults.integerValue("Zembo.settings.quietHoursStartHour"), 22);
    EXPECT_EQ(defaults.stringValue("Zembo.settings.startOfWeek"), "monday");
}

}  // namespace
}  // namespace zembo
