// zembo-probe: the real store on the real machine, without a window.
// Prints each published telemetry value as one JSON line on standard output.
//   --ticks N   stop after N published values
// SIGTERM, SIGINT and SIGHUP save the history and end the program.
#include "analytics/zembo_analytics_service.h"
#include "analytics/zembo_posthog_service.h"
#include "app/default_settings.h"
#include "notifications/zembo_notification_center.h"
#include "notifications/zembo_notification_sound_player.h"
#include "platform/linux/canberra_sound_output.h"
#include "platform/linux/linux_network_platform.h"
#include "platform/linux/linux_notification_service.h"
#include "platform/random_source.h"
#include "provider/ip_api_provider_info_service.h"
#include "platform/path_monitor.h"
#include "platform/scheduler.h"
#include "platform/termination_watcher.h"
#include "platform/user_defaults.h"
#include "telemetry/network_probes.h"
#include "store/network_telemetry_store.h"
#include "telemetry/telemetry_json.h"
#include "telemetry/telemetry_persistence.h"
#include "telemetry/wifi_permission_broker.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

using namespace zembo;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zembo-probe"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Runs the telemetry store and prints each telemetry value as JSON."));
    parser.addHelpOption();
    QCommandLineOption ticksOption(QStringLiteral("ticks"), QStringLiteral("Stop after N telemetry values."),
                                   QStringLiteral("N"));
    parser.addOption(ticksOption);
    parser.process(app);
    long long maxTicks = -1;
    if (parser.isSet(ticksOption)) {
        bool ok = false;
        maxTicks = parser.value(ticksOption).toLongLong(&ok);
        if (!ok || maxTicks < 1) {
            std::fprintf(stderr, "zembo-probe: --ticks takes a whole number of at least 1\n");
            return 2;
        }
    }

    UserDefaults& defaults = UserDefaults::standard();
    registerDefaultSettings(defaults);

    TerminationWatcher& watcher = TerminationWatcher::shared();
    watcher.watchApplicationQuit();
    watcher.watchTerminationSignals();

    LinuxNetworkPlatform platform;
    NetworkProbes probes(platform.interfaces, platform.wifiClient, platform.wifiStatusStore, platform.processRunner);
    auto pathMonitor = makeSystemPathMonitor();
    WiFiSSIDPermissionBroker broker(LinuxNetworkPlatform::makeLocationManager(QtScheduler::shared()));

    LinuxNotificationService notificationService;
    CanberraSoundOutput soundOutput(QtScheduler::shared());
    ZemboNotificationSoundPlayer player(soundOutput, QtScheduler::shared());
    ZemboNotificationCenter center({notificationService, defaults, SystemClock::shared(), QtScheduler::shared(),
                                    SystemRandom::shared(), ZemboPostHogService::shared(),
                                    ZemboPostHogService::shared().notificationRequestInFlight,
                                    ZemboAnalyticsService::shared(), &player});
    const IPAPIProviderInfoService providerService;

    long long printed = 0;
    NetworkTelemetryStore* storePtr = nullptr;
    auto print = [&] {
        if (!storePtr || (maxTicks > 0 && printed >= maxTicks)) return;
        const std::string line = telemetryToJson(storePtr->telemetry()).dump();
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
        ++printed;
        if (maxTicks > 0 && printed >= maxTicks) {
            // Save before leaving, as a quit would.
            QTimer::singleShot(0, &app, [&watcher] { watcher.trigger(); });
        }
    };

    NetworkTelemetryStore store(NetworkTelemetryStore::Dependencies{
        .defaults = defaults,
        .clock = SystemClock::shared(),
        .scheduler = QtScheduler::shared(),
        .analytics = ZemboPostHogService::shared(),
        .interfaces = platform.interfaces,
        .probes = probes,
        .pathMonitor = pathMonitor.get(),
        .permissionBroker = &broker,
        .terminationWatcher = &watcher,
        .historyFilePath = TelemetryPersistence::standardFilePath(),
        .notifications = &center,
        .providerLookup =
            [&providerService](const QString& name, std::function<void(ProviderLookupResult)> done) {
                providerService.lookupProviderDetails(name, std::move(done));
            },
        .widgetCenter = &WidgetCenter::shared()});
    storePtr = &store;
    QObject::connect(&store, &NetworkTelemetryStore::telemetryChanged, &app, print);
    store.start();
    // The store saves on the same notice first; then the program ends.
    QObject::connect(&watcher, &TerminationWatcher::willTerminate, &app, [] { QCoreApplication::exit(0); },
                     Qt::QueuedConnection);
    if (maxTicks > 0 && printed >= maxTicks) {
        watcher.trigger();
    }
    return app.exec();
}
