#pragma once

#include "analytics/zembo_posthog_setting.h"
#include "platform/settings_keys.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace zembo {

// The seven sections of the settings window, in sidebar order. The raw
// value is the case's name.
enum class ZemboSettingsSection { general, networkTracking, usage, notifications, speedTest, privacy, about };

inline constexpr std::array<ZemboSettingsSection, 7> kAllSettingsSections = {
    ZemboSettingsSection::general,       ZemboSettingsSection::networkTracking, ZemboSettingsSection::usage,
    ZemboSettingsSection::notifications, ZemboSettingsSection::speedTest,       ZemboSettingsSection::privacy,
    ZemboSettingsSection::about,
};

QString rawValue(ZemboSettingsSection section);
// The section whose raw value equals the text exactly; nothing for any other.
std::optional<ZemboSettingsSection> settingsSectionFromRawValue(const QString& text);
// The sidebar's entry title and symbol, and the page's group title (which
// for about is "About Zembo" while its entry reads "About").
QString sidebarTitle(ZemboSettingsSection section);
QString sidebarSymbol(ZemboSettingsSection section);
QString groupTitle(ZemboSettingsSection section);

// How the settings window edits a preference.
enum class SettingControlKind { toggle, popup, hourPopup, notShown };

// One preference of the program: its key (with its type and the default
// registered at launch), where the settings window edits it, and the
// default the window applies when nothing is stored or registered.
struct SettingsCatalogueEntry {
    const SettingKey* key;
    std::optional<ZemboSettingsSection> section;
    SettingControlKind control;
    // Only for the keys that are never registered at launch, all of them
    // switches. A plain bool: a DefaultsValue here, built in the catalogue's
    // static initializer, made GCC 12 with ASan warn of a QString
    // alternative that might be uninitialized.
    std::optional<bool> unregisteredDefault = std::nullopt;

    // The name after "Zembo.settings." ("usageUnits").
    QString name() const;
    bool isRegisteredAtLaunch() const { return key->registeredDefault.has_value(); }
    // The registered default, or the window's own for an unregistered key.
    DefaultsValue windowDefault() const;
    // The name "setting_changed" reports; none for the key the window does not show.
    std::optional<ZemboPostHogSetting> trackedName() const;
};

// Every preference, 27 in all, in the order of the window's stored settings
// (which is also the order of the tracked names); the one the window does
// not show, hasCompletedNavigationTutorial, comes last.
const std::vector<SettingsCatalogueEntry>& settingsCatalogue();
// The entry of a key; a key outside the catalogue is a programming error.
const SettingsCatalogueEntry& catalogueEntry(const SettingKey& key);

// The window's reading of a stored setting: the stored value when it has
// the key's type, else the registered default, else the window's default.
// A stored value of another type reads as the window's default, as a
// missing one would.
bool settingBool(const UserDefaults& defaults, const SettingKey& key);
qint64 settingInteger(const UserDefaults& defaults, const SettingKey& key);
QString settingString(const UserDefaults& defaults, const SettingKey& key);

}  // namespace zembo
