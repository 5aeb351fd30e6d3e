#include "telemetry/model/formatting.h"
#include "platform/settings_keys.h"
#include "platform/settings_values.h"

#include "platform/user_defaults.h"

#include <array>
#include <charconv>
#include <cmath>

namespace zembo {
namespace {

struct Unit {
    const char* symbol;
    double size;
};

// Largest first: the first unit whose size does not exceed the value wins.
constexpr std::array<Unit, 5> kDataUnits = {{
    {"PB", 1'000'000.0},
    {"TB", 1'000.0},
    {"GB", 1.0},
    {"MB", 0.001},
    {"KB", 0.000001},
}};

constexpr std::array<Unit, 5> kRateUnits = {{
    {"Pbps", 1'000'000'000.0},
    {"Tbps", 1'000'000.0},
    {"Gbps", 1'000.0},
    {"Mbps", 1.0},
    {"Kbps", 0.001},
}};

FormattedQuantity scaledAutomatically(double value, const std::array<Unit, 5>& units) {
    const double magnitude = std::fabs(value);
    // Below the smallest unit (zero and NaN included) the smallest unit is used.
    const Unit* chosen = &units.back();
    for (const Unit& unit : units) {
        if (unit.size <= magnitude) {
            chosen = &unit;
            break;
        }
    }
    return FormattedQuantity{formatDecimal(value / chosen->size), QString::fromLatin1(chosen->symbol)};
}

}  // namespace

QString formatDecimal(double value) {
    const double magnitude = std::fabs(value);
    const int decimals = magnitude >= 100 ? 0 : (magnitude >= 10 ? 1 : 2);
    // to_chars never follows the process locale, which Qt sets from the
    // environment: the separator must stay "." whatever the user's language.
    std::array<char, 400> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
    QString text = QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) {
            text.chop(1);
        }
        if (text.endsWith(QLatin1Char('.'))) {
            text.chop(1);
        }
    }
    return text;
}

FormattedQuantity formatByteQuantity(double gigabytes, const UserDefaults& defaults) {
    const std::optional<UsageUnitPreference> units =
        usageUnitPreferenceFromRawValue(defaults.stringValue(keys::settings::usageUnits).value_or(QString()));
    if (units == UsageUnitPreference::gigabytes) {
        return FormattedQuantity{formatDecimal(gigabytes), QStringLiteral("GB")};
    }
    if (units == UsageUnitPreference::megabytes) {
        return FormattedQuantity{formatDecimal(gigabytes / 0.001), QStringLiteral("MB")};
    }
    return scaledAutomatically(gigabytes, kDataUnits);
}

FormattedQuantity formatRateQuantity(double megabitsPerSecond) {
    return scaledAutomatically(megabitsPerSecond, kRateUnits);
}

}  // namespace zembo
