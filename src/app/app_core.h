#pragma once

#include "platform/notification_service.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace zembo {

class AppConfig;
class Clock;
class DesktopPrograms;
class HttpClient;
class LaunchAtLogin;
class LoginItemService;
class NetworkTelemetryStore;
class ProcessExitWatch;
class RandomSource;
class Scheduler;
class SpeedTestSession;
class TelemetryStoreInterface;
class TerminationWatcher;
class UserDefaults;
class ZemboAnalyticsService;
class ZemboNotificationCenter;
class ZemboNotificationRouteCoordinator;
class ZemboPostHogService;

// The program without its windows: the one place its services are made.
// It builds and owns the whole object graph (the configuration, the
// settings, the HTTP client, the Linux platform, probes, path monitor,
// Wi-Fi permission broker, notification service, centre, tone and click
// routes, provider lookup, store, speed-test session and engine, both
// analytics channels) and runs the launch sequence and the shut-down in
// their order; the shells and views are handed what they use from here.
// The tray program and the headless zembo-probe both stand on it. Main
// thread only.
class AppCore final : public QObject {
    Q_OBJECT
public:
    struct Options {
        // None: the settings file in the user's configuration folder,
        // written at will-terminate and when the application quits.
        UserDefaults* defaults = nullptr;
        // None: a watcher of the core's own, hooked to the application's
        // quit and to SIGTERM, SIGINT and SIGHUP.
        TerminationWatcher* terminationWatcher = nullptr;
        // Where the program registers itself to start at login; none leaves
        // the login item alone (a developer tool must never register itself).
        LoginItemService* loginItemService = nullptr;
        // None: the desktop's notification service over D-Bus.
        NotificationService* notificationService = nullptr;
        // The history file; absent keeps the history in memory only.
        std::optional<QString> historyFilePath = standardHistoryFilePath();
        // None: the system clock and the Qt event loop. A benchmark drives
        // the whole program on a clock of its own through these.
        Clock* clock = nullptr;
        Scheduler* scheduler = nullptr;
        // None: read from the environment and the configuration file.
        const AppConfig* config = nullptr;
    };

    static std::optional<QString> standardHistoryFilePath();

    explicit AppCore(Options options, QObject* parent = nullptr);
    ~AppCore() override;

    // The launch sequence, once: registers the settings' defaults, takes the
    // notification service's clicks, starts product analytics' lifecycle,
    // brings the login item in line with its setting, queues the Google
    // Analytics launch events, and then starts the store, whose first value
    // reaches whoever connected before. Will-terminate then flushes product
    // analytics first, saves the history second and writes pending settings last;
    // from then on a process that ends through exit() (a lost display
    // connection) saves the same way, without the flush, which it could not send.
    void launch();

    TelemetryStoreInterface& store();
    NetworkTelemetryStore& telemetryStore();
    SpeedTestSession& speedTestSession();
    ZemboNotificationCenter& notificationCenter();
    // The desktop's notification service the centre posts to.
    NotificationService& notificationService();
    ZemboPostHogService& productAnalytics();
    ZemboAnalyticsService& analyticsTracker();
    UserDefaults& defaults();
    TerminationWatcher& terminationWatcher();
    // None when no login-item service was given.
    LaunchAtLogin* launchAtLogin();
    const AppConfig& config();
    Clock& clock();
    // The main thread's event loop, or the scheduler given in its place.
    Scheduler& mainThread();
    RandomSource& random();
    // The main thread's HTTP client, for what asks the web from there.
    HttpClient& httpClient();
    // Where clicked notifications publish the panel view they open.
    ZemboNotificationRouteCoordinator& notificationRoutes();
    // The programs on the desktop (the system monitor, the file manager).
    DesktopPrograms& desktopPrograms();

signals:
    // A click on one of the program's notifications, on the main thread.
    void notificationResponseReceived(const zembo::NotificationResponse& response);

private:
    struct Graph;
    std::unique_ptr<Graph> graph_;
    // Goes before the graph it saves.
    std::unique_ptr<ProcessExitWatch> exitWatch_;
    bool launched_ = false;
};

}  // namespace zembo
