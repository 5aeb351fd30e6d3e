#include "app/shell/panel_scene.h"

#include "app/shell/zembo_mac_app.h"
#include "app/zembo_notification_route.h"
#include "fake_clock.h"
#include "fake_telemetry_store.h"
#include "manual_scheduler.h"
#include "platform/settings_keys.h"
#include "platform/user_defaults.h"
#include "recording_analytics_tracker.h"
#include "recording_product_analytics.h"
#include "telemetry/model/palette.h"
#include "ui/charts/breakdown_panel.h"
#include "ui/kit/period_selector.h"
#include "ui/kit/rolling_number_text.h"
#include "ui/panel/menu_bar_panel.h"
#include "ui/panel/speed_panel.h"
#include "ui/panel/usage_page.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace zembo {
namespace {

// The tray program's shell with the real panel in its popup.
class PanelSceneTest : public ::testing::Test {
protected:
    std::unique_ptr<ZemboMacApp> makeApp() {
        return std::make_unique<ZemboMacApp>(
            ZemboMacApp::Dependencies{defaults, scheduler, tracker, analytics, store, nullptr, nullptr, nullptr,
                                      coordinator, [] {}, {}},
            ZemboMacApp::Scenes{.panel =
                                    [this](const SceneContext& context) {
                                        return makeMenuBarPanel(context, {analytics, defaults, clock, scheduler});
                                    },
                                .settings = makePlaceholderSettings});
    }
    // The main loop's turn: queued tasks, then the window's layout requests.
    void settle() {
        scheduler.runPosted();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    MenuBarPanel* openPanel(ZemboMacApp& app) {
        app.openPanel();
        settle();
        return qobject_cast<MenuBarPanel*>(app.panelWindow().content());
    }

    testing::FakeClock clock{Date(0), 1000.0};
    testing::ManualScheduler scheduler{&clock};
    UserDefaults defaults;
    testing::RecordingAnalyticsTracker tracker;
    testing::RecordingProductAnalytics analytics;
    testing::FakeTelemetryStore store;
    ZemboNotificationRouteCoordinator coordinator;
};

TEST_F(PanelSceneTest, PanelAndAppShareOneSelectedView) {
    defaults.setString(keys::settings::defaultOpeningView, "speed");
    auto app = makeApp();
    MenuBarPanel* panel = openPanel(*app);
    ASSERT_NE(panel, nullptr);
    // The default opening view, applied as the panel first appears, moves the panel.
    EXPECT_EQ(app->state().panelView(), ZemboPanelView::speed);
    EXPECT_NE(panel->speedPanel(), nullptr);
    EXPECT_EQ(app->panelWindow().size(), QSize(382, 369));

    // The user's own switch becomes the app's view (and the tray's figure).
    panel->controller().switchPanel(ZemboPanelView::usage);
    settle();
    EXPECT_EQ(app->state().panelView(), ZemboPanelView::usage);
    EXPECT_EQ(app->panelWindow().windowTitle(), "Zembo usage");
    EXPECT_EQ(app->panelWindow().size(), QSize(360, 358));

    // A clicked notification's route moves both.
    coordinator.setRequest(ZemboNotificationRouteRequest{QUuid::createUuid(), ZemboPanelView::breakdown, {}});
    settle();
    EXPECT_EQ(app->state().panelView(), ZemboPanelView::breakdown);
    EXPECT_EQ(panel->controller().panelView(), ZemboPanelView::breakdown);
}

// A click on a speed-test notification while the speed page shows: the
// page itself takes the route to the speed-test card.
TEST_F(PanelSceneTest, ARouteReachesTheShownSpeedPage) {
    defaults.setString(keys::settings::defaultOpeningView, "speed");
    auto app = makeApp();
    MenuBarPanel* panel = openPanel(*app);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->controller().speedPage(), nullptr);
    EXPECT_EQ(panel->controller().speedPage()->realtimeMode(), RealtimeSpeedMode::realtime);

    coordinator.setRequest(ZemboNotificationRouteRequest{QUuid::createUuid(), ZemboPanelView::speed,
                                                         ZemboNotificationRouteDetail::speedTestResult});
    settle();
    ASSERT_NE(panel->controller().speedPage(), nullptr);
    EXPECT_EQ(panel->controller().speedPage()->realtimeMode(), RealtimeSpeedMode::speedTest);
}

TEST_F(PanelSceneTest, EachPublishedValueReachesTheOpenPanel) {
    ZemboTelemetry telemetry;
    telemetry.selectedPeriod = UsagePeriod::session;
    telemetry.sessionUsedGB = 0.35;
    telemetry.sessionUsageTrendValues = {0.1, 0.35};
    telemetry.usageTransferBytesByPeriod[UsagePeriod::session] = {300'000'000, 50'000'000};
    store.publish(telemetry);
    auto app = makeApp();
    MenuBarPanel* panel = openPanel(*app);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->usagePage(), nullptr);
    ASSERT_NE(panel->usagePage()->total(), nullptr);
    EXPECT_EQ(panel->usagePage()->total()->text(), "350");

    telemetry.sessionUsedGB = 0.42;
    telemetry.sessionUsageTrendValues = {0.1, 0.35, 0.42};
    telemetry.usageTransferBytesByPeriod[UsagePeriod::session] = {360'000'000, 60'000'000};
    store.publish(telemetry);
    EXPECT_EQ(panel->usagePage()->total()->text(), "420");
}

// The breakdown's legend gains rows when the shown period has more networks:
// the window grows with the page, so its period chips stay on screen.
TEST_F(PanelSceneTest, PanelWindowFollowsThePagesHeight) {
    const auto networks = [](int count) {
        std::vector<BreakdownNetwork> list;
        for (int i = 0; i < count; ++i) {
            list.push_back({QStringLiteral("Wifi \u2022 Network %1").arg(i), QStringLiteral("wifi"), 0.1 * (i + 1),
                            paletteColor(0.1 * i, 0.8, 0.6)});
        }
        return list;
    };
    ZemboTelemetry telemetry;
    telemetry.breakdownNetworksByPeriod[BreakdownPeriod::today] = networks(1);
    telemetry.breakdownNetworksByPeriod[BreakdownPeriod::lastWeek] = networks(6);
    store.publish(telemetry);
    defaults.setString(keys::settings::defaultOpeningView, "breakdown");
    auto app = makeApp();
    MenuBarPanel* panel = openPanel(*app);
    ASSERT_NE(panel, nullptr);
    BreakdownPanel* page = panel->breakdownPanel();
    ASSERT_NE(page, nullptr);
    const int oneRow = app->panelWindow().height();

    const auto expectWholePageShown = [&] {
        settle();
        EXPECT_EQ(app->panelWindow().size(), page->size());
        const QRect chips = page->periodSelector()->geometry();
        EXPECT_LE(chips.bottom(), app->panelWindow().height());
    };
    page->selectPeriod(BreakdownPeriod::lastWeek);
    expectWholePageShown();
    EXPECT_GT(app->panelWindow().height(), oneRow);

    // A published value changes the rows of the period on screen too.
    telemetry.breakdownNetworksByPeriod[BreakdownPeriod::lastWeek] = networks(1);
    store.publish(telemetry);
    expectWholePageShown();
    EXPECT_EQ(app->panelWindow().height(), oneRow);
}

}  // namespace
}  // namespace zembo
