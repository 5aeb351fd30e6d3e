#pragma once

// The settings window's whole neighbourhood as fakes: in-memory defaults
// with the launch registration, a store that records its actions, a real
// speed-test session on an idle engine, a notification service and a
// Location manager the test scripts, a login item, the desktop, analytics
// recorders and a manual scheduler.
#include "fake_network_platform.h"
#include "app/default_settings.h"
#include "fake_clock.h"
#include "fake_desktop.h"
#include "fake_notification_service.h"
#include "fake_telemetry_store.h"
#include "manual_scheduler.h"
#include "notifications/zembo_notification_center.h"
#include "platform/settings_keys.h"
#include "platform/user_defaults.h"
#include "recording_analytics_tracker.h"
#include "recording_product_analytics.h"
#include "scripted_login_item_service.h"
#include "scripted_random.h"
#include "speedtest/speed_test_session.h"
#include "ui/settings/zembo_settings_view_model.h"

#include <QPromise>
#include <QStringList>
#include <memory>

namespace zembo::testing {

// No speed test runs: the settings only read and clear results.
class IdleSpeedTestEngine final : public SpeedTestEngine {
public:
    void measureLatency(SpeedTestCancellationPtr, std::function<void(std::vector<double>)>) override {}
    void measureDownload(SpeedTestProgress, SpeedTestCancellationPtr,
                         std::function<void(SpeedTestRateOutcome)>) override {}
    void measureUpload(SpeedTestProgress, double, SpeedTestCancellationPtr,
                       std::function<void(SpeedTestRateOutcome)>) override {}
};

struct SettingsFixture {
    SettingsFixture() {
        registerDefaultSettings(defaults);
        auto manager = std::make_unique<FakeLocationManager>();
        location = manager.get();
        location->status = LocationAuthorizationStatus::AuthorizedAlways;
        locationManager = std::move(manager);
    }

    // The view model, made once on first use (after the test set things up).
    ZemboSettingsViewModel& model() {
        if (!model_) {
            model_ = std::make_unique<ZemboSettingsViewModel>(dependencies());
        }
        return *model_;
    }
    void destroyModel() { model_.reset(); }

    // The store may be replaced by one of the test's own.
    ZemboSettingsViewModel::Dependencies dependencies(TelemetryStoreInterface* otherStore = nullptr) {
        return ZemboSettingsViewModel::Dependencies{
            .defaults = defaults,
            .store = otherStore ? *otherStore : store,
            .speedTestSession = session,
            .panelView = [this] { return panelView; },
            .productAnalytics = analytics,
            .refreshProductAnalytics = [this] { log << QStringLiteral("refresh analytics"); },
            .analyticsTracker = tracker,
            .trackLaunch =
                [this] {
                    log << QStringLiteral("track launch");
                    tracker.track(QStringLiteral("app_launched"));
                    QPromise<void> promise;
                    promise.start();
                    promise.finish();
                    return promise.future();
                },
            .mainThread = scheduler,
            .permissions = {std::move(locationManager), notifications, center},
            .loginItems = &loginItems,
            .setLaunchAtLogin = [this](bool on) { log << QStringLiteral("launch at login %1").arg(on); },
            .setShownInTaskbar = [this](bool on) { log << QStringLiteral("dock %1").arg(on); },
            // Notes how many product events came before it.
            .openSupportPage =
                [this] { log << QStringLiteral("support page after %1").arg(analytics.captures.size()); },
            .pasteboard = pasteboard,
            .workspace = workspace,
            .programs = programs,
            .chooseExportPath =
                [this](const QString& proposed) {
                    proposedNames << proposed;
                    return exportPath;
                },
            .dataFolder = dataFolder,
            .identity = identity,
        };
    }

    // The events product analytics captured, by wire name order.
    std::vector<ZemboPostHogEvent> events() const { return analytics.events(); }

    UserDefaults defaults;
    FakeTelemetryStore store;
    FakeClock clock;
    ManualScheduler scheduler{&clock};
    RecordingProductAnalytics analytics;
    RecordingAnalyticsTracker tracker;
    IdleSpeedTestEngine engine;
    SpeedTestSession session{
        SpeedTestSession::Dependencies{engine, defaults, clock, scheduler, analytics, tracker, {}}};
    FakeNotificationService notifications;
    ScriptedRandom random;
    bool inFlight = false;
    ZemboNotificationCenter center{ZemboNotificationCenter::Dependencies{notifications, defaults, clock, scheduler,
                                                                         random, analytics, inFlight, tracker}};
    std::unique_ptr<LocationManager> locationManager;
    FakeLocationManager* location = nullptr;
    ScriptedLoginItemService loginItems;
    FakePasteboard pasteboard;
    RecordingWorkspace workspace;
    RecordingDesktopPrograms programs;
    ZemboPanelView panelView = ZemboPanelView::usage;
    std::optional<QString> exportPath;
    QStringList proposedNames;
    std::optional<QString> dataFolder;
    SettingsAppIdentity identity{QStringLiteral("1.4.0"), QStringLiteral("142"), QStringLiteral("app.zembo.Zembo"),
                                 OsRelease{QStringLiteral("Debian GNU/Linux"), QStringLiteral("12"),
                                           QStringLiteral("Debian GNU/Linux 12 (bookworm)")}};
    // What the window's neighbours were asked to do, in order.
    QStringList log;

private:
    std::unique_ptr<ZemboSettingsViewModel> model_;
};

}  // namespace zembo::testing
