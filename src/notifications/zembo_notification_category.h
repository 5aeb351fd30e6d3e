#pragma once

#include "telemetry/model/zembo_panel_view.h"

#include <QString>
#include <array>
#include <optional>

namespace zembo {

// The closed list of local notification kinds. The order is part of the
// contract: a category's position decides its group and detail, and its raw
// value (the case name) is written into stored keys and identifiers.
enum class ZemboNotificationCategory {
    dailyUsageSummary,                   // 0
    weeklyUsageSummary,                  // 1
    monthlyUsageSummary,                 // 2
    highUsageDay,                        // 3
    unusuallyHighUsage,                  // 4
    slowNetworkDetected,                 // 5
    networkSpeedRecovered,               // 6
    speedTestComplete,                   // 7
    internetConnected,                   // 8
    wifiDisconnected,                    // 9
    ethernetConnected,                   // 10
    networkSwitched,                     // 11
    connectedToNewNetwork,               // 12
    connectedToKnownNetwork,             // 13
    hotspotConnected,                    // 14
    connectionBecameUnstable,            // 15
    newHighestUsageDay,                  // 16
    newHighestUsageWeek,                 // 17
    newHighestUsageMonth,                // 18
    crossedUsageMilestone,               // 19
    higherUsageThanYesterday,            // 20
    lowerUsageThanYesterday,             // 21
    higherUsageThanLastWeek,             // 22
    lowerUsageThanLastWeek,              // 23
    muchHigherUsageThanNormalTimeOfDay,  // 24
    muchLowerUsageThanNormalTimeOfDay,   // 25
    fastestNetworkToday,                 // 26
    slowestNetworkToday,                 // 27
    mostUsedNetworkThisWeek,             // 28
    mostUsedNetworkThisMonth,            // 29
    firstNetworkConnectedToday,          // 30
    connectedToUnrecognizedNetwork,      // 31
    returnedToFavoriteNetwork,           // 32
    fastestSpeedRecordedToday,           // 33
    fastestSpeedThisWeek,                // 34
    slowestSpeedRecordedToday,           // 35
    speedConsistentlyGoodToday,          // 36
    speedUnstableSeveralMinutes,         // 37
    speedImproving,                      // 38
    speedBelowUsualAverage,              // 39
    morningUsageRecap,                   // 40
    afternoonUsageRecap,                 // 41
    eveningUsageRecap,                   // 42
    endOfDaySummary,                     // 43
    weekendSummary,                      // 44
    monthlyWrapUp,                       // 45
    onThisDayComparison,                 // 46
    transferredOneTBSinceInstall,        // 47
    connectedToTenNetworks,              // 48
    networkShareThisMonth,               // 49
    hotspotShareThisWeek,                // 50
    connectedForEightHoursToday,         // 51
    quietestDayThisMonth,                // 52
    busiestDayThisMonth,                 // 53
};

inline constexpr int kNotificationCategoryCount = 54;

// Every category in declaration order.
const std::array<ZemboNotificationCategory, kNotificationCategoryCount>& allNotificationCategories();

// The category's position, 0 to 53.
constexpr int indexOf(ZemboNotificationCategory category) { return static_cast<int>(category); }

// The raw value: the case name, case-sensitive, never localised. Categories
// are never parsed back from text.
QString rawValue(ZemboNotificationCategory category);

enum class NotificationGroup { usage, network, speed };

NotificationGroup groupOf(ZemboNotificationCategory category);

// The daily, weekly and monthly summaries and the recaps: gated by the
// summaries toggle instead of the high-usage one.
bool isSummaryCategory(ZemboNotificationCategory category);

// The full "Zembo.settings." key of the toggle that gates the category.
QString toggleKey(ZemboNotificationCategory category);

ZemboPanelView panelView(ZemboNotificationCategory category);
std::optional<ZemboNotificationRouteDetail> routeDetail(ZemboNotificationCategory category);

// The minimum interval between two posts of the category, in seconds before
// the frequency style's multiplier; 0 for a category without one.
double baseInterval(ZemboNotificationCategory category);

// Whether the category is held back by, and updates, the shared global interval.
bool takesPartInGlobalInterval(ZemboNotificationCategory category);

}  // namespace zembo
