#include "app/shell/zembo_tray_app.h"

#include "desktop/desktop_integration.h"
#include "fake_telemetry_store.h"
#include "manual_scheduler.h"
#include "notifications/zembo_notification_route.h"
#include "platform/settings_keys.h"
#include "platform/user_defaults.h"
#include "recording_analytics_tracker.h"
#include "recording_product_analytics.h"
#include "stand_in_scenes.h"
#include "tray_app_builder.h"
#include "telemetry/model/zembo_telemetry.h"
#include "ui/kit/theme.h"

#include <gtest/gtest.h>

namespace zembo {
namespace {

class ZemboTrayAppTest : public ::testing::Test {
protected:
    std::unique_ptr<ZemboTrayApp> makeApp() {
        return builder.defaults(defaults)
            .mainThread(scheduler)
            .tracker(tracker)
            .analytics(analytics)
            .store(store)
            .routes(coordinator)
            .desktop(desktop)
            .panel(testing::makeStandInPanel)
            .settings(testing::makeStandInSettings)
            .build();
    }
    // Runs the posted work, then returns and clears the recorded view names, so each call sees
    // only the openings since the previous call.
    std::vector<QString> openedViews() {
        scheduler.runPosted();
        std::vector<QString> views;
        for (const auto& event : tracker.events) views.push_back(event.parameters.at("view_name"));
        tracker.events.clear();
        return views;
    }

    // The app reads these defaults while it runs: writes made after makeApp, as in the tests
    // below, reach it at once.
    UserDefaults defaults;
    testing::ManualScheduler scheduler;
    testing::RecordingAnalyticsTracker tracker;
    testing::RecordingProductAnalytics analytics;
    testing::FakeTelemetryStore store;
    ZemboNotificationRouteCoordinator coordinator;
    DesktopIntegration desktop;
    testing::TrayAppBuilder builder;
};

TEST_F(ZemboTrayAppTest, StatusFollowsEveryValueAndTheSelectedView) {
    auto app = makeApp();
    // Before any telemetry arrives, the icon shows "0 KB".
    EXPECT_EQ(app->trayIcon().status().label, "0 KB");
    ZemboTelemetry telemetry;
    telemetry.todayUsedGB = 3.5;
    telemetry.downloadMbps = 120;
    store.publish(telemetry);
    // The default view shows today's usage: 3.5 becomes "3.5 GB". Switching to the speed view
    // shows downloadMbps instead: 120 becomes "120 Mbps".
    EXPECT_EQ(app->trayIcon().systemTrayIcon().toolTip(), "3.5 GB");
    app->state().setPanelView(ZemboPanelView::speed);
    EXPECT_EQ(app->trayIcon().systemTrayIcon().toolTip(), "120 Mbps");
    EXPECT_EQ(app->panelWindow().windowTitle(), "Zembo speed");
    // A stored display mode of "usage" picks the usage symbol even while the speed view is
    // selected.
    defaults.setString(keys::settings::menuBarDisplayMode, "usage");
    EXPECT_EQ(app->trayIcon().status().symbol, "arrow.down.circle.fill");
}

TEST_F(ZemboTrayAppTest, EachOpeningOfThePanelIsReported) {
    defaults.setString(keys::settings::defaultOpeningView, "breakdown");
    auto app = makeApp();
    // The panel's content is not built until the panel is first opened.
    EXPECT_EQ(app->panelWindow().content(), nullptr);
    app->togglePanel();
    ASSERT_TRUE(app->panelWindow().isVisible());
    EXPECT_EQ(app->state().panelView(), ZemboPanelView::breakdown);
    // The first opening is expected to record the view twice; a later reopening records it once.
    EXPECT_EQ(openedViews(), (std::vector<QString>{"breakdown", "breakdown"}));
    app->togglePanel();
    EXPECT_FALSE(app->panelWindow().isVisible());
    app->togglePanel();
    EXPECT_EQ(openedViews(), (std::vector<QString>{"breakdown"}));

    // The settings window comes forward and the panel makes way.
    app->openSettingsWindow();
    EXPECT_TRUE(app->settingsWindow().isVisible());
    EXPECT_FALSE(app->panelWindow().isVisible());
}

// The views draw in the scheme of the stored appearance setting, from the
// start and at each change.
TEST_F(ZemboTrayAppTest, TheAppearanceSettingPicksTheViewsScheme) {
    // The colour scheme is process-wide, so it is saved here and restored at the end, keeping it
    // from leaking into other tests.
    const ColorScheme before = currentColorScheme();
    defaults.setString(keys::settings::appearance, "dark");
    auto app = makeApp();
    EXPECT_EQ(currentColorScheme(), ColorScheme::dark);
    defaults.setString(keys::settings::appearance, "light");
    EXPECT_EQ(currentColorScheme(), ColorScheme::light);
    defaults.setString(keys::settings::appearance, "dark");
    EXPECT_EQ(currentColorScheme(), ColorScheme::dark);
    setColorScheme(before);
}

TEST_F(ZemboTrayAppTest, TheShowInDockSettingDecidesTheSettingsWindowKind) {
    struct Case {
        const char* name;
        std::optional<DefaultsValue> stored;
        bool inTaskbar;
    };
    // Only a stored boolean true puts the window in the taskbar; a text "true" counts the same as
    // no value.
    const Case cases[] = {
        {"absent", std::nullopt, false},
        {"true", true, true},
        {"false", false, false},
        {"a text", QString("true"), false},
    };
    for (const Case& c : cases) {
        // Each case gets fresh defaults and a fresh builder, so no case sees a value stored by
        // another.
        UserDefaults settings;
        if (c.stored) settings.set(keys::settings::showInDock, *c.stored);
        testing::TrayAppBuilder builder;
        const std::unique_ptr<ZemboTrayApp> app = builder.defaults(settings).desktop(desktop).build();
        // Taskbar presence is applied explicitly before it is checked.
        app->applyTaskbarPresence();
        EXPECT_EQ(app->settingsWindow().isShownInTaskbar(), c.inTaskbar) << c.name;
        // The settings window's own switch applies at once.
        app->sceneContext().setShownInTaskbar(!c.inTaskbar);
        EXPECT_EQ(app->settingsWindow().isShownInTaskbar(), !c.inTaskbar) << c.name;
    }
}

}  // namespace
}  // namespace zembo
