/*
 * Checks the three-view panel cycle and the notification route details against their raw text
 * forms. Each view must round-trip through rawValue and parsePanelView, and next/previous must
 * form one cycle of three. Adding a view therefore means updating every expected neighbour here.
 * Parsing is exact: case, surrounding blanks and texts of the other enum are all refused.
 */
#include "telemetry/model/zembo_panel_view.h"

#include <gtest/gtest.h>

namespace zembo {
namespace {

TEST(ZemboPanelViewTest, RawValuesParseBackAndStepRoundTheCycle) {
    struct Case {
        ZemboPanelView view;
        const char* raw;
        ZemboPanelView next;
        ZemboPanelView previous;
    };
    const Case cases[] = {
        {ZemboPanelView::usage, "usage", ZemboPanelView::speed, ZemboPanelView::breakdown},
        {ZemboPanelView::speed, "speed", ZemboPanelView::breakdown, ZemboPanelView::usage},
        {ZemboPanelView::breakdown, "breakdown", ZemboPanelView::usage, ZemboPanelView::speed},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rawValue(c.view), c.raw);
        EXPECT_EQ(parsePanelView(c.raw), c.view);
        EXPECT_EQ(next(c.view), c.next) << c.raw;
        EXPECT_EQ(previous(c.view), c.previous) << c.raw;
        // Three steps forward return to the start, and one step back undoes one forward; the first
        // holds only while the cycle has exactly three views.
        EXPECT_EQ(next(next(next(c.view))), c.view) << c.raw;
        EXPECT_EQ(previous(next(c.view)), c.view) << c.raw;
    }
}

TEST(ZemboPanelViewTest, OnlyExactTextsParse) {
    // "speedTestResult" is a route detail, not a view, so the two parsers share no texts.
    for (const char* text : {"Speed", "USAGE", " usage", "usage ", "", "speedTestResult", "Breakdown"}) {
        EXPECT_EQ(parsePanelView(text), std::nullopt) << text;
    }
}

TEST(ZemboPanelViewTest, RouteDetailsParseExactly) {
    EXPECT_EQ(parseRouteDetail("speedTestResult"), ZemboNotificationRouteDetail::speedTestResult);
    EXPECT_EQ(parseRouteDetail("activityMonitorNetwork"), ZemboNotificationRouteDetail::activityMonitorNetwork);
    EXPECT_EQ(rawValue(ZemboNotificationRouteDetail::speedTestResult), "speedTestResult");
    EXPECT_EQ(rawValue(ZemboNotificationRouteDetail::activityMonitorNetwork), "activityMonitorNetwork");
    // Route details also match only their exact camel-case text; other casings and view names give
    // nullopt.
    for (const char* text : {"SpeedTestResult", "activitymonitornetwork", "speed", ""}) {
        EXPECT_EQ(parseRouteDetail(text), std::nullopt) << text;
    }
}

}  // namespace
}  // namespace zembo
