/*
 * Pins the settings catalogue against a hand-written table, entry by entry and in order. For each
 * entry it checks the short name, the full key, the window default and its type, whether launch
 * registration writes it, its page section, its control kind and its tracked-setting index.
 * Further tests check four more things: the launch registration agrees value for value with the
 * catalogue; typed reads fall back from stored to registered to the window's own default; the
 * raw-value parsers accept exact identifiers only; and the sidebar texts follow section order.
 */
#include "ui/settings/settings_catalogue.h"

#include "app/default_settings.h"
#include "notifications/notification_style.h"
#include "platform/settings_values.h"
#include "platform/user_defaults.h"
#include "qt_printers.h"

#include <gmock/gmock.h>

namespace zembo {
namespace {

using enum ZemboSettingsSection;
using enum SettingControlKind;

// One expected catalogue row. Rows must keep the catalogue's order, because the first test
// compares by index and derives each tracked index by counting the shown rows before it.
struct Expected {
    const char* name;
    // Value the window falls back to. Its variant type must equal the key's declared type, which
    // is why the table wraps numbers as qint64 and texts as QString.
    DefaultsValue windowDefault;
    // False only for the two hover and activity-monitor rows. The 27 rows therefore give the 25
    // registered keys counted in the second test.
    bool registered;
    // Empty only together with the notShown control, for a key that no page displays.
    std::optional<ZemboSettingsSection> section;
    SettingControlKind control;
};

// The program's preferences as the settings window knows them, in the
// order of its stored settings.
const std::vector<Expected> kCatalogue = {
    {"launchAtLogin", true, true, general, toggle},
    {"showInDock", false, true, general, toggle},
    {"menuBarDisplayMode", QString("adaptive"), true, general, popup},
    {"defaultOpeningView", QString("usage"), true, general, popup},
    {"appearance", QString("system"), true, general, popup},
    {"triggerMenuBarOnHover", false, false, general, toggle},
    {"usageSummariesOpenActivityMonitor", true, false, general, toggle},
    {"treatUnknownWiredUsageAsEthernet", true, true, networkTracking, toggle},
    {"ignorePlaceholderNetworks", true, true, networkTracking, toggle},
    {"defaultUsagePeriod", QString("Session"), true, usage, popup},
    {"usageUnits", QString("automatic"), true, usage, popup},
    {"startOfWeek", QString("monday"), true, usage, popup},
    {"notificationsEnabled", true, true, notifications, toggle},
    {"notificationSoundEnabled", true, true, notifications, toggle},
    {"notificationNetworkChanges", true, true, notifications, toggle},
    {"notificationSummaries", true, true, notifications, toggle},
    {"notificationHighUsage", true, true, notifications, toggle},
    {"notificationSpeedAlerts", true, true, notifications, toggle},
    {"quietHoursEnabled", false, true, notifications, toggle},
    {"quietHoursStartHour", qint64(22), true, notifications, hourPopup},
    {"quietHoursEndHour", qint64(7), true, notifications, hourPopup},
    {"notificationFrequency", QString("normal"), true, notifications, popup},
    {"speedTestMode", QString("quick"), true, speedTest, popup},
    {"showUploadInSpeedTestResults", true, true, speedTest, toggle},
    {"shareCardStyle", QString("automatic"), true, speedTest, popup},
    {"shareAnonymousAnalytics", true, true, privacy, toggle},
    {"hasCompletedNavigationTutorial", false, true, std::nullopt, notShown},
};

// Walks the catalogue and the table in lockstep. The counter `tracked` only advances on shown
// rows.
TEST(SettingsCatalogueTest, TwentySevenKeysWithTheirDefaultsSectionsAndTrackedNames) {
    const std::vector<SettingsCatalogueEntry>& catalogue = settingsCatalogue();
    // ASSERT rather than EXPECT, so the loop never indexes past the shorter of the two lists.
    ASSERT_EQ(catalogue.size(), kCatalogue.size());
    std::size_t tracked = 0;
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        const SettingsCatalogueEntry& entry = catalogue[i];
        const Expected& expected = kCatalogue[i];
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(entry.name(), QString::fromLatin1(expected.name));
        // The full key is the fixed prefix plus the short name, e.g.
        // "Zembo.settings.launchAtLogin".
        EXPECT_EQ(entry.key->name, QStringLiteral("Zembo.settings.") + QString::fromLatin1(expected.name));
        EXPECT_EQ(entry.windowDefault(), expected.windowDefault);
        // Ties the window default to the stored type, so a typed read of the key can ever match
        // it.
        EXPECT_EQ(typeOf(entry.windowDefault()), entry.key->type);
        EXPECT_EQ(entry.isRegisteredAtLaunch(), expected.registered);
        EXPECT_EQ(entry.section, expected.section);
        EXPECT_EQ(entry.control, expected.control);
        // The tracked names are the window's settings in the same order.
        if (expected.control == notShown) {
            // Hidden entries such as hasCompletedNavigationTutorial carry no tracked name and do
            // not consume an index.
            EXPECT_EQ(entry.trackedName(), std::nullopt);
        } else {
            // Post-increment: launchAtLogin gets index 0, showInDock 1, and so on through
            // shareAnonymousAnalytics at 25.
            EXPECT_EQ(entry.trackedName(), static_cast<ZemboPostHogSetting>(tracked++));
        }
    }
    // 26 of the 27 rows are shown, so the tracked-setting count must be exactly 26.
    EXPECT_EQ(tracked, kZemboPostHogSettingCount);
}

// The reverse direction of the first test: every key the launch registration writes must exist in
// the catalogue under its full name, with an equal default.
TEST(SettingsCatalogueTest, TheLaunchRegistrationAgreesWithTheWindowValueForValue) {
    // Every registered key is in the catalogue with the same value.
    std::size_t registered = 0;
    for (const auto& [key, value] : defaultSettings()) {
        SCOPED_TRACE(qPrintable(key));
        // A linear search by full key name, once per registered key.
        const auto entry = std::find_if(settingsCatalogue().begin(), settingsCatalogue().end(),
                                        [&](const SettingsCatalogueEntry& e) { return e.key->name == key; });
        // Stops before the end iterator could be dereferenced below.
        ASSERT_NE(entry, settingsCatalogue().end());
        EXPECT_EQ(entry->windowDefault(), value);
        ++registered;
    }
    // 27 catalogue entries less the two rows marked unregistered.
    EXPECT_EQ(registered, 25u);
}

// How the window reads each kind of value: stored of the right type wins;
// a wrong type counts as missing; then the registration; then its own default.
TEST(SettingsCatalogueTest, ReadsStoredRegisteredAndWindowDefaultsAndIgnoresWrongTypes) {
    namespace ks = keys::settings;
    // One read scenario: a fresh defaults store, optional launch registration, some writes, then
    // the expected typed reads of five keys.
    struct Case {
        const char* what;
        bool registerDefaults;
        std::function<void(UserDefaults&)> store;
        // Expected reads of the three boolean keys, in the order they are checked below.
        bool hover, summaries, dock;
        qint64 start;
        QString units;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"nothing at all", false, [](UserDefaults&) {}, false, true, false, 22, "automatic"},
        {"registered only", true, [](UserDefaults&) {}, false, true, false, 22, "automatic"},
        {"stored values",
         true,
         [](UserDefaults& d) {
             // Writes of the key's own type win over both fallbacks: hover becomes true although
             // neither default sets it.
             d.setBool(ks::triggerMenuBarOnHover, true);
             d.setBool(ks::usageSummariesOpenActivityMonitor, false);
             d.setBool(ks::showInDock, true);
             // The value 5 replaces the registered 22.
             d.setInteger(ks::quietHoursStartHour, 5);
             // Any stored string of the right type is returned as is; "MB" is not checked against
             // the popup's identifiers.
             d.setString(ks::usageUnits, "MB");
         },
         true, false, true, 5, "MB"},
        {"wrong types",
         true,
         [](UserDefaults& d) {
             // A string in a bool key is treated as missing. triggerMenuBarOnHover is not
             // registered, so the read ends at the window default false.
             d.setString(ks::triggerMenuBarOnHover, "yes");
             // Integer 0 is not coerced to false. The summaries read falls back to the window
             // default true.
             d.setInteger(ks::usageSummariesOpenActivityMonitor, 0);
             d.setString(ks::showInDock, "true");
             // A double in an integer key is ignored, leaving the registered 22.
             d.setDouble(ks::quietHoursStartHour, 5.0);
             // A bool in the string key falls back to "automatic".
             d.setBool(ks::usageUnits, true);
         },
         false, true, false, 22, "automatic"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new store per case, so writes from one case cannot leak into the next.
        UserDefaults defaults;
        // The "nothing at all" case expects the same values as "registered only", because the
        // registered defaults equal the window defaults for these keys.
        if (c.registerDefaults) registerDefaultSettings(defaults);
        c.store(defaults);
        EXPECT_EQ(settingBool(defaults, ks::triggerMenuBarOnHover), c.hover);
        EXPECT_EQ(settingBool(defaults, ks::usageSummariesOpenActivityMonitor), c.summaries);
        EXPECT_EQ(settingBool(defaults, ks::showInDock), c.dock);
        EXPECT_EQ(settingInteger(defaults, ks::quietHoursStartHour), c.start);
        EXPECT_EQ(settingString(defaults, ks::usageUnits), c.units);
    }
}

// Each parser maps only its exact raw identifiers and returns nullopt for anything else.
TEST(SettingsCatalogueTest, ParsersTakeExactIdentifiersOnly) {
    EXPECT_EQ(trayDisplayModeFromRawValue("usage"), TrayDisplayMode::usage);
    EXPECT_EQ(trayDisplayModeFromRawValue("speed"), TrayDisplayMode::speed);
    EXPECT_EQ(trayDisplayModeFromRawValue("adaptive"), TrayDisplayMode::adaptive);
    EXPECT_EQ(appearancePreferenceFromRawValue("system"), AppearancePreference::system);
    EXPECT_EQ(appearancePreferenceFromRawValue("light"), AppearancePreference::light);
    EXPECT_EQ(appearancePreferenceFromRawValue("dark"), AppearancePreference::dark);
    EXPECT_EQ(usageUnitPreferenceFromRawValue("automatic"), UsageUnitPreference::automatic);
    EXPECT_EQ(usageUnitPreferenceFromRawValue("megabytes"), UsageUnitPreference::megabytes);
    EXPECT_EQ(usageUnitPreferenceFromRawValue("gigabytes"), UsageUnitPreference::gigabytes);
    EXPECT_EQ(notificationStyleFromRawValue("tobrin"), NotificationStyle::tobrin);
    EXPECT_EQ(notificationStyleFromRawValue("spicy"), NotificationStyle::spicy);
    // Round trip over every section, so rawValue and the parser must stay inverse to each other.
    for (const ZemboSettingsSection section : kAllSettingsSections) {
        EXPECT_EQ(settingsSectionFromRawValue(rawValue(section)), section);
    }
    // Multi-word identifiers are camelCase, which is why the snake_case and all-lowercase
    // spellings below fail.
    EXPECT_EQ(settingsSectionFromRawValue("networkTracking"), networkTracking);
    EXPECT_EQ(settingsSectionFromRawValue("speedTest"), speedTest);

    // Near misses are none: case, blanks, titles and empty text.
    for (const char* text : {"Usage", " speed", "Adaptive", "", "Breakdown-aware"}) {
        // Display titles such as "Breakdown-aware" are labels, not identifiers, so they are
        // rejected like wrong case and padded text.
        EXPECT_EQ(trayDisplayModeFromRawValue(text), std::nullopt) << text;
    }
    for (const char* text : {"Dark", "light ", "auto"}) {
        EXPECT_EQ(appearancePreferenceFromRawValue(text), std::nullopt) << text;
    }
    for (const char* text : {"MB", "GB", "Automatic"}) {
        // The short labels shown in the Units popup do not parse; only "megabytes" and "gigabytes"
        // do.
        EXPECT_EQ(usageUnitPreferenceFromRawValue(text), std::nullopt) << text;
    }
    for (const char* text : {"Normal", "loud", ""}) {
        // Capitalised "Normal" fails, although "normal" is a frequency option id.
        EXPECT_EQ(notificationStyleFromRawValue(text), std::nullopt) << text;
    }
    for (const char* text : {"General", "network_tracking", "About Zembo", "speedtest"}) {
        // The About page's group title is not a section identifier either.
        EXPECT_EQ(settingsSectionFromRawValue(text), std::nullopt) << text;
    }
}

TEST(SettingsCatalogueTest, SectionsInSidebarOrderWithTheirTitlesAndSymbols) {
    // Three lists are filled in the same pass, so each position refers to the same section.
    QStringList titles, symbols, groups;
    for (const ZemboSettingsSection section : kAllSettingsSections) {
        titles << sidebarTitle(section);
        symbols << sidebarSymbol(section);
        groups << groupTitle(section);
    }
    EXPECT_EQ(titles,
              (QStringList{"General", "Network Tracking", "Usage", "Notifications", "Speed Test", "Privacy", "About"}));
    EXPECT_EQ(symbols,
              (QStringList{"gearshape", "network", "chart.bar", "bell", "powermeter", "hand.raised", "info.circle"}));
    // Only the About page is titled differently from its entry.
    EXPECT_EQ(groups, (QStringList{"General", "Network Tracking", "Usage", "Notifications", "Speed Test", "Privacy",
                                   "About Zembo"}));
}

}  // namespace
}  // namespace zembo
