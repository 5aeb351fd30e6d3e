#include "app/app_core.h"

#include "analytics/analytics_requests.h"
#include "analytics/client_id_vault.h"
#include "analytics/zembo_analytics_service.h"
#include "analytics/zembo_posthog_service.h"
#include "app/default_settings.h"
#include "app/launch_at_login.h"
#include "net/http_client.h"
#include "notifications/zembo_notification_center.h"
#include "notifications/zembo_notification_route.h"
#include "notifications/zembo_notification_sound_player.h"
#include "platform/app_config.h"
#include "platform/clock.h"
#include "platform/linux/canberra_sound_output.h"
#include "platform/linux/linux_desktop_programs.h"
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

// The settings file in the user's configuration folder. Writes are gathered
// and made by the event loop; what is pending is written at will-terminate,
// at quit and when the core goes.
std::unique_ptr<UserDefaults> settingsFile(const AppCore::Options& options, Scheduler& scheduler) {
    if (options.defaults) {
        return nullptr;
    }
    auto defaults = std::make_unique<UserDefaults>(UserDefaults::standardFilePath(), scheduler);
    defaults->flushAtApplicationQuit();
    return defaults;
}

std::unique_ptr<TerminationWatcher> watcherOfItsOwn(const AppCore::Options& options) {
    if (options.terminationWatcher) {
        return nullptr;
    }
    auto watcher = std::make_unique<TerminationWatcher>();
    watcher->watchApplicationQuit();
    if (!PosixTerminationSignals::watch(*watcher)) {
        qCWarning(zemboLog) << "Termination signals are not watched; only a regular quit saves state";
    }
    return watcher;
}

template <typename T>
T& givenOr(T* given, const std::unique_ptr<T>& own) {
    return given ? *given : *own;
}

// The Google Analytics sender on the core's settings, clock and
// randomness, with the ids, the address and the secret store the
// configuration names.
ZemboAnalyticsService::Options googleAnalyticsOptions(const AppConfig& config, UserDefaults& defaults, Clock& clock,
                                                      RandomSource& random) {
    ZemboAnalyticsService::Options options;
    options.defaults = &defaults;
    options.clock = &clock;
    options.random = &random;
    options.vault = std::make_shared<SecretServiceVault>(SecretServiceVault::serviceNameFor(config));
    options.measurementID = config.value(AppConfig::kGoogleAnalyticsMeasurementId);
    options.apiSecret = config.value(AppConfig::kGoogleAnalyticsAPISecret);
    options.collectionBaseURL = config.value(AppConfig::kGoogleAnalyticsBaseURL);
    options.application = ApplicationInfo::current();
    options.system = SystemFacts::current();
    return options;
}

}  // namespace

// Members are built in the order the objects need each other and torn down
// in reverse: the store and the session go before what they use.
struct AppCore::Graph {
    explicit Graph(const Options& options)
        : ownConfig(options.config ? nullptr : std::make_unique<AppConfig>()),
          config(options.config ? *options.config : *ownConfig),
          clock(options.clock ? *options.clock : SystemClock::shared()),
          scheduler(options.scheduler ? *options.scheduler : QtScheduler::shared()),
          random(SystemRandom::shared()),
          ownDefaults(settingsFile(options, scheduler)),
          defaults(givenOr(options.defaults, ownDefaults)),
          ownWatcher(watcherOfItsOwn(options)),
          watcher(givenOr(options.terminationWatcher, ownWatcher)),
          network(http, scheduler),
          productAnalytics(defaults, scheduler,
                           ZemboPostHogService::Options{
                               .configuration = [this] { return ZemboPostHogConfiguration::fromAppConfig(config); },
                               .storage = PostHogStorage::inDataFolder(config),
                               .clientEnvironment = {&scheduler, &clock, &random, &network}}),
          analyticsTracker(googleAnalyticsOptions(config, defaults, clock, random)),
          ownNotificationService(options.notificationService ? nullptr : std::make_unique<LinuxNotificationService>()),
          notificationService(options.notificationService ? *options.notificationService : *ownNotificationService),
          probes(platform.interfaces, platform.wifiClient, platform.wifiStatusStore, platform.processRunner),
          pathMonitor(std::make_unique<RtnetlinkPathMonitor>(platform.interfaces)),
          broker(LinuxNetworkPlatform::makeLocationManager(scheduler)),
          soundOutput(scheduler),
          player(soundOutput, scheduler),
          center(centerDependencies()),
          // Lookups run on the main thread's loop, whatever the store runs on.
          providerService(config, http, QtScheduler::shared()),
          store(NetworkTelemetryStore::Dependencies{
              .defaults = defaults,
              .clock = clock,
              .scheduler = scheduler,
              .analytics = productAnalytics,
              .interfaces = platform.interfaces,
              .probes = probes,
              .pathMonitor = pathMonitor.get(),
              .permissionBroker = &broker,
              .terminationWatcher = &watcher,
              .historyFilePath = options.historyFilePath,
              .systemTimeZone = &timeZone,
              .notifications = &center,
              .providerLookup =
                  [this](const QString& name, std::function<void(ProviderLookupResult)> done) {
                      providerService.lookupProviderDetails(name, std::move(done));
                  }}),
          speedTestTransport(config, clock, scheduler, random),
          speedTestEngine(speedTestTransport),
          speedTestSession(SpeedTestSession::Dependencies{.engine = speedTestEngine,
                                                          .defaults = defaults,
                                                          .clock = clock,
                                                          .scheduler = scheduler,
                                                          .productAnalytics = productAnalytics,
                                                          .analyticsTracker = analyticsTracker,
                                                          .makeNotificationCenter = [this] {
                                                              return std::make_unique<ZemboNotificationCenter>(
                                                                  centerDependencies());
                                                          }}) {
        if (options.loginItemService) {
            launchAtLogin = std::make_unique<LaunchAtLogin>(
                LaunchAtLogin::Dependencies{*options.loginItemService, defaults, productAnalytics, scheduler});
        }
    }

