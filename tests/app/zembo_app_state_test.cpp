#include "app/zembo_app_state.h"

#include "manual_scheduler.h"
#include "notifications/zembo_notification_route.h"
#include "platform/user_defaults.h"
#include "recording_analytics_tracker.h"
#include "telemetry/model/zembo_telemetry.h"
#include "platform/settings_keys.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace zembo {
namespace {

using testing::ManualScheduler;
using testing::RecordingAnalyticsTracker;

class AppStateTest : public ::testing::Test {
protected:
    // The views reported as opened since the last call, once their tasks ran.
    std::vector<QString> openedViews() {
        scheduler.runPosted();
        std::vector<QString> views;
        for (const auto& event : tracker.events) {
            EXPECT_EQ(event.name, "view_opened");
            views.push_back(event.parameters.at("view_name"));
        }
        tracker.events.clear();
        return views;
    }
    void click(ZemboPanelView view) {
        coordinator.setRequest(ZemboNotificationRouteRequest{QUuid::createUuid(), view, std::nullopt});
    }

    UserDefaults defaults;
    RecordingAnalyticsTracker tracker;
    ManualScheduler scheduler;
    ZemboNotificationRouteCoordinator coordinator;
    ZemboAppState state{{defaults, tracker, scheduler, coordinator}};
};

TEST_F(AppStateTest, DefaultOpeningViewAppliesOnceAndOnlyWhenItNamesAView) {
    struct Case {
        std::optional<QString> setting;
        ZemboPanelView opensOn;
    };
    // clang-format off
    const Case cases[] = {
        {std::nullopt, ZemboPanelView::usage},      {"speed", ZemboPanelView::speed},
        {"breakdown", ZemboPanelView::breakdown},   {"Speed", ZemboPanelView::usage},
        {"", ZemboPanelView::usage},                {"speed ", ZemboPanelView::usage},
    };
    // clang-format on
    for (const Case& c : cases) {
        UserDefaults settings;
        if (c.setting) settings.setString(keys::settings::defaultOpeningView, *c.setting);
        ZemboAppState app({settings, tracker, scheduler, coordinator});
        app.panelContentAppeared();
        EXPECT_EQ(app.panelView(), c.opensOn) << c.setting.value_or("(absent)").toStdString();
        EXPECT_TRUE(app.didApplyDefaultOpeningView());

        // Later openings keep what the user chose, even when the setting changes.
        app.setPanelView(ZemboPanelView::breakdown);
        settings.setString(keys::settings::defaultOpeningView, "speed");
        app.panelContentAppeared();
        EXPECT_EQ(app.panelView(), ZemboPanelView::breakdown);
    }
}

TEST_F(AppStateTest, ViewOpenedForEveryAppearanceAndEveryChange) {
    defaults.setString(keys::settings::defaultOpeningView, "speed");
    QSignalSpy changes(&state, &ZemboAppState::panelViewChanged);

    state.panelContentAppeared();
    // The default's change and the appearance both report the new view.
    EXPECT_EQ(openedViews(), (std::vector<QString>{"speed", "speed"}));
    state.setPanelView(ZemboPanelView::breakdown);
    state.setPanelView(ZemboPanelView::breakdown);  // no change, no report
    EXPECT_EQ(openedViews(), (std::vector<QString>{"breakdown"}));
    state.panelContentAppeared();
    EXPECT_EQ(openedViews(), (std::vector<QString>{"breakdown"}));
    EXPECT_EQ(changes.count(), 2);
}

// The report waits for a later turn of the main loop; one still waiting
// when the state is gone is dropped, as what it reports to may be gone too.
TEST_F(AppStateTest, AReportStillQueuedWhenTheStateIsGoneIsDropped) {
    auto gone = std::make_unique<ZemboAppState>(ZemboAppState::Dependencies{defaults, tracker, scheduler, coordinator});
    gone->setPanelView(ZemboPanelView::speed);
    gone->panelContentAppeared();
    gone.reset();
    EXPECT_EQ(openedViews(), std::vector<QString>{});
}

TEST_F(AppStateTest, RouteRequestsSelectTheirView) {
    defaults.setString(keys::settings::defaultOpeningView, "speed");
    // A click before the panel was ever shown waits for it, and wins over the default.
    click(ZemboPanelView::breakdown);
    EXPECT_EQ(state.panelView(), ZemboPanelView::usage);
    state.panelContentAppeared();
    EXPECT_EQ(state.panelView(), ZemboPanelView::breakdown);
    EXPECT_EQ(openedViews(), (std::vector<QString>{"speed", "breakdown", "breakdown"}));

    // Once shown, each click switches at once, open or not.
    click(ZemboPanelView::usage);
    EXPECT_EQ(state.panelView(), ZemboPanelView::usage);
    state.setPanelView(ZemboPanelView::speed);
    click(ZemboPanelView::usage);
    EXPECT_EQ(state.panelView(), ZemboPanelView::usage);
    // Appearing again does not replay the last request over the user's choice.
    state.setPanelView(ZemboPanelView::speed);
    state.panelContentAppeared();
    EXPECT_EQ(state.panelView(), ZemboPanelView::speed);
}

// The one subscriber hands each request on to the panel, before the view
// changes, so a shown speed page takes its detail; the request that waited
// for the first appearance is the panel's held route and is not handed on.
TEST_F(AppStateTest, HandsOnEachLaterRequestBeforeSelectingItsView) {
    std::vector<std::pair<ZemboPanelView, ZemboPanelView>> handed;  // request, view selected then
    QObject::connect(&state, &ZemboAppState::routeRequested, [&](const ZemboNotificationRouteRequest& request) {
        handed.emplace_back(request.panelView, state.panelView());
    });
    click(ZemboPanelView::breakdown);
    state.panelContentAppeared();
    EXPECT_TRUE(handed.empty());
    click(ZemboPanelView::speed);
    click(ZemboPanelView::speed);
    using V = ZemboPanelView;
    EXPECT_EQ(handed, (std::vector<std::pair<V, V>>{{V::speed, V::breakdown}, {V::speed, V::speed}}));
}

TEST_F(AppStateTest, StatusFollowsTheSelectionAndTheSettings) {
    ZemboTelemetry telemetry;
    telemetry.todayUsedGB = 0.25;
    telemetry.downloadMbps = 8;
    QSignalSpy settingsChanged(&state, &ZemboAppState::statusSettingsChanged);

    EXPECT_EQ(state.trayStatus(telemetry).symbol, "arrow.down.circle.fill");
    state.setPanelView(ZemboPanelView::speed);
    EXPECT_EQ(state.trayStatus(telemetry).label, "8 Mbps");
    defaults.setString(keys::settings::menuBarDisplayMode, "usage");
    defaults.setString("Zembo.settings.usageUnits", "megabytes");
    defaults.setString(keys::settings::appearance, "dark");  // not the status's business
    EXPECT_EQ(settingsChanged.count(), 2);
    EXPECT_EQ(state.trayStatus(telemetry), (TrayStatus{"arrow.down.circle.fill", "250 MB", 0.25}));
}

}  // namespace
}  // namespace zembo
