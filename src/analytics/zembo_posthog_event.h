/*
 * Defines the fixed set of analytics events and maps each one to its wire name by position. The
 * enum's cases and kPostHogEventNames share one order, so an event's integer value indexes its
 * name and a name's index casts back to its event. Adding or moving a case needs the same change
 * in the array and in the count 44 used by both arrays. kAllZemboPostHogEvents is built at compile
 * time by casting 0 through 43. Lookup by name is a linear exact comparison, and the QString
 * overload converts to UTF-8 first.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace zembo {

// The closed catalogue of product events. The raw value of a case is the
// event's name on the wire; nothing outside this list is ever sent.
enum class ZemboPostHogEvent {
    appFirstLaunch,
    appLaunched,
    launchAtLoginEnabled,
    loginItemAddedSuccessfully,
    onboardingStarted,
    onboardingStepCompleted,
    onboardingCompleted,
    onboardingSkipped,
    ispPillClicked,
    ipCopied,
    ispLogoDisplayed,
    tessivoFooterClicked,
    usageViewed,
    usageHistoryViewed,
    lineGraphViewed,
    shareButtonClicked,
    speedViewed,
    speedCheckStarted,
    speedCheckCompleted,
    speedCheckFailed,
    speedHistoryViewed,
    speedCheckShared,
    breakdownViewOpened,
    breakdownHistoryViewed,
    notificationPermissionPrompted,
    notificationPermissionGranted,
    notificationPermissionDenied,
    notificationSent,
    notificationOpened,
    notificationConfigurations,
    settingsOpened,
    settingChanged,
    networkDetectionFailed,
    usageDataUnavailable,
    appError,
    ispDetectionFailed,
    leaveFeedbackDropdownClicked,
    supportZemboDropdownClicked,
    quitZemboDropdownClicked,
    supportZemboSettingsClicked,
    supportZemboOverlayClicked,
    supportOverlayRemindLaterClicked,
    supportOverlayCloseClicked,
    supportOverlayViewed,
};

namespace detail {
// Entry i is the wire name of the case whose underlying value is i. For example, appLaunched is
// case 1 and its name is the second entry, app_launched.
inline constexpr std::array<std::string_view, 44> kPostHogEventNames = {
    "app_first_launch",
    "app_launched",
    "launch_at_login_enabled",
    "login_item_added_successfully",
    "onboarding_started",
    "onboarding_step_completed",
    "onboarding_completed",
    "onboarding_skipped",
    "isp_pill_clicked",
    "ip_copied",
    "isp_logo_displayed",
    "tessivo_footer_clicked",
    "usage_viewed",
    "usage_history_viewed",
    "line_graph_viewed",
    "share_button_clicked",
    "speed_viewed",
    "speed_check_started",
    "speed_check_completed",
    "speed_check_failed",
    "speed_history_viewed",
    "speed_check_shared",
    "breakdown_view_opened",
    "breakdown_history_viewed",
    "notification_permission_prompted",
    "notification_permission_granted",
    "notification_permission_denied",
    "notification_sent",
    "notification_opened",
    "notification_configurations",
    "settings_opened",
    "setting_changed",
    "network_detection_failed",
    "usage_data_unavailable",
    "app_error",
    "isp_detection_failed",
    "leave_feedback_dropdown_clicked",
    "support_zembo_dropdown_clicked",
    "quit_zembo_dropdown_clicked",
    "support_zembo_settings_clicked",
    "support_zembo_overlay_clicked",
    "support_overlay_remind_later_clicked",
    "support_overlay_close_clicked",
    "support_overlay_viewed",
};

template <std::size_t... I>
constexpr std::array<ZemboPostHogEvent, sizeof...(I)> makeAllPostHogEvents(std::index_sequence<I...>) {
    // Expands the index pack into one cast per index, so an index_sequence of 44 yields every case
    // in declaration order.
    return {static_cast<ZemboPostHogEvent>(I)...};
}
}  // namespace detail

// Every event, in catalogue order.
inline constexpr std::array<ZemboPostHogEvent, 44> kAllZemboPostHogEvents =
    detail::makeAllPostHogEvents(std::make_index_sequence<44>());

// The event's wire name.
inline std::string_view rawValueView(ZemboPostHogEvent event) {
    // Requires a declared case. The underlying value indexes the array directly, with no bounds
    // check.
    return detail::kPostHogEventNames[static_cast<std::size_t>(event)];
}
inline QString rawValue(ZemboPostHogEvent event) {
    const std::string_view name = rawValueView(event);
    // Latin-1 conversion is enough because every name in the array is ASCII.
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// The event whose wire name is exactly the given text (no trimming, case
// matters); nothing for any other text.
inline std::optional<ZemboPostHogEvent> zemboPostHogEventFromRawValue(std::string_view name) {
    // Compares against each of the 44 names in turn. For "app_launched" it stops at i = 1 and
    // returns appLaunched.
    for (std::size_t i = 0; i < detail::kPostHogEventNames.size(); ++i) {
        if (detail::kPostHogEventNames[i] == name) {
            return static_cast<ZemboPostHogEvent>(i);
        }
    }
    return std::nullopt;
}
inline std::optional<ZemboPostHogEvent> zemboPostHogEventFromRawValue(const QString& name) {
    // Non-ASCII characters become multi-byte UTF-8 sequences that match no name, so such text
    // yields nothing.
    const QByteArray utf8 = name.toUtf8();
    return zemboPostHogEventFromRawValue(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

}  // namespace zembo
