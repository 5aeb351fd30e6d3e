#pragma once

#include "desktop/display_opening.h"
#include "fake_clock.h"
#include "manual_scheduler.h"
#include "stand_in_scenes.h"
#include "tray_app_builder.h"

#include <memory>

namespace zembo::testing {

// The tray program's shell with the real panel in its popup, on fakes and
// the desktop the program runs on (an X server's, or offscreen Qt's alone).
struct ShellWithPanel {
    std::unique_ptr<ZemboTrayApp> makeApp() {
        return builder.defaults(defaults)
            .mainThread(scheduler)
            .clock(clock)
            .tracker(tracker)
            .analytics(analytics)
            .store(store)
            .routes(coordinator)
            .desktop(*desktop)
            .realPanel()
            .settings(makeStandInSettings)
            .build();
    }

    FakeClock clock{Date(0), 1000.0};
    ManualScheduler scheduler{&clock};
    UserDefaults defaults;
    RecordingAnalyticsTracker tracker;
    RecordingProductAnalytics analytics;
    FakeTelemetryStore store;
    ZemboNotificationRouteCoordinator coordinator;
    std::unique_ptr<DesktopIntegration> desktop = openDesktopIntegration();
    TrayAppBuilder builder;
};

}  // namespace zembo::testing
