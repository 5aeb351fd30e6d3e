// What the panel costs once it is closed again. The tray program's shell
// (the tray figure, the panel window holding the real panel) runs offscreen
// on a store that publishes a new value every two seconds, as it does while
// traffic flows. A run opens the panel, lets it settle, closes it and then
// measures the process's CPU time (user and system) over a window of wall
// time; a second kind of run never opens the panel. A closed panel should do
// no work, so the two should cost about the same: the ratio is printed.
//
//   bench_panel_closed [--seconds S] [--repeat R] [--view usage|speed|breakdown]
//
// Every run is a child process of its own (--child never|closed VIEW S), so
// no run inherits another's caches, timers or animations; the figures are
// medians over the runs, the kinds taking turns. CPU time on a busy host
// varies from run to run by more than the difference sought; the work done
// is steadier. Under callgrind a child run counts the instructions of its
// measured window alone, on the main thread, where all of the program's
// own work runs, so the two kinds compare directly:
//   valgrind --tool=callgrind --collect-atstart=no bench_panel_closed --child closed usage 40
#include "fake_telemetry_store.h"
#include "recording_analytics_tracker.h"
#include "tray_app_builder.h"

#include "analytics/product_analytics.h"
#include "app/shell/panel_scene.h"
#include "app/shell/zembo_tray_app.h"
#include "desktop/desktop_integration.h"
#include "desktop/display_opening.h"
#include "notifications/zembo_notification_route.h"
#include "platform/clock.h"
#include "platform/scheduler.h"
#include "platform/settings_keys.h"
#include "platform/user_defaults.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

namespace zembo {
namespace {

// A link with traffic: every two seconds a new rate and a little more
// usage, as the store's tick publishes them.
class Traffic final : public QObject {
public:
    explicit Traffic(testing::FakeTelemetryStore& store) : store_(store) {
        value_.currentNetwork.name = QStringLiteral("Home Wi-Fi");
        value_.currentNetwork.carrier = QStringLiteral("Example Fiber");
        value_.estimatedMaxDownloadMbps = 150;
        step();
        store_.publish(value_);
        connect(&timer_, &QTimer::timeout, this, [this] {
            step();
            store_.publish(value_);
        });
        timer_.start(2000);
    }

private:
    void step() {
        ++ticks_;
        // About 100 Mbit/s down, a little up, varying from tick to tick.
        const double down = 92.0 + (ticks_ * 37 % 17);
        const double up = 8.0 + (ticks_ * 13 % 5);
        value_.downloadMbps = down;
        value_.uploadMbps = up;
        const std::uint64_t received = static_cast<std::uint64_t>(down * 1e6 / 8 * 2);
        const std::uint64_t sent = static_cast<std::uint64_t>(up * 1e6 / 8 * 2);
        auto& session = value_.usageTransferBytesByPeriod[UsagePeriod::session];
        session.receivedBytes += received;
        session.sentBytes += sent;
        value_.sessionUsedGB = static_cast<double>(session.receivedBytes + session.sentBytes) / 1e9;
        value_.todayUsedGB = 1.5 + value_.sessionUsedGB;
        value_.sessionUsageTrendValues.push_back(value_.sessionUsedGB);
        if (value_.sessionUsageTrendValues.size() > 36) {
            value_.sessionUsageTrendValues.erase(value_.sessionUsageTrendValues.begin());
        }
    }

    testing::FakeTelemetryStore& store_;
    ZemboTelemetry value_;
    QTimer timer_;
    int ticks_ = 0;
};

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void runFor(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

// One run: prints the CPU milliseconds per second of wall time.
int child(const QString& mode, const QString& view, double seconds) {
    UserDefaults defaults;
    // A returning user: no first-run tutorial over the panel.
    defaults.setBool(keys::settings::hasCompletedNavigationTutorial, true);
    defaults.setString(keys::settings::defaultOpeningView, view);
    testing::RecordingAnalyticsTracker tracker;
    NoProductAnalytics analytics;
    testing::FakeTelemetryStore store;
    Traffic traffic(store);
    testing::TrayAppBuilder builder;
    const std::unique_ptr<ZemboTrayApp> app =
        builder.defaults(defaults).tracker(tracker).analytics(analytics).store(store).realPanel().build();
    if (mode == QLatin1String("closed")) {
        app->openPanel();
        // Long enough for the page's first values and its opening motion.
        runFor(3.0);
        app->panelWindow().hide();
        runFor(qEnvironmentVariableIntValue("SETTLE") > 0 ? qEnvironmentVariableIntValue("SETTLE") : 1.0);
    } else {
        runFor(4.0);
    }
    QElapsedTimer wall;
    wall.start();
    const double before = cpuSeconds();
    CALLGRIND_TOGGLE_COLLECT;
    runFor(seconds);
    CALLGRIND_TOGGLE_COLLECT;
    const double cpu = cpuSeconds() - before;
    std::printf("%.4f\n", cpu * 1000.0 / (static_cast<double>(wall.nsecsElapsed()) / 1e9));
    return 0;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

}  // namespace
}  // namespace zembo

int main(int argc, char** argv) {
    using namespace zembo;
    if (argc >= 5 && QByteArray(argv[1]) == "--child") {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication application(argc, argv);
        return child(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), std::atof(argv[4]));
    }
    double seconds = 20;
    int repeat = 3;
    QString view = QStringLiteral("usage");
    for (int i = 1; i + 1 < argc; i += 2) {
        const QByteArray option(argv[i]);
        if (option == "--seconds")
            seconds = std::atof(argv[i + 1]);
        else if (option == "--repeat")
            repeat = std::max(1, std::atoi(argv[i + 1]));
        else if (option == "--view")
            view = QString::fromLocal8Bit(argv[i + 1]);
        else {
            std::fprintf(stderr, "usage: %s [--seconds S] [--repeat R] [--view usage|speed|breakdown]\n", argv[0]);
            return 2;
        }
    }
    QCoreApplication application(argc, argv);
    std::vector<double> never;
    std::vector<double> closed;
    for (int r = 0; r < repeat; ++r) {
        for (const char* mode : {"never", "closed"}) {
            QProcess run;
            run.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--child"), QString::fromLatin1(mode), view, QString::number(seconds)});
            if (!run.waitForFinished(static_cast<int>((seconds + 60) * 1000)) || run.exitCode() != 0) {
                std::fprintf(stderr, "a %s run failed:\n%s\n", mode, run.readAllStandardError().constData());
                return 1;
            }
            bool ok = false;
            const double figure = run.readAllStandardOutput().trimmed().split('\n').last().toDouble(&ok);
            if (!ok) {
                std::fprintf(stderr, "a %s run printed no figure\n", mode);
                return 1;
            }
            (QByteArray(mode) == "never" ? never : closed).push_back(figure);
            std::printf("run %d %-6s %8.3f ms CPU per s\n", r + 1, mode, figure);
            std::fflush(stdout);
        }
    }
    const double base = median(never);
    const double after = median(closed);
    std::printf("view %s, %g s windows, %d runs each (medians)\n", qPrintable(view), seconds, repeat);
    std::printf("never opened      %8.3f ms CPU per s\n", base);
    std::printf("opened and closed %8.3f ms CPU per s\n", after);
    std::printf("ratio closed / never %.2f\n", base > 0 ? after / base : 0.0);
    return 0;
}
