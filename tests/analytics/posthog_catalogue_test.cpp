/*
 * Checks the analytics catalogue and the property allowlist. Every event and setting must have one
 * distinct wire name that looks back up to exactly that value, and the names must stay in a fixed
 * order. The catalogue tests walk kAllZemboPostHogEvents, and the settings by index from zero
 * below kZemboPostHogSettingCount. Each name from rawValue or rawValueView is compared with what
 * the matching FromRawValue lookup returns. The allowlist tests build inputs with the props helper
 * and check, key by key, what sanitizedProperties keeps for a given event.
 */
#include "analytics/zembo_posthog_event.h"
#include "analytics/zembo_posthog_properties.h"
#include "analytics/zembo_posthog_setting.h"

#include <gmock/gmock.h>
#include <set>
#include <string_view>
#include <vector>

namespace zembo {
namespace {

using nlohmann::json;

// Two faults fail here: a wire name shared by two events, and a name whose reverse lookup gives a
// different event.
TEST(PostHogCatalogue, EveryEventRoundTripsThroughItsUniqueWireName) {
    std::set<QString> names;
    for (const auto event : kAllZemboPostHogEvents) {
        const QString name = rawValue(event);
        // insert(...).second is false when an earlier event already took the name, and the
        // streamed name shows which one repeated.
        EXPECT_TRUE(names.insert(name).second) << name.toStdString();
        EXPECT_EQ(zemboPostHogEventFromRawValue(name), event) << name.toStdString();
        // Wire names are snake_case.
        EXPECT_EQ(name, name.toLower());
    }
}

// The names as the collector's dashboards know them, in catalogue order: a
// renamed event would silently start a new series there.
TEST(PostHogCatalogue, WireNamesInOrder) {
    // clang-format off
    const std::vector<std::string_view> events = {
        "app_first_launch", "app_launched", "launch_at_login_enabled", "login_item_added_successfully",
        "onboarding_started", "onboarding_step_completed", "onboarding_completed", "onboarding_skipped",
        "isp_pill_clicked", "ip_copied", "isp_logo_displayed", "tessivo_footer_clicked", "usage_viewed",
        "usage_history_viewed", "line_graph_viewed", "share_button_clicked", "speed_viewed", "speed_check_started",
        "speed_check_completed", "speed_check_failed", "speed_history_viewed", "speed_check_shared",
        "breakdown_view_opened", "breakdown_history_viewed", "notification_permission_prompted",
        "notification_permission_granted", "notification_permission_denied", "notification_sent",
        "notification_opened", "notification_configurations", "settings_opened", "setting_changed",
        "network_detection_failed", "usage_data_unavailable", "app_error", "isp_detection_failed",
        "leave_feedback_dropdown_clicked", "support_zembo_dropdown_clicked", "quit_zembo_dropdown_clicked",
        "support_zembo_settings_clicked", "support_zembo_overlay_clicked", "support_overlay_remind_later_clicked",
        "support_overlay_close_clicked", "support_overlay_viewed"};
    // clang-format on
    std::vector<std::string_view> actual;
    // Names are collected in the iteration order of kAllZemboPostHogEvents. Moving or inserting an
    // event in the catalogue therefore fails the comparison, as a rename does.
    for (const auto event : kAllZemboPostHogEvents) {
        actual.push_back(rawValueView(event));
    }
    EXPECT_EQ(actual, events);

    // clang-format off
    const std::vector<std::string_view> settings = {
        "launchAtLogin", "showInDock", "menuBarDisplayMode", "defaultOpeningView", "appearance",
        "triggerMenuBarOnHover", "usageSummariesOpenActivityMonitor", "treatUnknownWiredUsageAsEthernet",
        "ignorePlaceholderNetworks", "defaultUsagePeriod", "usageUnits", "startOfWeek", "notificationsEnabled",
        "notificationSoundEnabled", "notificationNetworkChanges", "notificationSummaries", "notificationHighUsage",
        "notificationSpeedAlerts", "quietHoursEnabled", "quietHoursStartHour", "quietHoursEndHour",
        "notificationFrequency", "speedTestMode", "showUploadInSpeedTestResults", "shareCardStyle",
        "shareAnonymousAnalytics"};
    // clang-format on
    std::vector<std::string_view> actualSettings;
    // Each index below kZemboPostHogSettingCount is cast straight to the enum, so this relies on
    // the enumerators running contiguously from zero.
    for (std::size_t i = 0; i < kZemboPostHogSettingCount; ++i) {
        actualSettings.push_back(rawValueView(static_cast<ZemboPostHogSetting>(i)));
    }
    EXPECT_EQ(actualSettings, settings);
}

// The lookup matches the whole string exactly. A changed case, a leading or trailing space, the
// empty string or a human-readable title each give nullopt.
TEST(PostHogCatalogue, LookupIsExact) {
    EXPECT_EQ(zemboPostHogEventFromRawValue(QStringLiteral("app_launched")), ZemboPostHogEvent::appLaunched);
    for (const char* text : {"App_launched", "app_launched ", " app_launched", "", "Application Opened"}) {
        EXPECT_EQ(zemboPostHogEventFromRawValue(QString::fromLatin1(text)), std::nullopt) << text;
    }
}

// Runs the same uniqueness and round-trip check as for events, but through the string_view
// accessors. Afterwards, a trailing space and a capital first letter must both fail to resolve.
TEST(PostHogCatalogue, EverySettingRoundTripsAndIsExact) {
    std::set<std::string_view> names;
    for (std::size_t i = 0; i < kZemboPostHogSettingCount; ++i) {
        const auto setting = static_cast<ZemboPostHogSetting>(i);
        EXPECT_TRUE(names.insert(rawValueView(setting)).second);
        EXPECT_EQ(zemboPostHogSettingFromRawValue(rawValueView(setting)), setting);
    }
    EXPECT_EQ(zemboPostHogSettingFromRawValue("usageUnits "), std::nullopt);
    EXPECT_EQ(zemboPostHogSettingFromRawValue("UsageUnits"), std::nullopt);
}

// Builds a property map from Latin-1 key literals so cases can be written as brace lists. A
// repeated key keeps its last value, because operator[] overwrites.
PostHogProperties props(std::initializer_list<std::pair<const char*, json>> entries) {
    PostHogProperties out;
    for (const auto& [key, value] : entries) {
        out[QString::fromLatin1(key)] = value;
    }
    return out;
}

// The marker is added even when the input is empty, so the output is never empty.
TEST(PostHogAllowlist, EmptyInputGivesOnlyTheProfileMarker) {
    EXPECT_EQ(sanitizedProperties(ZemboPostHogEvent::appLaunched, {}), props({{"$process_person_profile", false}}));
}

// A version text passes only as a whole run of dot-separated digit groups. "10.04.001" passes,
// leading zeros and all. Empty groups ("1.", ".1", "1..2"), a prefix, a suffix, a trailing
// newline, a comma or non-ASCII digits each drop the key.
TEST(PostHogAllowlist, VersionsMustBeDigitGroupsAsAWhole) {
    struct Case {
        const char* text;
        bool kept;
    };
    // clang-format off
    const Case cases[] = {
        {"1", true},      {"1.2", true},   {"1.2.3", true},    {"10.04.001", true}, {"", false},
        {"1.", false},    {".1", false},   {"1..2", false},    {"v1.2", false},     {"1.2 beta", false},
        {"1.2\n", false}, {"1,2", false},  {"١.٢", false},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Both version keys follow the same rule, so each case is tried under each key.
        for (const char* key : {"app_version", "app_build"}) {
            const auto out = sanitizedProperties(ZemboPostHogEvent::appLaunched, props({{key, c.text}}));
            // A rejected value removes the key entirely rather than leaving it with an emptied
            // value, which is why count is checked.
            EXPECT_EQ(out.count(QString::fromLatin1(key)) == 1, c.kept) << key << " '" << c.text << "'";
        }
    }
    // A number is not a text, whatever it prints as.
    EXPECT_EQ(sanitizedProperties(ZemboPostHogEvent::appLaunched, props({{"app_build", 42}})).count("app_build"), 0u);
}

// Which further keys are allowed depends on the event, and their values come from fixed,
// case-sensitive sets. "period" passes on usageHistoryViewed but not on usageViewed, and
// "category" passes on appError but not on appLaunched. "step" accepts the texts "1" to "8" but
// not "0", "9", "01" or the number 3.
TEST(PostHogAllowlist, FurtherKeyDependsOnTheEvent) {
    using E = ZemboPostHogEvent;
    struct Case {
        E event;
        const char* key;
        json value;
        bool kept;
    };
    // Keys an event does not list are dropped whatever their value, including a library-reserved
    // key such as "$lib" and a "value" key on settingChanged.
    const Case cases[] = {
        {E::appLaunched, "build_channel", "release", true},
        {E::appLaunched, "build_channel", "debug", true},
        {E::appLaunched, "build_channel", "Release", false},
        {E::appLaunched, "build_channel", "beta", false},
        {E::onboardingStepCompleted, "step", "1", true},
        {E::onboardingStepCompleted, "step", "8", true},
        {E::onboardingStepCompleted, "step", "0", false},
        {E::onboardingStepCompleted, "step", "9", false},
        {E::onboardingStepCompleted, "step", "01", false},
        {E::onboardingStepCompleted, "step", 3, false},
        {E::usageHistoryViewed, "period", "Last 30 Days", true},
        {E::usageHistoryViewed, "period", "last 30 days", false},
        {E::usageViewed, "period", "Last 30 Days", false},
        {E::speedHistoryViewed, "period", "Realtime", true},
        {E::breakdownHistoryViewed, "period", "Session", true},
        {E::lineGraphViewed, "screen", "speed", true},
        {E::lineGraphViewed, "screen", "usage", true},
        {E::lineGraphViewed, "screen", "breakdown", false},
        {E::settingChanged, "setting", "usageSummariesOpenActivityMonitor", true},
        {E::settingChanged, "setting", "usageUnits ", false},
        {E::settingChanged, "value", "true", false},
        {E::appError, "category", "usage_export", true},
        {E::appError, "category", "usage_persistence", true},
        {E::appError, "category", "disk_full", false},
        {E::appLaunched, "category", "usage_export", false},
        {E::appLaunched, "$lib", "zembo-posthog", false},
    };
    // A valid app_version travels with every case, so one bad key can be seen not to take other
    // keys down with it.
    for (const auto& c : cases) {
        const auto out = sanitizedProperties(c.event, props({{c.key, c.value}, {"app_version", "1.0"}}));
        EXPECT_EQ(out.count(QString::fromLatin1(c.key)) == 1, c.kept)
            << rawValue(c.event).toStdString() << " " << c.key << "=" << c.value.dump();
        // Each key is judged alone: the good version stays either way.
        EXPECT_EQ(out.at("app_version"), "1.0");
    }
}

// The caller's true marker is overwritten with false. For settingChanged, new_value is dropped
// while setting is kept, and the two version keys and the "release" channel survive.
TEST(PostHogAllowlist, ProfileMarkerIsAlwaysFalse) {
    const auto out = sanitizedProperties(ZemboPostHogEvent::settingChanged, props({{"$process_person_profile", true},
                                                                                   {"setting", "appearance"},
                                                                                   {"new_value", "dark"},
                                                                                   {"app_version", "2.1"},
                                                                                   {"app_build", "77"},
                                                                                   {"build_channel", "release"}}));
    EXPECT_EQ(out, props({{"$process_person_profile", false},
                          {"setting", "appearance"},
                          {"app_version", "2.1"},
                          {"app_build", "77"},
                          {"build_channel", "release"}}));
}

}  // namespace
}  // namespace zembo
