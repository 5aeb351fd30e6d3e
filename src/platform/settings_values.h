#pragma once

#include <QString>
#include <optional>

namespace zembo {

// The option sets of the string preferences that are read outside the
// settings window. Each raw value is the identifier stored in the user
// defaults; parsing matches the exact text (case-sensitive, no trimming) and
// gives nothing for any other text, so every reader applies its own fallback.

// "Zembo.settings.menuBarDisplayMode": what the tray's status figure shows.
enum class TrayDisplayMode { usage, speed, adaptive };
// "Zembo.settings.appearance": the colour scheme forced on the views, or none.
enum class AppearancePreference { system, light, dark };
// "Zembo.settings.usageUnits": the unit of byte amounts.
enum class UsageUnitPreference { automatic, megabytes, gigabytes };

QString rawValue(TrayDisplayMode mode);
QString rawValue(AppearancePreference appearance);
QString rawValue(UsageUnitPreference units);

std::optional<TrayDisplayMode> trayDisplayModeFromRawValue(const QString& text);
std::optional<AppearancePreference> appearancePreferenceFromRawValue(const QString& text);
std::optional<UsageUnitPreference> usageUnitPreferenceFromRawValue(const QString& text);

}  // namespace zembo
