/*
 * Converts between the three preference enums and their stored identifiers through one name array
 * per enum. The enumerator's numeric value is the index into its array, in both directions, so
 * each array must list its names in the enum's declaration order.
 */
#include "platform/settings_values.h"

#include <array>

namespace zembo {

namespace {

// A linear scan for an exact, case-sensitive match, returning the matching index cast to the enum.
// For example, "speed" is at index 1, giving TrayDisplayMode::speed, while "Speed" gives nullopt.
template <typename Enum, std::size_t N>
std::optional<Enum> parse(const std::array<const char*, N>& names, const QString& text) {
    for (std::size_t i = 0; i < N; ++i) {
        if (text == QLatin1String(names[i])) {
            return static_cast<Enum>(i);
        }
    }
    return std::nullopt;
}

constexpr std::array<const char*, 3> kDisplayModes = {"usage", "speed", "adaptive"};
constexpr std::array<const char*, 3> kAppearances = {"system", "light", "dark"};
constexpr std::array<const char*, 3> kUnits = {"automatic", "megabytes", "gigabytes"};

}  // namespace

// Indexes the array by the enumerator's value, so adaptive (2) gives "adaptive".
QString rawValue(TrayDisplayMode mode) { return QLatin1String(kDisplayModes[static_cast<std::size_t>(mode)]); }
QString rawValue(AppearancePreference appearance) {
    return QLatin1String(kAppearances[static_cast<std::size_t>(appearance)]);
}
QString rawValue(UsageUnitPreference units) { return QLatin1String(kUnits[static_cast<std::size_t>(units)]); }

std::optional<TrayDisplayMode> trayDisplayModeFromRawValue(const QString& text) {
    return parse<TrayDisplayMode>(kDisplayModes, text);
}
std::optional<AppearancePreference> appearancePreferenceFromRawValue(const QString& text) {
    return parse<AppearancePreference>(kAppearances, text);
}
std::optional<UsageUnitPreference> usageUnitPreferenceFromRawValue(const QString& text) {
    return parse<UsageUnitPreference>(kUnits, text);
}

}  // namespace zembo
