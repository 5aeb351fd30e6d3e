#pragma once

// The tray application for tests and benchmarks, made by one builder whose
// every dependency has a named default: a caller names only what it gives
// of its own. Header-only: the test programs and the benchmarks that use it
// link the shell.

#include "app/shell/panel_scene.h"
#include "app/shell/zembo_tray_app.h"
#include "desktop/desktop_integration.h"
#include "desktop/display_opening.h"
#include "fake_telemetry_store.h"
#include "no_provider_logos.h"
#include "notifications/zembo_notification_route.h"
#include "platform/app_config.h"
#include "platform/clock.h"
#include "platform/random_source.h"
#include "platform/scheduler.h"
#include "platform/user_defaults.h"
#include "recording_analytics_tracker.h"
#include "recording_product_analytics.h"

#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace zembo::testing {

// The defaults: settings in memory, the main loop and the system clock,
// recording analytics, a fake store, the desktop the program would open, no
// speed-test session, no login item, fresh click routes, a system monitor
// that opens nothing, no share, and no window contents (a window whose
// content is never made must never be opened). The builder owns the
// defaults it hands out: it must outlive the application it makes.
class TrayAppBuilder {
public:
    TrayAppBuilder& defaults(UserDefaults& defaults) { return given(defaults_, defaults); }
    TrayAppBuilder& mainThread(Scheduler& scheduler) { return given(mainThread_, scheduler); }
    TrayAppBuilder& clock(Clock& clock) { return given(clock_, clock); }
    TrayAppBuilder& tracker(AnalyticsTracker& tracker) { return given(tracker_, tracker); }
    TrayAppBuilder& analytics(ProductAnalytics& analytics) { return given(analytics_, analytics); }
    TrayAppBuilder& store(TelemetryStoreInterface& store) { return given(store_, store); }
    TrayAppBuilder& desktop(DesktopIntegration& desktop) { return given(desktop_, desktop); }
    TrayAppBuilder& routes(ZemboNotificationRouteCoordinator& routes) { return given(routes_, routes); }
    TrayAppBuilder& speedTestSession(SpeedTestSession& session) { return given(speedTestSession_, session); }
    TrayAppBuilder& launchAtLogin(LaunchAtLogin& launchAtLogin, LoginItemService& loginItems) {
        launchAtLogin_ = &launchAtLogin;
        return given(loginItems_, loginItems);
    }
    TrayAppBuilder& openActivityMonitor(std::function<void()> open) {
        openActivityMonitor_ = std::move(open);
        return *this;
    }
    TrayAppBuilder& panel(SceneFactory panel) {
        scenes_.panel = std::move(panel);
        return *this;
    }
    // The program's own panel, on the application's parts, the builder's
    // logos (none come), the system's randomness and an empty configuration.
    TrayAppBuilder& realPanel() {
        return panel([this](const SceneContext& context) {
            return makeTrayPanel(context, {analytics(), defaults(), clock(), mainThread(), logos_,
                                           SystemRandom::shared(), config_, &tracker()});
        });
    }
    TrayAppBuilder& settings(SceneFactory settings) {
        scenes_.settings = std::move(settings);
        return *this;
    }

    std::unique_ptr<ZemboTrayApp> build() {
        return std::make_unique<ZemboTrayApp>(ZemboTrayApp::Dependencies{.defaults = defaults(),
                                                                         .mainThread = mainThread(),
                                                                         .tracker = tracker(),
                                                                         .analytics = analytics(),
                                                                         .store = store(),
                                                                         .desktop = desktop(),
                                                                         .speedTestSession = speedTestSession_,
                                                                         .launchAtLogin = launchAtLogin_,
                                                                         .loginItems = loginItems_,
                                                                         .coordinator = routes(),
                                                                         .openActivityMonitor = openActivityMonitor_,
                                                                         .shareUsage = {}},
                                              scenes_);
    }

    // The parts in use: the given ones, or the builder's own.
    UserDefaults& defaults() { return inUse(defaults_, ownDefaults_); }
    Scheduler& mainThread() { return mainThread_ ? *mainThread_ : QtScheduler::shared(); }
    Clock& clock() { return clock_ ? *clock_ : SystemClock::shared(); }
    AnalyticsTracker& tracker() { return inUse(tracker_, ownTracker_); }
    ProductAnalytics& analytics() { return inUse(analytics_, ownAnalytics_); }
    TelemetryStoreInterface& store() { return inUse(store_, ownStore_); }
    ZemboNotificationRouteCoordinator& routes() { return inUse(routes_, ownRoutes_); }
    DesktopIntegration& desktop() {
        if (!desktop_) {
            ownDesktop_ = openDesktopIntegration();
            desktop_ = ownDesktop_.get();
        }
        return *desktop_;
    }

private:
    template <typename T>
    TrayAppBuilder& given(T*& slot, T& value) {
        slot = &value;
        return *this;
    }
    template <typename T, typename Own>
    T& inUse(T*& slot, std::unique_ptr<Own>& own) {
        if (!slot) {
            own = std::make_unique<Own>();
            slot = own.get();
        }
        return *slot;
    }

    UserDefaults* defaults_ = nullptr;
    Scheduler* mainThread_ = nullptr;
    Clock* clock_ = nullptr;
    AnalyticsTracker* tracker_ = nullptr;
    ProductAnalytics* analytics_ = nullptr;
    TelemetryStoreInterface* store_ = nullptr;
    DesktopIntegration* desktop_ = nullptr;
    ZemboNotificationRouteCoordinator* routes_ = nullptr;
    SpeedTestSession* speedTestSession_ = nullptr;
    LaunchAtLogin* launchAtLogin_ = nullptr;
    LoginItemService* loginItems_ = nullptr;
    std::function<void()> openActivityMonitor_ = [] {};
    ZemboTrayApp::Scenes scenes_;

    std::unique_ptr<UserDefaults> ownDefaults_;
    std::unique_ptr<RecordingAnalyticsTracker> ownTracker_;
    std::unique_ptr<RecordingProductAnalytics> ownAnalytics_;
    std::unique_ptr<FakeTelemetryStore> ownStore_;
    std::unique_ptr<DesktopIntegration> ownDesktop_;
    std::unique_ptr<ZemboNotificationRouteCoordinator> ownRoutes_;
    NoProviderLogos logos_;
    const AppConfig config_{std::map<QString, QString>{}};
};

}  // namespace zembo::testing
