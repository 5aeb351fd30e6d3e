/*
 * Holds the fixed facts of the settings window: a section table indexed by the enum's order, and a
 * catalogue of preferences built once on first use. The window's readings go through windowValue,
 * which prefers a stored value of the key's type and otherwise takes the catalogue entry's
 * default. Every key that is read must therefore have an entry, because catalogueEntry aborts
 * otherwise.
 */
#include "ui/settings/settings_catalogue.h"

#include "platform/user_defaults.h"

#include <cstdlib>

namespace zembo {

namespace {

struct SectionFacts {
    const char* raw;
    const char* title;
    const char* symbol;
    const char* group;
};

// Indexed by the enum's numeric value, so the rows must stay in the enum's declaration order, with
// general at row 0 and about at row 6.
constexpr std::array<SectionFacts, 7> kSections = {{
    {"general", "General", "gearshape", "General"},
    {"networkTracking", "Network Tracking", "network", "Network Tracking"},
    {"usage", "Usage", "chart.bar", "Usage"},
    {"notifications", "Notifications", "bell", "Notifications"},
    {"speedTest", "Speed Test", "powermeter", "Speed Test"},
    {"privacy", "Privacy", "hand.raised", "Privacy"},
    {"about", "About", "info.circle", "About Zembo"},
}};

const SectionFacts& facts(ZemboSettingsSection section) { return kSections[static_cast<std::size_t>(section)]; }

const QString kSettingsPrefix = QStringLiteral("Zembo.settings.");

// The window's read of one key: stored value of the key's type, else the
// registered one, else the window's default.
template <typename T>
T windowValue(const UserDefaults& defaults, const SettingKey& key) {
    if (const std::optional<T> value = defaults.read<T>(key).value) {
        return *value;
    }
    // The default must hold a T, so each key must be read with the getter of its own type.
    return std::get<T>(catalogueEntry(key).windowDefault());
}

}  // namespace

QString rawValue(ZemboSettingsSection section) { return QLatin1String(facts(section).raw); }

// Example: "general" finds the first section, while "General" finds nothing.
std::optional<ZemboSettingsSection> settingsSectionFromRawValue(const QString& text) {
    for (const ZemboSettingsSection section : kAllSettingsSections) {
        if (text == QLatin1String(facts(section).raw)) {
            return section;
        }
    }
    return std::nullopt;
}

QString sidebarTitle(ZemboSettingsSection section) { return QLatin1String(facts(section).title); }
QString sidebarSymbol(ZemboSettingsSection section) { return QLatin1String(facts(section).symbol); }
QString groupTitle(ZemboSettingsSection section) { return QLatin1String(facts(section).group); }

// Cuts by the prefix's length of 15 characters: "Zembo.settings.usageUnits" gives "usageUnits".
QString SettingsCatalogueEntry::name() const { return key->name.mid(kSettingsPrefix.size()); }

DefaultsValue SettingsCatalogueEntry::windowDefault() const {
    // unregisteredDefault is dereferenced only when no default is registered, so each unregistered
    // key needs one in its entry, as triggerMenuBarOnHover (false) and
    // usageSummariesOpenActivityMonitor (true) have.
    return key->registeredDefault ? *key->registeredDefault : DefaultsValue(*unregisteredDefault);
}

std::optional<ZemboPostHogSetting> SettingsCatalogueEntry::trackedName() const {
    if (control == SettingControlKind::notShown) {
        return std::nullopt;
    }
    // For a shown key, the name after the prefix is converted by the analytics setting's raw-value
    // lookup, which gives back its optional result.
    return zemboPostHogSettingFromRawValue(name().toStdString());
}

const std::vector<SettingsCatalogueEntry>& settingsCatalogue() {
    using namespace keys::settings;
    using enum ZemboSettingsSection;
    using enum SettingControlKind;
    // A function-local static, so the vector is built once, at the first call, and later calls
    // return the same entries.
    static const std::vector<SettingsCatalogueEntry> entries = {
        {&launchAtLogin, general, toggle},
        {&showInDock, general, toggle},
        {&menuBarDisplayMode, general, popup},
        {&defaultOpeningView, general, popup},
        {&appearance, general, popup},
        {&triggerMenuBarOnHover, general, toggle, false},
        {&usageSummariesOpenActivityMonitor, general, toggle, true},
        {&treatUnknownWiredUsageAsEthernet, networkTracking, toggle},
        {&ignorePlaceholderNetworks, networkTracking, toggle},
        {&defaultUsagePeriod, usage, popup},
        {&usageUnits, usage, popup},
        {&startOfWeek, usage, popup},
        {&notificationsEnabled, notifications, toggle},
        {&notificationSoundEnabled, notifications, toggle},
        {&notificationNetworkChanges, notifications, toggle},
        {&notificationSummaries, notifications, toggle},
        {&notificationHighUsage, notifications, toggle},
        {&notificationSpeedAlerts, notifications, toggle},
        {&quietHoursEnabled, notifications, toggle},
        {&quietHoursStartHour, notifications, hourPopup},
        {&quietHoursEndHour, notifications, hourPopup},
        {&notificationFrequency, notifications, popup},
        {&speedTestMode, speedTest, popup},
        {&showUploadInSpeedTestResults, speedTest, toggle},
        {&shareCardStyle, speedTest, popup},
        {&shareAnonymousAnalytics, privacy, toggle},
        {&hasCompletedNavigationTutorial, std::nullopt, notShown},
    };
    return entries;
}

const SettingsCatalogueEntry& catalogueEntry(const SettingKey& key) {
    for (const SettingsCatalogueEntry& entry : settingsCatalogue()) {
        // Matches by address first, then by full key name, so a separate key object with the same
        // name still finds its entry.
        if (entry.key == &key || entry.key->name == key.name) {
            return entry;
        }
    }
    // The program stops here instead of returning a reference to no entry.
    std::abort();
}

bool settingBool(const UserDefaults& defaults, const SettingKey& key) { return windowValue<bool>(defaults, key); }
qint64 settingInteger(const UserDefaults& defaults, const SettingKey& key) {
    return windowValue<qint64>(defaults, key);
}
QString settingString(const UserDefaults& defaults, const SettingKey& key) {
    return windowValue<QString>(defaults, key);
}

}  // namespace zembo
