#include "app/app_core.h"

#include "analytics/zembo_analytics_service.h"
#include "analytics/zembo_posthog_service.h"
#include "app/default_settings.h"
#include "app/launch_at_login.h"
#include "notifications/zembo_notification_center.h"
#include "notifications/zembo_notification_sound_player.h"
#include "platform/app_config.h"
#include "platform/clock.h"
#include "platform/linux/canberra_sound_output.h"
#include "platform/linux/linux_network_platform.h"
#include "platform/linux/linux_notification_service.h"
#include "platform/linux/posix_termination_signals.h"
#include "platform/linux/rtnetlink_path_monitor.h"
#include "platform/logging.h"
#include "platform/path_monitor.h"
#include "platform/random_source.h"
#include "platform/scheduler.h"
#include "platform/system_time_zone.h"
#include "platform/termination_watcher.h"
#include "platform/user_defaults.h"
#include "provider/ip_api_provider_info_service.h"
#include "speedtest/speed_test_engine.h"
#include "speedtest/speed_test_session.h"
#include "speedtest/speed_test_transport.h"
#include "store/network_telemetry_store.h"
#include "telemetry/network/network_probes.h"
#include "telemetry/history/telemetry_persistence.h"
#include "telemetry/network/wifi_permission_broker.h"

#include <malloc.h>

namespace zembo {
namespace {

// Large blocks (bucket arrays while years of history are read, the text
// buffer of a save) get mappings of their own, which grow by remapping and
// go back to the system when freed. By default glibc raises this threshold
// after the first large block is freed; the history's arrays then grow
// inside the heap and leave freed copies there that stay resident. Setting
// the threshold (to glibc's default) keeps it where it is.
void keepLargeBlocksMapped() {
    static const bool once = [] { return mallopt(M_MMAP_THRESHOLD, 128 * 1024) == 1; }();
    (void)once;
}

UserDefaults& chosenDefaults(const AppCore::Options& options) {
    return options.defaults ? *options.defaults : UserDefaults::standard();
}

TerminationWatcher& chosenWatcher(const AppCore::Options& options) {
    if (options.terminationWatcher) {
        return *options.terminationWatcher;
    }
    TerminationWatcher& watcher = TerminationWatcher::shared();
    if (!PosixTerminationSignals::watch(watcher)) {
        qCWarning(zemboLog) << "Termination signals are not watched; only a regular quit saves state";
    }
    return watcher;
}

Clock& chosenClock(const AppCore::Options& options) { return options.clock ? *options.clock : SystemClock::shared(); }

Scheduler& chosenScheduler(const AppCore::Options& options) {
    return options.scheduler ? *options.scheduler : QtScheduler::shared();
}

}  // namespace

// Members are built in the order the objects need each other and torn down
// in reverse: the store and the session go before what they use.
struct AppCore::Graph {
    explicit Graph(const Options& options)
        : defaults(chosenDefaults(options)),
          watcher(chosenWatcher(options)),
          clock(chosenClock(options)),
          scheduler(chosenScheduler(options)),
          ownNotificationService(options.notificationService ? nullptr : std::make_unique<LinuxNotificationService>()),
          notificationService(options.notificationService ? *options.notificationService : *ownNotificationService),
          probes(platform.interfaces, platform.wifiClient, platform.wifiStatusStore, platform.processRunner),
          pathMonitor(std::make_unique<RtnetlinkPathMonitor>(platform.interfaces)),
          broker(LinuxNetworkPlatform::makeLocationManager(scheduler)),
          soundOutput(scheduler),
          player(soundOutput, scheduler),
          center(centerDependencies()),
          store(NetworkTelemetryStore::Dependencies{
              .defaults = defaults,
              .clock = clock,
              .scheduler = scheduler,
              .analytics = ZemboPostHogService::shared(),
              .interfaces = platform.interfaces,
              .probes = probes,
              .pathMonitor = pathMonitor.get(),
              .permissionBroker = &broker,
              .terminationWatcher = &watcher,
              .historyFilePath = options.historyFilePath,
              .notifications = &center,
              .providerLookup =
                  [this](const QString& name, std::function<void(ProviderLookupResult)> done) {
                      providerService.lookupProviderDetails(name, std::move(done));
                  }}),
          speedTestTransport(AppConfig::shared(), clock, scheduler, SystemRandom::shared()),
          speedTestEngine(speedTestTransport),
          speedTestSession(SpeedTestSession::Dependencies{.engine = speedTestEngine,
                                                          .defaults = defaults,
                                                          .clock = clock,
                                                          .scheduler = scheduler,
                                                          .productAnalytics = ZemboPostHogService::shared(),
                                                          .analyticsTracker = ZemboAnalyticsService::shared(),
                                                          .makeNotificationCenter = [this] {
                                                              return std::make_unique<ZemboNotificationCenter>(
                                                                  centerDependencies());
                                                          }}) {
        if (options.loginItemService) {
            launchAtLogin = std::make_unique<LaunchAtLogin>(LaunchAtLogin::Dependencies{
                *options.loginItemService, defaults, ZemboPostHogService::shared(), scheduler});
        }
    }

