// Memory over panel openings. The tray program's shell (tray icon, popup,
// shared view state) with the real panel, on the real store with a
// three-year history, fed by a wired link whose counters move (traffic),
// and the program's own analytics services; offscreen. The panel opens and
// closes N times as the user does it (a click outside closes it), the store
// ticking once while it is open and once while it is closed. After a
// warm-up, the resident set and the heap in use are read before and after,
// and their growth is printed per 1000 cycles. Memory that each opening
// keeps and never uses again shows up here; a leak checker does not see it,
// since it is still reachable.
//   bench_panel_cycle [--cycles N] [--warmup N] [--days D] [--view usage|speed|breakdown]
//                     [--dwell MS] [--switch on]
// --dwell: real time the panel stays open, and closed (animations run);
// --switch on: each opening shows the next view.
#include "bench_support.h"
#include "wired_machine.h"

#include "analytics/zembo_analytics_service.h"
#include "analytics/zembo_posthog_service.h"
#include "app/default_settings.h"
#include "app/shell/panel_scene.h"
#include "app/shell/zembo_tray_app.h"
#include "desktop/desktop_integration.h"
#include "desktop/display_opening.h"
#include "notifications/zembo_notification_route.h"
#include "tray_app_builder.h"
#include "platform/linux/process_memory.h"
#include "platform/random_source.h"
#include "platform/settings_keys.h"
#include "platform/user_defaults.h"
#include "store/network_telemetry_store.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <unistd.h>

namespace zembo::bench {
namespace {

struct Memory {
    double residentKB = 0;
    double heapKB = 0;
};

Memory memoryNow() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    const struct mallinfo2 heap = mallinfo2();
    return {static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024.0,
            static_cast<double>(heap.uordblks + heap.hblkhd) / 1024.0};
}

struct Options {
    int cycles = 1000;
    int warmup = 200;
    int days = 3 * 365;
    QString view = QStringLiteral("usage");
    // Real time the panel stays open, and closed, in each cycle.
    int dwellMs = 0;
    // Each opening shows the next view.
    bool switchViews = false;
};

Options parse(const QStringList& arguments) {
    Options options;
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        const QString& name = arguments[i];
        const QString& value = arguments[i + 1];
        if (name == QLatin1String("--cycles"))
            options.cycles = std::max(1, value.toInt());
        else if (name == QLatin1String("--warmup"))
            options.warmup = std::max(0, value.toInt());
        else if (name == QLatin1String("--days"))
            options.days = std::max(1, value.toInt());
        else if (name == QLatin1String("--view"))
            options.view = value;
        else if (name == QLatin1String("--dwell"))
            options.dwellMs = std::max(0, value.toInt());
        else if (name == QLatin1String("--switch"))
            options.switchViews = value == QLatin1String("on");
    }
    return options;
}

// The main loop for `ms` of real time (animations run), or a few turns:
// queued work, then deferred deletes.
void drain(int ms) {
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

int run(const Options& options) {
    QTemporaryDir home;
    const QString historyPath = home.filePath("Zembo/telemetry-v1.json");
    QDir().mkpath(home.filePath("Zembo"));
    {
        QFile file(historyPath);
        if (!file.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot write the history to %s\n", qPrintable(historyPath));
            return 1;
        }
        file.write(encodeTelemetrySnapshot(syntheticHistory(options.days)));
    }

    UserDefaults defaults;
    registerDefaultSettings(defaults);
    defaults.setBool(keys::settings::hasCompletedNavigationTutorial, true);
    defaults.setString(keys::settings::defaultOpeningView, options.view);
    // From the end of the history's two-hour log of deltas on.
    SteppingClock clock{Calendar(QTimeZone("Europe/Berlin")).startOfDay(QDate(2026, 12, 13)) + 86000.0};
    IdleScheduler storeScheduler;
    WiredMachine machine;
    // Both analytics channels as the program has them, with nothing configured.
    Scheduler& mainThread = QtScheduler::shared();
    ZemboPostHogService productAnalytics(defaults, mainThread, {});
    ZemboAnalyticsService analyticsTracker(
        ZemboAnalyticsService::Options{.defaults = &defaults, .clock = &clock, .random = &SystemRandom::shared()});
    NetworkTelemetryStore store(NetworkTelemetryStore::Dependencies{.defaults = defaults,
                                                                    .clock = clock,
                                                                    .scheduler = storeScheduler,
                                                                    .analytics = productAnalytics,
                                                                    .interfaces = machine.interfaces,
                                                                    .probes = machine.probes,
                                                                    .historyFilePath = historyPath,
                                                                    .timeZone = QTimeZone("Europe/Berlin")});
    store.start();
    std::uint64_t counter = 0;
    const auto tick = [&] {
        counter += 2'500'000;
        machine.interfaces.receivedBytes = counter * 3;
        machine.interfaces.sentBytes = counter;
        clock.advance(2.0);
        store.tick();
    };

    testing::TrayAppBuilder builder;
    const std::unique_ptr<ZemboTrayApp> app = builder.defaults(defaults)
                                                  .mainThread(mainThread)
                                                  .clock(clock)
                                                  .tracker(analyticsTracker)
                                                  .analytics(productAnalytics)
                                                  .store(store)
                                                  .realPanel()
                                                  .build();
    app->showTrayIcon();

    int switches = 0;
    const auto cycle = [&] {
        // One tick while the panel is open, one while it is closed.
        app->openPanel();
        drain(0);
        if (options.switchViews) {
            static const ZemboPanelView order[] = {ZemboPanelView::usage, ZemboPanelView::speed,
                                                   ZemboPanelView::breakdown};
            app->state().setPanelView(order[(++switches) % 3]);
            drain(0);
        }
        tick();
        drain(options.dwellMs);
        // A click outside the popup (on the tray icon) closes it.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(-10, -10), QPointF(-10, -10), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&app->panelWindow(), &press);
        drain(0);
        tick();
        drain(options.dwellMs);
    };
    // Two hours of ticks first: the store's log of recent deltas is then made
    // of its own samples and stays level, so what grows is the panel's.
    for (int i = 0; i < 3700; ++i) tick();
    for (int i = 0; i < options.warmup; ++i) cycle();
    const Memory before = memoryNow();
    for (int i = 0; i < options.cycles; ++i) cycle();
    const Memory after = memoryNow();

    const double per1000 = 1000.0 / options.cycles;
    std::printf("panel open/close cycles: %d after %d to warm up (%s view, %d days of history)\n", options.cycles,
                options.warmup, qPrintable(options.view), options.days);
    std::printf("resident set: %.0f kB -> %.0f kB, growth per 1000 cycles: %.0f kB\n", before.residentKB,
                after.residentKB, (after.residentKB - before.residentKB) * per1000);
    std::printf("heap in use:  %.0f kB -> %.0f kB, growth per 1000 cycles: %.0f kB\n", before.heapKB, after.heapKB,
                (after.heapKB - before.heapKB) * per1000);
    return 0;
}

}  // namespace
}  // namespace zembo::bench

int main(int argc, char** argv) {
    // As the program does.
    zembo::returnLargeBlocksWhenFreed();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The analytics services read the standard settings: a home of its own,
    // so the user's files are never touched.
    QTemporaryDir xdg;
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        qputenv(name, xdg.filePath(QString::fromLatin1(name)).toLocal8Bit());
    }
    QApplication application(argc, argv);
    return zembo::bench::run(zembo::bench::parse(QCoreApplication::arguments()));
}
