/*
 * Maps each notification category to its raw name, group, settings toggle, panel view, route
 * detail and posting interval. Every mapping works on the enum's integer position: kRawValues is
 * indexed by indexOf, and groupOf, isSummaryCategory and isConnectionCategory test position
 * ranges, so inserting or reordering a category shifts every range. toggleKey and panelView are
 * derived from groupOf. baseInterval and takesPartInGlobalInterval share isConnectionCategory, and
 * both treat the speed test separately.
 */
#include "notifications/zembo_notification_category.h"
#include "platform/settings_keys.h"

namespace zembo {

namespace {

// Entry i is the raw value of the category at position i, so this order must follow the enum's
// declaration order exactly.
constexpr const char* kRawValues[kNotificationCategoryCount] = {
    "dailyUsageSummary",
    "weeklyUsageSummary",
    "monthlyUsageSummary",
    "highUsageDay",
    "unusuallyHighUsage",
    "slowNetworkDetected",
    "networkSpeedRecovered",
    "speedTestComplete",
    "internetConnected",
    "wifiDisconnected",
    "ethernetConnected",
    "networkSwitched",
    "connectedToNewNetwork",
    "connectedToKnownNetwork",
    "hotspotConnected",
    "connectionBecameUnstable",
    "newHighestUsageDay",
    "newHighestUsageWeek",
    "newHighestUsageMonth",
    "crossedUsageMilestone",
    "higherUsageThanYesterday",
    "lowerUsageThanYesterday",
    "higherUsageThanLastWeek",
    "lowerUsageThanLastWeek",
    "muchHigherUsageThanNormalTimeOfDay",
    "muchLowerUsageThanNormalTimeOfDay",
    "fastestNetworkToday",
    "slowestNetworkToday",
    "mostUsedNetworkThisWeek",
    "mostUsedNetworkThisMonth",
    "firstNetworkConnectedToday",
    "connectedToUnrecognizedNetwork",
    "returnedToFavoriteNetwork",
    "fastestSpeedRecordedToday",
    "fastestSpeedThisWeek",
    "slowestSpeedRecordedToday",
    "speedConsistentlyGoodToday",
    "speedUnstableSeveralMinutes",
    "speedImproving",
    "speedBelowUsualAverage",
    "morningUsageRecap",
    "afternoonUsageRecap",
    "eveningUsageRecap",
    "endOfDaySummary",
    "weekendSummary",
    "monthlyWrapUp",
    "onThisDayComparison",
    "transferredOneTBSinceInstall",
    "connectedToTenNetworks",
    "networkShareThisMonth",
    "hotspotShareThisWeek",
    "connectedForEightHoursToday",
    "quietestDayThisMonth",
    "busiestDayThisMonth",
};

// Both ends are inclusive, so inRange(i, 8, 14) covers seven positions.
constexpr bool inRange(int index, int first, int last) { return index >= first && index <= last; }

// The connection announcements (8 to 14) and the unrecognised-network one:
// short interval, outside the global interval.
constexpr bool isConnectionCategory(int index) { return inRange(index, 8, 14) || index == 31; }

}  // namespace

const std::array<ZemboNotificationCategory, kNotificationCategoryCount>& allNotificationCategories() {
    // The array is built once, on the first call, by casting each position from 0 to 53 back to
    // the enum. Later calls return the same array.
    static const auto all = [] {
        std::array<ZemboNotificationCategory, kNotificationCategoryCount> result{};
        for (int i = 0; i < kNotificationCategoryCount; ++i) {
            result[static_cast<std::size_t>(i)] = static_cast<ZemboNotificationCategory>(i);
        }
        return result;
    }();
    return all;
}

QString rawValue(ZemboNotificationCategory category) { return QString::fromLatin1(kRawValues[indexOf(category)]); }

NotificationGroup groupOf(ZemboNotificationCategory category) {
    const int i = indexOf(category);
    // The usage positions are 0–4, 16–25, 40–47, 52 and 53. For example,
    // transferredOneTBSinceInstall (47) is usage.
    if (inRange(i, 0, 4) || inRange(i, 16, 25) || inRange(i, 40, 47) || i == 52 || i == 53) {
        return NotificationGroup::usage;
    }
    // The network positions are 8–14, 26–32 and 48–51.
    if (inRange(i, 8, 14) || inRange(i, 26, 32) || inRange(i, 48, 51)) {
        return NotificationGroup::network;
    }
    // The remaining positions are speed: 5–7, 15 and 33–39.
    return NotificationGroup::speed;
}

bool isSummaryCategory(ZemboNotificationCategory category) {
    const int i = indexOf(category);
    // Both ranges lie inside the usage group. A usage category outside them, such as 47, is gated
    // by the high-usage toggle instead.
    return inRange(i, 0, 2) || inRange(i, 40, 46);
}

QString toggleKey(ZemboNotificationCategory category) {
    switch (groupOf(category)) {
        case NotificationGroup::usage:
            return isSummaryCategory(category) ? keys::settings::notificationSummaries
                                               : keys::settings::notificationHighUsage;
        case NotificationGroup::network: return keys::settings::notificationNetworkChanges;
        case NotificationGroup::speed: return keys::settings::notificationSpeedAlerts;
    }
    // This is reached only if groupOf returns a value outside its three enumerators.
    return {};
}

ZemboPanelView panelView(ZemboNotificationCategory category) {
    switch (groupOf(category)) {
        case NotificationGroup::usage: return ZemboPanelView::usage;
        case NotificationGroup::network: return ZemboPanelView::breakdown;
        case NotificationGroup::speed: return ZemboPanelView::speed;
    }
    return ZemboPanelView::usage;
}

std::optional<ZemboNotificationRouteDetail> routeDetail(ZemboNotificationCategory category) {
    if (category == ZemboNotificationCategory::speedTestComplete) {
        return ZemboNotificationRouteDetail::speedTestResult;
    }
    // Every summary except the on-this-day comparison opens the network activity view.
    if (isSummaryCategory(category) && category != ZemboNotificationCategory::onThisDayComparison) {
        return ZemboNotificationRouteDetail::activityMonitorNetwork;
    }
    return std::nullopt;
}

double baseInterval(ZemboNotificationCategory category) {
    if (category == ZemboNotificationCategory::speedTestComplete) {
        // The speed test has no minimum interval between posts.
        return 0.0;
    }
    // For example, networkSwitched (11) waits 5 s and dailyUsageSummary (0) waits 60 s, in both
    // cases before the multiplier.
    return isConnectionCategory(indexOf(category)) ? 5.0 : 60.0;
}

bool takesPartInGlobalInterval(ZemboNotificationCategory category) {
    // The speed test and the connection categories bypass the shared interval and leave it
    // untouched.
    return category != ZemboNotificationCategory::speedTestComplete && !isConnectionCategory(indexOf(category));
}

}  // namespace zembo