    ZemboNotificationCenter::Dependencies centerDependencies() {
        ZemboPostHogService& posthog = ZemboPostHogService::shared();
        return {notificationService,
                defaults,
                clock,
                scheduler,
                SystemRandom::shared(),
                posthog,
                posthog.notificationRequestInFlight,
                ZemboAnalyticsService::shared(),
                &player,
                &notificationPermissionAskedThisRun};
    }

    UserDefaults& defaults;
    TerminationWatcher& watcher;
    Clock& clock;
    Scheduler& scheduler;
    std::unique_ptr<LinuxNotificationService> ownNotificationService;
    NotificationService& notificationService;
    LinuxNetworkPlatform platform;
    NetworkProbes probes;
    std::unique_ptr<PathMonitor> pathMonitor;
    WiFiSSIDPermissionBroker broker;
    CanberraSoundOutput soundOutput;
    ZemboNotificationSoundPlayer player;
    // Shared by the store's centre and each speed test's.
    bool notificationPermissionAskedThisRun = false;
    ZemboNotificationCenter center;
    const IPAPIProviderInfoService providerService;
    NetworkTelemetryStore store;
    SpeedTestTransport speedTestTransport;
    TransportSpeedTestEngine speedTestEngine;
    SpeedTestSession speedTestSession;
    std::unique_ptr<LaunchAtLogin> launchAtLogin;
};

std::optional<QString> AppCore::standardHistoryFilePath() { return TelemetryPersistence::standardFilePath(); }

AppCore::AppCore(Options options, QObject* parent) : QObject(parent), graph_(std::make_unique<Graph>(options)) {}

AppCore::~AppCore() = default;

void AppCore::launch() {
    if (launched_) {
        return;
    }
    launched_ = true;
    keepLargeBlocksMapped();
    Graph& g = *graph_;

    registerDefaultSettings(g.defaults);
    // There is no Dock on Linux: the tray icon is the program's only presence.

    // The program's own notification delegate: clicks come back through here.
    if (auto* desktop = dynamic_cast<LinuxNotificationService*>(&g.notificationService)) {
        connect(desktop, &LinuxNotificationService::notificationResponse, this, &AppCore::notificationResponseReceived);
    }

    // Connected before the store's own observer, so the flush comes before the
    // save. A process ending in exit() sends nothing: its events stay queued
    // on disk for the next start.
    connect(&g.watcher, &TerminationWatcher::willTerminate, this, [&watcher = g.watcher] {
        if (!watcher.endsInExit()) ZemboPostHogService::shared().endLifecycle();
    });
    ZemboPostHogService::shared().startLifecycle();

    if (g.launchAtLogin) {
        g.launchAtLogin->refreshLaunchAtLogin();
    }

    g.scheduler.post([] { ZemboAnalyticsService::shared().trackLaunch(); });

    // The store asks for the machine's time zone at every tick: the zone's
    // watch is read on the event loop rather than by each of those calls.
    SystemTimeZone::shared().readNoticesOnEventLoop();
    g.store.start();
    // Last on will-terminate: what the steps before wrote reaches the settings file.
    connect(&g.watcher, &TerminationWatcher::willTerminate, this, [&defaults = g.defaults] { defaults.flush(); });
    // What the main thread first uses after this is gone by the time exit()
    // fires it; the history's load and the first tick have used theirs.
    exitWatch_ = std::make_unique<ProcessExitWatch>(g.watcher);
}

TelemetryStoreInterface& AppCore::store() { return graph_->store; }
NetworkTelemetryStore& AppCore::telemetryStore() { return graph_->store; }
SpeedTestSession& AppCore::speedTestSession() { return graph_->speedTestSession; }
ZemboNotificationCenter& AppCore::notificationCenter() { return graph_->center; }
NotificationService& AppCore::notificationService() { return graph_->notificationService; }
ZemboPostHogService& AppCore::productAnalytics() { return ZemboPostHogService::shared(); }
ZemboAnalyticsService& AppCore::analyticsTracker() { return ZemboAnalyticsService::shared(); }
UserDefaults& AppCore::defaults() { return graph_->defaults; }
TerminationWatcher& AppCore::terminationWatcher() { return graph_->watcher; }
LaunchAtLogin* AppCore::launchAtLogin() { return graph_->launchAtLogin.get(); }

}  // namespace zembo

#include "moc_app_core.cpp"
