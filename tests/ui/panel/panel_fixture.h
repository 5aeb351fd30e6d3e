#pragma once

#include "fake_clock.h"
#include "fake_telemetry_store.h"
#include "manual_scheduler.h"
#include "recording_product_analytics.h"

#include "platform/settings_keys.h"
#include "platform/user_defaults.h"
#include "ui/panel/tray_panel_controller.h"

#include <memory>
#include <optional>
#include <vector>

namespace zembo::testing {

// The panel root with everything it reaches outside faked: time, the main
// loop, analytics, settings, the held notification route, the speed-test
// session's restore, and the store. The user has been through the
// tutorial; a test of the first run clears the flag before opening.
struct PanelFixture {
    FakeClock clock{Date(0), 1000.0};
    ManualScheduler scheduler{&clock};
    RecordingProductAnalytics analytics;
    UserDefaults defaults;
    FakeTelemetryStore store;
    std::optional<ZemboNotificationRouteRequest> heldRoute;
    int restoreCount = 0;
    std::vector<Date> firstSeenDates;
    std::vector<Date> countedOpens;
    int supportPagesOpened = 0;
    std::unique_ptr<TrayPanelController> panel;

    explicit PanelFixture(ZemboTelemetry telemetry = {}, ZemboPanelView view = ZemboPanelView::usage,
                          bool hasSupportPage = true)
        : store(std::move(telemetry)) {
        defaults.setBool(keys::settings::hasCompletedNavigationTutorial, true);
        panel = std::make_unique<TrayPanelController>(
            TrayPanelController::Dependencies{
                analytics, defaults, clock, scheduler, store, [this] { return heldRoute; }, [this] { ++restoreCount; },
                [this](Date now) { firstSeenDates.push_back(now); }, [this](Date now) { countedOpens.push_back(now); },
                hasSupportPage ? std::function<void()>([this] { ++supportPagesOpened; }) : nullptr},
            view);
    }

    // The panel window comes on screen; its first tasks run.
    void open() {
        panel->handlePanelWillOpen();
        panel->handlePanelOpen();
        scheduler.runPosted();
    }
    void close() { panel->handlePanelClose(); }
    void selectPeriod(UsagePeriod period) {
        panel->selectUsagePeriod(period);
        scheduler.runPosted();
    }
    void switchTo(ZemboPanelView view) {
        panel->switchPanel(view);
        scheduler.runPosted();
    }
};

// What a page sends each time it appears.
inline const RecordingProductAnalytics::Capture kUsageViewed{ZemboPostHogEvent::usageViewed, {}};
inline const RecordingProductAnalytics::Capture kSpeedViewed{ZemboPostHogEvent::speedViewed, {}};

}  // namespace zembo::testing
