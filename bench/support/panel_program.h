#pragma once

// The tray program as the memory benchmarks of the panel run it: the shell
// with the real panel on the real store, over a synthetic history ending on
// 13 December 2026 in Berlin, fed by a wired link whose counters the
// benchmark moves, with both analytics channels as the program has them
// (nothing configured); offscreen unless a platform is named, in a home of
// its own, with the program's allocator setting. Header-only: the
// benchmarks that use it link the shell.
#include "bench_support.h"
#include "wired_machine.h"

#include "analytics/zembo_analytics_service.h"
#include "analytics/zembo_posthog_service.h"
#include "app/default_settings.h"
#include "app/shell/zembo_tray_app.h"
#include "platform/linux/process_memory.h"
#include "platform/random_source.h"
#include "platform/settings_keys.h"
#include "platform/user_defaults.h"
#include "store/network_telemetry_store.h"
#include "tray_app_builder.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace zembo::bench {

// The main loop for `ms` of real time (animations run), or a few turns:
// queued work, then deferred deletes.
inline void drain(int ms) {
    QElapsedTimer spent;
    spent.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } while (spent.elapsed() < ms);
    for (int i = 0; i < 2; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class PanelProgram {
public:
    // `days` of history; `settings` changes the registered settings before
    // the program starts (the tutorial counts as done).
    explicit PanelProgram(int days, const std::function<void(UserDefaults&)>& settings = {}) : home_(days, settings) {
        store_.start();
        app_ = builder_.defaults(home_.defaults)
                   .mainThread(QtScheduler::shared())
                   .clock(clock_)
                   .tracker(analyticsTracker_)
                   .analytics(productAnalytics_)
                   .store(store_)
                   .realPanel()
                   .build();
        app_->showTrayIcon();
    }

    ZemboTrayApp& app() { return *app_; }

    // Two seconds later, with these many more bytes received and sent: one tick of the store.
    void tick(std::uint64_t received, std::uint64_t sent) {
        machine_.interfaces.receivedBytes += received;
        machine_.interfaces.sentBytes += sent;
        clock_.advance(2.0);
        store_.tick();
    }

    // A click outside the open panel (on the tray icon) closes it.
    void clickOutsideThePanel() {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(-10, -10), QPointF(-10, -10), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&app_->panelWindow(), &press);
    }

private:
    // What is there before the program starts: the history file and the settings.
    struct Home {
        Home(int days, const std::function<void(UserDefaults&)>& settings)
            : historyPath(folder.filePath("Zembo/telemetry-v1.json")) {
            QDir().mkpath(folder.filePath("Zembo"));
            QFile file(historyPath);
            if (!file.open(QIODevice::WriteOnly) || file.write(encodeTelemetrySnapshot(syntheticHistory(days))) < 0) {
                std::fprintf(stderr, "cannot write the history to %s\n", qPrintable(historyPath));
                std::exit(1);
            }
            registerDefaultSettings(defaults);
            defaults.setBool(keys::settings::hasCompletedNavigationTutorial, true);
            if (settings) settings(defaults);
        }
        QTemporaryDir folder;
        QString historyPath;
        UserDefaults defaults;
    };

    Home home_;
    const QTimeZone zone_{"Europe/Berlin"};
    // From the end of the history's two-hour log of deltas on.
    SteppingClock clock_{Calendar(zone_).startOfDay(QDate(2026, 12, 13)) + 86000.0};
    IdleScheduler storeScheduler_;
    WiredMachine machine_;
    ZemboPostHogService productAnalytics_{home_.defaults, QtScheduler::shared(), {}};
    ZemboAnalyticsService analyticsTracker_{ZemboAnalyticsService::Options{
        .defaults = &home_.defaults, .clock = &clock_, .random = &SystemRandom::shared()}};
    NetworkTelemetryStore store_{NetworkTelemetryStore::Dependencies{.defaults = home_.defaults,
                                                                     .clock = clock_,
                                                                     .scheduler = storeScheduler_,
                                                                     .analytics = productAnalytics_,
                                                                     .interfaces = machine_.interfaces,
                                                                     .probes = machine_.probes,
                                                                     .historyFilePath = home_.historyPath,
                                                                     .timeZone = zone_}};
    testing::TrayAppBuilder builder_;
    std::unique_ptr<ZemboTrayApp> app_;
};

// The benchmark's main: the program's allocator setting, offscreen unless a
// platform is named (without the offscreen platform's notes that it cannot
// raise a popup or grab the keyboard, which would bury the figures), a home
// of its own so that the user's files are never touched, and the
// application; then `run` with the arguments.
inline int runPanelBenchmark(int argc, char** argv, const std::function<int(const QStringList&)>& run) {
    returnLargeBlocksWhenFreed();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static const QtMessageHandler qtOwn = qInstallMessageHandler(nullptr);
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (!message.startsWith(QLatin1String("This plugin does not support"))) qtOwn(type, context, message);
        });
    }
    QTemporaryDir xdg;
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        qputenv(name, xdg.filePath(QString::fromLatin1(name)).toLocal8Bit());
    }
    QApplication application(argc, argv);
    return run(QCoreApplication::arguments());
}

}  // namespace zembo::bench
