#pragma once

#include "platform/notification_service.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace zembo {

class Clock;
class LaunchAtLogin;
class LoginItemService;
class NetworkTelemetryStore;
class ProcessExitWatch;
class Scheduler;
class SpeedTestSession;
class TelemetryStoreInterface;
class TerminationWatcher;
class UserDefaults;
class ZemboAnalyticsService;
class ZemboNotificationCenter;
class ZemboPostHogService;

// The program without its windows: builds and owns the whole object graph
// (the Linux platform, probes, path monitor, Wi-Fi permission broker,
// notification service, centre and tone, provider lookup, store, speed-test
// session and engine) and runs the launch sequence and the shut-down in
// their order. The tray program and the headless zembo-probe both stand on
// it. Main thread only.
class AppCore final : public QObject {
    Q_OBJECT
public:
    struct Options {
        // None: the standard user defaults.
        UserDefaults* defaults = nullptr;
        // None: the process-wide watcher, hooked to the application's quit
        // and to SIGTERM, SIGINT and SIGHUP.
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
