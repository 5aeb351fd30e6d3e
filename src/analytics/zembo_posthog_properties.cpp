/*
 * Filters event properties down to an allowlist before they are sent. sanitizedProperties keeps
 * app_version and app_build only when they are dotted digit groups, and build_channel only when it
 * is one of two channels. It also keeps at most one event-specific key chosen by extraKey, and
 * each kept value must be a JSON string in its allowed set; everything else is dropped. textValue
 * does the lookup and type test, and isOneOf the membership test. The result always carries
 * $process_person_profile set to false.
 */
#include "analytics/zembo_posthog_properties.h"

#include "analytics/zembo_posthog_setting.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace zembo {
namespace {

constexpr std::array<std::string_view, 2> kBuildChannels = {"debug", "release"};
// Steps are texts, not numbers, so a JSON number 3 fails textValue and is dropped.
constexpr std::array<std::string_view, 8> kOnboardingSteps = {"1", "2", "3", "4", "5", "6", "7", "8"};
// clang-format off
constexpr std::array<std::string_view, 14> kPeriods = {
    "Session",    "Realtime",   "30 mins",      "1 hour",       "Today",     "Yesterday", "This Week",
    "Last Week",  "This Month", "Last Month",   "Last 30 Days", "Last 90 Days", "This Year", "Custom",
};
// clang-format on
constexpr std::array<std::string_view, 2> kScreens = {"usage", "speed"};
constexpr std::array<std::string_view, 3> kErrorCategories = {"usage_persistence", "usage_export",
                                                              "notification_authorization"};

// The property's text, or nothing when it is absent or not a text.
std::optional<std::string> textValue(const PostHogProperties& properties, const char* key) {
    // A number, flag, null or object under the key counts as absent.
    auto it = properties.find(QString::fromLatin1(key));
    if (it == properties.end() || !it->second.is_string()) {
        return std::nullopt;
    }
    return it->second.get<std::string>();
}

template <std::size_t N>
bool isOneOf(const std::string& value, const std::array<std::string_view, N>& list) {
    // The comparison is exact, so "Release" or " release" fails.
    return std::find(list.begin(), list.end(), std::string_view(value)) != list.end();
}

bool isVersion(std::string_view text) {
    // Groups of ASCII digits separated by single dots, nothing else.
    if (text.empty()) {
        return false;
    }
    // expectDigit is true at the start and after each dot. "1.2.3" passes, while "1..2", ".1",
    // "1." and "v1" fail, because a dot needs a digit before it and the text must end on a digit.
    bool expectDigit = true;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            expectDigit = false;
        } else if (c == '.' && !expectDigit) {
            expectDigit = true;
        } else {
            return false;
        }
    }
    return !expectDigit;
}

// Pairs the one extra key an event may carry with the test its value must pass. accepts is a plain
// function pointer, to which the captureless lambdas below convert.
struct ExtraKey {
    const char* key;
    bool (*accepts)(const std::string&);
};

std::optional<ExtraKey> extraKey(ZemboPostHogEvent event) {
    switch (event) {
        case ZemboPostHogEvent::onboardingStepCompleted:
            return ExtraKey{"step", [](const std::string& v) { return isOneOf(v, kOnboardingSteps); }};
        case ZemboPostHogEvent::usageHistoryViewed:
        case ZemboPostHogEvent::speedHistoryViewed:
        case ZemboPostHogEvent::breakdownHistoryViewed:
            return ExtraKey{"period", [](const std::string& v) { return isOneOf(v, kPeriods); }};
        case ZemboPostHogEvent::lineGraphViewed:
            return ExtraKey{"screen", [](const std::string& v) { return isOneOf(v, kScreens); }};
        case ZemboPostHogEvent::settingChanged:
            // The value is checked against the setting catalogue's own wire-name lookup.
            return ExtraKey{"setting",
                            [](const std::string& v) { return zemboPostHogSettingFromRawValue(v).has_value(); }};
        case ZemboPostHogEvent::appError:
            return ExtraKey{"category", [](const std::string& v) { return isOneOf(v, kErrorCategories); }};
        // Any other event gets no extra key, so only the version and channel keys can survive for
        // it.
        default: return std::nullopt;
    }
}

}  // namespace

PostHogProperties toPostHogProperties(const std::map<QString, QString>& properties) {
    PostHogProperties out;
    for (const auto& [key, value] : properties) {
        // Every value becomes a JSON string, which lets it pass textValue's type test; toStdString
        // yields UTF-8.
        out[key] = value.toStdString();
    }
    return out;
}

PostHogProperties sanitizedProperties(ZemboPostHogEvent event, const PostHogProperties& properties) {
    PostHogProperties result;
    for (const char* key : {"app_version", "app_build"}) {
        if (auto value = textValue(properties, key); value && isVersion(*value)) {
            result[QString::fromLatin1(key)] = *value;
        }
    }
    if (auto value = textValue(properties, "build_channel"); value && isOneOf(*value, kBuildChannels)) {
        result[QStringLiteral("build_channel")] = *value;
    }
    if (auto extra = extraKey(event)) {
        if (auto value = textValue(properties, extra->key); value && extra->accepts(*value)) {
            result[QString::fromLatin1(extra->key)] = *value;
        }
    }
    // Set unconditionally after the filters, so even an event whose other properties all fail
    // still carries this key, and any input value for it is replaced.
    result[QStringLiteral("$process_person_profile")] = false;
    return result;
}

}  // namespace zembo
