#pragma once

#include "app/shell/panel_scene.h"
#include "app/shell/zembo_mac_app.h"
#include "desktop/desktop_integration.h"
#include "desktop/display_opening.h"
#include "fake_clock.h"
#include "fake_telemetry_store.h"
#include "manual_scheduler.h"
#include "no_provider_logos.h"
#include "platform/app_config.h"
#include "platform/random_source.h"
#include "notifications/zembo_notification_route.h"
#include "platform/user_defaults.h"
#include "recording_analytics_tracker.h"
#include "recording_product_analytics.h"
#include "stand_in_scenes.h"

#include <memory>

namespace zembo::testing {

// The tray program's shell with the real panel in its popup, on fakes and
// the desktop the program runs on (an X server's, or offscreen Qt's alone).
struct ShellWithPanel {
    std::unique_ptr<ZemboMacApp> makeApp() {
        return std::make_unique<ZemboMacApp>(
            ZemboMacApp::Dependencies{defaults,
                                      scheduler,
                                      tracker,
                                      analytics,
                                      store,
                                      *desktop,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      coordinator,
                                      [] {},
                                      {}},
            ZemboMacApp::Scenes{.panel =
                                    [this](const SceneContext& context) {
                                        return makeMenuBarPanel(
                                            context, {analytics, defaults, clock, scheduler, logos, random, config});
                                    },
                                .settings = makeStandInSettings});
    }

    FakeClock clock{Date(0), 1000.0};
    ManualScheduler scheduler{&clock};
    UserDefaults defaults;
    RecordingAnalyticsTracker tracker;
    RecordingProductAnalytics analytics;
    FakeTelemetryStore store;
    ZemboNotificationRouteCoordinator coordinator;
    NoProviderLogos logos;
    SystemRandom random;
    const AppConfig config{std::map<QString, QString>{}};
    std::unique_ptr<DesktopIntegration> desktop = openDesktopIntegration();
};

}  // namespace zembo::testing
