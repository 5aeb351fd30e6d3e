/*
 * Checks every notification category against a hand-written table of its expected properties. Each
 * row gives the category's position in allNotificationCategories(), its raw text, its group, the
 * suffix of its settings toggle, the panel and optional detail it routes to, its base interval,
 * whether it takes part in the shared interval, and how many fixed templates it has. The single
 * test looks up each category by the row's index and compares every accessor's result with the
 * row. Adding, removing or reordering a category therefore means editing this table in step.
 */
#include "notifications/notification_templates.h"
#include "notifications/zembo_notification_category.h"

#include <gtest/gtest.h>

#include <optional>

namespace zembo {
namespace {

// One expected row per category. index is used both to fetch the category and to check indexOf.
// Every value from 0 to 53 must appear exactly once for all 54 categories to be covered. A
// repeated index would leave one category unchecked while the size check still passed.
struct CategoryRow {
    int index;
    const char* rawValue;
    // Groups are usage, speed and network. Every network row uses the notificationNetworkChanges
    // toggle and every speed row uses notificationSpeedAlerts. Usage rows are split between
    // notificationSummaries and notificationHighUsage.
    NotificationGroup group;
    const char* toggle;  // after "Zembo.settings."
    ZemboPanelView panel;
    // Only the summary rows with indices 0–2 and 40–45 route to activityMonitorNetwork, and only
    // speedTestComplete routes to speedTestResult. onThisDayComparison, although toggled with the
    // summaries, carries no detail.
    std::optional<ZemboNotificationRouteDetail> detail;
    // Seconds between two posts of the category under the normal style, as the gating tests show
    // (highUsageDay is held for 60 s, internetConnected for 5 s). The value is 5 for the quick
    // connection events, 60 for the rest, and 0 for speedTestComplete.
    double baseInterval;
    // False exactly for the rows with a 5-second base interval and for speedTestComplete. These
    // are the categories that the gating tests show skipping the shared limit.
    bool global;
    std::size_t templateCount;  // 0: composed from the speed-test result
};

// clang-format off
const CategoryRow kCategoryTable[] = {
    {0, "dailyUsageSummary", NotificationGroup::usage, "notificationSummaries", ZemboPanelView::usage, ZemboNotificationRouteDetail::activityMonitorNetwork, 60.0, true, 5},
    {1, "weeklyUsageSummary", NotificationGroup::usage, "notificationSummaries", ZemboPanelView::usage, ZemboNotificationRouteDetail::activityMonitorNetwork, 60.0, true, 5},
    {2, "monthlyUsageSummary", NotificationGroup::usage, "notificationSummaries", ZemboPanelView::usage, ZemboNotificationRouteDetail::activityMonitorNetwork, 60.0, true, 5},
    {3, "highUsageDay", NotificationGroup::usage, "notificationHighUsage", ZemboPanelView::usage, std::nullopt, 60.0, true, 8},
    {4, "unusuallyHighUsage", NotificationGroup::usage, "notificationHighUsage", ZemboPanelView::usage, std::nullopt, 60.0, true, 7},
    {5, "slowNetworkDetected", NotificationGroup::speed, "notificationSpeedAlerts", ZemboPanelView::speed, std::nullopt, 60.0, true, 5},
    {6, "networkSpeedRecovered", NotificationGroup::speed, "notificationSpeedAlerts", ZemboPanelView::speed, std::nullopt, 60.0, true, 5},
    {7, "speedTestComplete", NotificationGroup::speed, "notificationSpeedAlerts", ZemboPanelView::speed, ZemboNotificationRouteDetail::speedTestResult, 0.0, false, 0},
    {8, "internetConnected", NotificationGroup::network, "notificationNetworkChanges", ZemboPanelView::breakdown, std::nullopt, 5.0, false, 5},
    {9, "wifiDisconnected", NotificationGroup::network, "notificationNetworkChanges", ZemboPanelView::breakdown, std::nullopt, 5.0, false, 5},
    {10, "ethernetConnected", NotificationGroup::network, "notificationNetworkChanges", ZemboPanelView::breakdown, std::nullopt, 5.0, false, 5},
    {11, "networkSwitched", NotificationGroup::network, "notificationNetworkChanges", ZemboPanelView::breakdown, std::nullopt, 5.0, false, 5},
    {12, "connectedToNewNetwork", NotificationGroup::network, "notificationNetworkChanges", ZemboPanelView::breakdown, std::nullopt, 5.0, false, 5},
    {13, "connectedToKnownNetwork", NotificationGroup::network, "notificationNetworkChanges", ZemboPanelView::breakdown, std::nullopt, 5.0, false, 5},
    {14, "hotspotConnected", NotificationGroup::network, "notificationNetworkChanges", ZemboPanelView::breakdown, std::nullopt, 5.0, false, 5},
    {15, "connectionBecameUnstable", NotificationGroup::speed, "notificationSpeedAlerts", ZemboPanelView::speed, std::nullopt, 60.0, true, 5},
    {16, "newHighestUsageDay", NotificationGroup::usage, "notificationHighUsage", ZemboPanelView::usage, std::nullopt, 60.0, true, 5},
    {17, "newHighestUsageWeek", NotificationGroup::usage, "notificationHighUsage", ZemboPanelView::usage, std::nullopt, 60.0, true, 5},
    {18, "newHighestUsageMonth", NotificationGroup::usage, "notificationHighUsage", ZemboPanelView::usage, std::nullopt, 60.0, true, 5},
    {19, "crossedUsageMilestone", NotificationGroup::usage, "notificationHighUsage", ZemboPanelView::usage, std::nullopt, 60.0, true, 5},
    {20, "higherUsageThanYesterday", NotificationGroup::usage, "notificationHighUsage", ZemboPanelView::usage, std::nullopt, 60.0, true, 5},
    {21, "lowerUsageThanYesterday", NotificationGroup::usage, "notificationHighUsage", ZemboPanelView::usage, std::nullopt, 60.0, true, 7},
    {22, "higherUsageThanLastWeek", NotificationGroup::usage, "notificationHighUsage", ZemboPanelView::usage, std::nullopt, 60.0, true, 5},
    {23, "lowerUsageThanLastWeek", NotificationGroup::usage, "notificationHighUsage", ZemboPanelView::usage, std::nullopt, 60.0, true, 7},
    {24, "muchHigherUsageThanNormalTimeOfDay", NotificationGroup::usage, "notificationHighUsage", ZemboPanelView::usage, std::nullopt, 60.0, true, 5},
    {25, "muchLowerUsageThanNormalTimeOfDay", NotificationGroup::usage, "notificationHighUsage", ZemboPanelView::usage, std::nullopt, 60.0, true, 7},
    {26, "fastestNetworkToday", NotificationGroup::network, "notificationNetworkChanges", ZemboPanelView::breakdown, std::nullopt, 60.0, true, 5},
    {27, "slowestNetworkToday", NotificationGroup::network, "notificationNetworkChanges", ZemboPanelView::breakdown, std::nullopt, 60.0, true, 5},
    {28, "mostUsedNetworkThisWeek", NotificationGroup::network, "notificationNetworkChanges", ZemboPanelView::breakdown, std::nullopt, 60.0, true, 5},
    {29, "mostUsedNetworkThisMonth", NotificationGroup::network, "notificationNetworkChanges", ZemboPanelView::breakdown, std::nullopt, 60.0, true, 5},
    {30, "firstNetworkConnectedToday", NotificationGroup::network, "notificationNetworkChanges", ZemboPanelView::breakdown, std::nullopt, 60.0, true, 5},
    {31, "connectedToUnrecognizedNetwork", NotificationGroup::network, "notificationNetworkChanges", ZemboPanelView::breakdown, std::nullopt, 5.0, false, 5},
    {32, "returnedToFavoriteNetwork", NotificationGroup::network, "notificationNetworkChanges", ZemboPanelView::breakdown, std::nullopt, 60.0, true, 5},
    {33, "fastestSpeedRecordedToday", NotificationGroup::speed, "notificationSpeedAlerts", ZemboPanelView::speed, std::nullopt, 60.0, true, 5},
    {34, "fastestSpeedThisWeek", NotificationGroup::speed, "notificationSpeedAlerts", ZemboPanelView::speed, std::nullopt, 60.0, true, 5},
    {35, "slowestSpeedRecordedToday", NotificationGroup::speed, "notificationSpeedAlerts", ZemboPanelView::speed, std::nullopt, 60.0, true, 5},
    {36, "speedConsistentlyGoodToday", NotificationGroup::speed, "notificationSpeedAlerts", ZemboPanelView::speed, std::nullopt, 60.0, true, 5},
    {37, "speedUnstableSeveralMinutes", NotificationGroup::speed, "notificationSpeedAlerts", ZemboPanelView::speed, std::nullopt, 60.0, true, 5},
    {38, "speedImproving", NotificationGroup::speed, "notificationSpeedAlerts", ZemboPanelView::speed, std::nullopt, 60.0, true, 5},
    {39, "speedBelowUsualAverage", NotificationGroup::speed, "notificationSpeedAlerts", ZemboPanelView::speed, std::nullopt, 60.0, true, 5},
    {40, "morningUsageRecap", NotificationGroup::usage, "notificationSummaries", ZemboPanelView::usage, ZemboNotificationRouteDetail::activityMonitorNetwork, 60.0, true, 5},
    {41, "afternoonUsageRecap", NotificationGroup::usage, "notificationSummaries", ZemboPanelView::usage, ZemboNotificationRouteDetail::activityMonitorNetwork, 60.0, true, 5},
    {42, "eveningUsageRecap", NotificationGroup::usage, "notificationSummaries", ZemboPanelView::usage, ZemboNotificationRouteDetail::activityMonitorNetwork, 60.0, true, 5},
    {43, "endOfDaySummary", NotificationGroup::usage, "notificationSummaries", ZemboPanelView::usage, ZemboNotificationRouteDetail::activityMonitorNetwork, 60.0, true, 5},
    {44, "weekendSummary", NotificationGroup::usage, "notificationSummaries", ZemboPanelView::usage, ZemboNotificationRouteDetail::activityMonitorNetwork, 60.0, true, 5},
    {45, "monthlyWrapUp", NotificationGroup::usage, "notificationSummaries", ZemboPanelView::usage, ZemboNotificationRouteDetail::activityMonitorNetwork, 60.0, true, 5},
    {46, "onThisDayComparison", NotificationGroup::usage, "notificationSummaries", ZemboPanelView::usage, std::nullopt, 60.0, true, 5},
    {47, "transferredOneTBSinceInstall", NotificationGroup::usage, "notificationHighUsage", ZemboPanelView::usage, std::nullopt, 60.0, true, 5},
    {48, "connectedToTenNetworks", NotificationGroup::network, "notificationNetworkChanges", ZemboPanelView::breakdown, std::nullopt, 60.0, true, 5},
    {49, "networkShareThisMonth", NotificationGroup::network, "notificationNetworkChanges", ZemboPanelView::breakdown, std::nullopt, 60.0, true, 5},
    {50, "hotspotShareThisWeek", NotificationGroup::network, "notificationNetworkChanges", ZemboPanelView::breakdown, std::nullopt, 60.0, true, 5},
    {51, "connectedForEightHoursToday", NotificationGroup::network, "notificationNetworkChanges", ZemboPanelView::breakdown, std::nullopt, 60.0, true, 5},
    {52, "quietestDayThisMonth", NotificationGroup::usage, "notificationHighUsage", ZemboPanelView::usage, std::nullopt, 60.0, true, 7},
    {53, "busiestDayThisMonth", NotificationGroup::usage, "notificationHighUsage", ZemboPanelView::usage, std::nullopt, 60.0, true, 7},
};
// clang-format on

TEST(NotificationCategoryTest, EveryCategoryMatchesItsRow) {
    // ASSERT rather than EXPECT: if the category list were shorter than the table, the lookups
    // below by row.index could run past its end, so the test stops here.
    ASSERT_EQ(std::size(kCategoryTable), allNotificationCategories().size());
    // A default context is enough because only fixed lists are counted below; those lists do not
    // depend on the context.
    const ZemboNotificationContext context;
    for (const CategoryRow& row : kCategoryTable) {
        // Names the failing category in any failure message from the loop body.
        SCOPED_TRACE(row.rawValue);
        // Fetch by position; the indexOf check on the next line confirms that the position and the
        // category's own index agree.
        const auto category = allNotificationCategories()[static_cast<std::size_t>(row.index)];
        EXPECT_EQ(indexOf(category), row.index);
        EXPECT_EQ(rawValue(category), QLatin1String(row.rawValue));
        EXPECT_EQ(groupOf(category), row.group);
        // The full key is the common prefix plus the row's suffix, e.g.
        // "Zembo.settings.notificationSummaries" for dailyUsageSummary.
        EXPECT_EQ(toggleKey(category), QStringLiteral("Zembo.settings.") + QLatin1String(row.toggle));
        EXPECT_EQ(panelView(category), row.panel);
        EXPECT_EQ(routeDetail(category), row.detail);
        EXPECT_EQ(baseInterval(category), row.baseInterval);
        EXPECT_EQ(takesPartInGlobalInterval(category), row.global);
        // speedTestComplete has a count of 0 and is skipped. Its list length depends on the
        // measured result: 6 titles plus 5 per added set. So no single count would hold for it.
        if (row.templateCount > 0) {
            EXPECT_EQ(templatesForCategory(category, context).size(), row.templateCount);
        }
    }
}

}  // namespace
}  // namespace zembo