    ZemboNotificationCenter::Dependencies centerDependencies() {
        return {notificationService,
                defaults,
                clock,
                scheduler,
                random,
                productAnalytics,
                productAnalytics.notificationRequestInFlight,
                analyticsTracker,
                &player,
                &notificationPermissionAskedThisRun};
    }

    std::unique_ptr<AppConfig> ownConfig;
    const AppConfig& config;
    Clock& clock;
    Scheduler& scheduler;
    RandomSource& random;
    std::unique_ptr<UserDefaults> ownDefaults;
    UserDefaults& defaults;
    std::unique_ptr<TerminationWatcher> ownWatcher;
    TerminationWatcher& watcher;
    // The machine's zone, looked up again only when it may have changed.
    SystemTimeZone timeZone;
    HttpClient http;
    ClientAnalyticsRequests network;
    ZemboPostHogService productAnalytics;
    ZemboAnalyticsService analyticsTracker;
    ZemboNotificationRouteCoordinator routes;
    LinuxDesktopPrograms desktopPrograms;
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
    connect(&g.watcher, &TerminationWatcher::willTerminate, this,
            [&watcher = g.watcher, &posthog = g.productAnalytics] {
                if (!watcher.endsInExit()) posthog.endLifecycle();
            });
    g.productAnalytics.startLifecycle();

    if (g.launchAtLogin) {
        g.launchAtLogin->refreshLaunchAtLogin();
    }

    g.scheduler.post([&tracker = g.analyticsTracker] { tracker.trackLaunch(); });

    // The store asks for the machine's time zone at every tick: the zone's
    // watch is read on the event loop rather than by each of those calls.
    g.timeZone.readNoticesOnEventLoop();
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
ZemboPostHogService& AppCore::productAnalytics() { return graph_->productAnalytics; }
ZemboAnalyticsService& AppCore::analyticsTracker() { return graph_->analyticsTracker; }
UserDefaults& AppCore::defaults() { return graph_->defaults; }
TerminationWatcher& AppCore::terminationWatcher() { return graph_->watcher; }
LaunchAtLogin* AppCore::launchAtLogin() { return graph_->launchAtLogin.get(); }
const AppConfig& AppCore::config() { return graph_->config; }
Clock& AppCore::clock() { return graph_->clock; }
Scheduler& AppCore::mainThread() { return graph_->scheduler; }
RandomSource& AppCore::random() { return graph_->random; }
HttpClient& AppCore::httpClient() { return graph_->http; }
ZemboNotificationRouteCoordinator& AppCore::notificationRoutes() { return graph_->routes; }
DesktopPrograms& AppCore::desktopPrograms() { return graph_->desktopPrograms; }

}  // namespace zembo

#include "moc_app_core.cpp"
