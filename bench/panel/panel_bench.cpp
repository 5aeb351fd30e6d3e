// What the program costs while the user looks at it, and while it sits closed
// in the tray.
//
// Open: the real application shell (tray icon, panel window, panel scene)
// over a fake store that publishes a new value every two seconds, as the
// store's tick does. With traffic, every value moves the rates, the totals
// and the series a little, as a download of about 100 Mbit/s does; idle, it
// repeats the last value but for the session's length. Each page is opened
// on its own application, left to settle, then measured over a whole number
// of ticks: CPU of the process per second of wall time (getrusage), frames
// the panel window painted per second.
//
// Closed: the tray program with its icon shown and the panel never opened,
// in a child process on the display in DISPLAY (an X server with a tray such
// as trayer gives the icon its real embedding and geometry; without DISPLAY
// the child runs offscreen and says so). Wakes are the process's voluntary
// context switches per minute (every time one of its threads slept and was
// woken), beside a floor: the same two-second publishing in a program
// without windows, as the headless core runs.
//
//   bench_panel [--seconds S] [--tray-seconds T] [--pages NAME,...] [--only traffic|idle] [--no-tray]
//
// S (default 20) is the measured time per page and mode, T (default 60)
// that of each closed run; both are rounded up to whole ticks. NAME is one
// of speed, usage-session, usage-today, breakdown; --only runs one of the
// two modes (to profile it alone).
#include "app/default_settings.h"
#include "app/shell/panel_scene.h"
#include "app/shell/zembo_mac_app.h"
#include "analytics/analytics_tracker.h"
#include "analytics/product_analytics.h"
#include "fake_telemetry_store.h"
#include "notifications/zembo_notification_route.h"
#include "platform/clock.h"
#include "platform/scheduler.h"
#include "platform/settings_keys.h"
#include "platform/user_defaults.h"
#include "telemetry/model/zembo_telemetry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QFuture>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

namespace zembo::bench {
namespace {

constexpr int kTickMilliseconds = 2000;
// Ticks before a measurement: the panel's opening, its first values and
// the gauge's sweep up from zero are over by then.
constexpr int kWarmUpTicks = 2;

class NoTracker final : public AnalyticsTracker {
public:
    QFuture<void> track(const QString&, const std::map<QString, QString>&) override {
        return QtFuture::makeReadyFuture();
    }
};

// The values a store publishes tick after tick on home Wi-Fi.
class TelemetryScript {
public:
    TelemetryScript(bool traffic, UsagePeriod period) : traffic_(traffic) {
        value_.selectedPeriod = period;
        value_.currentNetwork = network(QStringLiteral("Home Wi-Fi"), 412.5, paletteBlue());
        // A provider the lookup has answered, whose name fits its pill.
        value_.currentNetwork.carrier = QStringLiteral("Acme");
        value_.providerDetails.displayName = QStringLiteral("Acme");
        value_.providerDetails.fullName = QStringLiteral("Acme Fibre Networks");
        value_.providerDetails.publicIP = QStringLiteral("203.0.113.7");
        value_.providerDetails.asn = QStringLiteral("AS64500");
        value_.providerDetails.location = QStringLiteral("Berlin");
        value_.networks = {value_.currentNetwork, network(QStringLiteral("Office"), 120.25, palettePurple()),
                           network(QStringLiteral("Kim's iPhone"), 8.5, paletteOrange())};
        value_.networks[2].isPersonalHotspot = true;
        value_.estimatedMaxDownloadMbps = 150;
        value_.todayUsedGB = 1.84;
        value_.monthlyUsedGB = 23.4;
        value_.sessionUsedGB = 0.35;
        value_.lastThirtyMinutesUsedGB = 0.21;
        value_.lastHourUsedGB = 0.3;
        value_.sessionDuration = 1200;
        for (int i = 0; i < 36; ++i) {
            value_.sessionUsageTrendValues.push_back(0.01 * i);
            value_.usageTrendValues.push_back(0.02 * i);
        }
        todayBlocks_ = {12, 0, 0, 40, 310, 520, 0, 0, 0, 0, 0, 0};
        for (int i = 0; i < 30; ++i) sessionSpeeds_.push_back(60 + (i * 37) % 50);
        rebuildSeries();
        // The first value has traffic in it, or the idle pages would show nothing.
        const bool was = traffic_;
        traffic_ = true;
        advance();
        traffic_ = was;
    }

    ZemboTelemetry next() {
        advance();
        return value_;
    }
    const ZemboTelemetry& current() const { return value_; }

private:
    static NetworkUsage network(const QString& name, double usedGB, Color tint) {
        NetworkUsage n;
        n.name = name;
        n.usedGB = usedGB;
        n.tint = tint;
        return n;
    }

    void advance() {
        ++tick_;
        value_.sessionDuration += kTickMilliseconds / 1000.0;
        if (!traffic_) {
            value_.downloadMbps = 0;
            value_.uploadMbps = 0;
            return;
        }
        // Around 100 Mbit/s, never the same figure twice in a row.
        const double mbps = 100 + 35 * std::sin(tick_ * 0.7) + 1.37 * ((tick_ * 37) % 11);
        value_.downloadMbps = mbps;
        value_.uploadMbps = mbps * 0.12;
        const double gb = (mbps + value_.uploadMbps) * (kTickMilliseconds / 1000.0) / 8.0 / 1000.0;
        value_.todayUsedGB += gb;
        value_.monthlyUsedGB += gb;
        value_.sessionUsedGB += gb;
        value_.lastThirtyMinutesUsedGB += gb;
        value_.lastHourUsedGB += gb;
        value_.currentNetwork.usedGB += gb;
        value_.networks[0].usedGB += gb;
        value_.sessionUsageTrendValues.erase(value_.sessionUsageTrendValues.begin());
        value_.sessionUsageTrendValues.push_back(value_.sessionUsedGB);
        todayBlocks_[5] += gb * 1000;
        sessionSpeeds_.erase(sessionSpeeds_.begin());
        sessionSpeeds_.push_back(mbps);
        rebuildSeries();
        value_.seriesStamp = static_cast<std::uint64_t>(tick_);
    }

    void rebuildSeries() {
        const std::uint64_t mb = 1'000'000;
        std::vector<UsageSample> today;
        for (std::size_t i = 0; i < todayBlocks_.size(); ++i) {
            const auto bytes = static_cast<std::uint64_t>(todayBlocks_[i] * mb);
            today.push_back(UsageSample{QString::number(i * 2), bytes * 4 / 5, bytes / 5, {}, {}});
        }
        value_.usageSamplesByPeriod[UsagePeriod::today] = today;
        const auto total = [](double gb) { return static_cast<std::uint64_t>(gb * 1e9); };
        value_.usageBytesByPeriod[UsagePeriod::today] = total(value_.todayUsedGB);
        value_.usageTransferBytesByPeriod[UsagePeriod::session] = {total(value_.sessionUsedGB) * 8 / 9,
                                                                    total(value_.sessionUsedGB) / 9};
        value_.usageTransferBytesByPeriod[UsagePeriod::thirtyMinutes] = {
            total(value_.lastThirtyMinutesUsedGB) * 8 / 9, total(value_.lastThirtyMinutesUsedGB) / 9};
        value_.usageTransferBytesByPeriod[UsagePeriod::hour] = {total(value_.lastHourUsedGB) * 8 / 9,
                                                                 total(value_.lastHourUsedGB) / 9};
        std::vector<SpeedSample> session;
        for (std::size_t i = 0; i < sessionSpeeds_.size(); ++i) {
            SpeedSample s;
            s.label = QString::number(i);
            s.download = sessionSpeeds_[i];
            s.upload = sessionSpeeds_[i] * 0.12;
            session.push_back(s);
        }
        value_.speedSamplesByPeriod[SpeedPeriod::session] = session;
        std::vector<SpeedSample> todaySpeed;
        for (int i = 0; i < 12; ++i) {
            SpeedSample s;
            s.label = QString::number(i * 2);
            s.download = i == 5 ? sessionSpeeds_.back() : (i == 4 ? 92 : 0);
            s.upload = s.download * 0.12;
            todaySpeed.push_back(s);
        }
        value_.speedSamplesByPeriod[SpeedPeriod::today] = todaySpeed;
        std::vector<BreakdownNetwork> breakdown;
        const QString symbols[] = {QStringLiteral("wifi"), QStringLiteral("wifi"),
                                   QStringLiteral("personalhotspot")};
        const double shares[] = {value_.todayUsedGB, 0.62, 0.08};
        for (std::size_t i = 0; i < value_.networks.size(); ++i) {
            breakdown.push_back(
                BreakdownNetwork{value_.networks[i].name, symbols[i], shares[i], value_.networks[i].tint});
        }
        value_.breakdownNetworksByPeriod[BreakdownPeriod::today] = breakdown;
    }

    bool traffic_;
    int tick_ = 0;
    ZemboTelemetry value_;
    std::vector<double> todayBlocks_;
    std::vector<double> sessionSpeeds_;
};

double cpuMilliseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3 + usage.ru_stime.tv_sec * 1e3 +
           usage.ru_stime.tv_usec / 1e3;
}

long voluntarySwitches() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_nvcsw;
}

struct Sample {
    double cpuMs = 0;
    long wakes = 0;
    qint64 wallMs = 0;
    long frames = 0;
};

// Publishes every two seconds; after the warm-up, measures `ticks` whole
// tick periods, each starting just before a value is published.
Sample runTicks(testing::FakeTelemetryStore& store, TelemetryScript& script, int ticks,
                const std::function<long()>& frames = {}) {
    QEventLoop loop;
    QTimer timer;
    timer.setInterval(kTickMilliseconds);
    timer.setTimerType(Qt::PreciseTimer);
    int count = 0;
    Sample start, end;
    QElapsedTimer wall;
    auto take = [&](Sample& s) {
        s.cpuMs = cpuMilliseconds();
        s.wakes = voluntarySwitches();
        s.frames = frames ? frames() : 0;
    };
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        ++count;
        if (count == kWarmUpTicks) {
            wall.start();
            take(start);
        } else if (count == kWarmUpTicks + ticks) {
            take(end);
            end.wallMs = wall.elapsed();
            loop.quit();
            return;
        }
        store.publish(script.next());
    });
    timer.start();
    loop.exec();
    return Sample{end.cpuMs - start.cpuMs, end.wakes - start.wakes, end.wallMs, end.frames - start.frames};
}

// Counts the frames a window paints.
class FrameCounter final : public QObject {
public:
    long frames = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::UpdateRequest) ++frames;
        return false;
    }
};

struct Page {
    const char* name;
    ZemboPanelView view;
    UsagePeriod period;
};

const Page kPages[] = {
    {"speed", ZemboPanelView::speed, UsagePeriod::session},
    {"usage-session", ZemboPanelView::usage, UsagePeriod::session},
    {"usage-today", ZemboPanelView::usage, UsagePeriod::today},
    {"breakdown", ZemboPanelView::breakdown, UsagePeriod::today},
};

// The tray program's parts around a store, as the program wires them.
struct Shell {
    explicit Shell(const QString& openingView, bool traffic, UsagePeriod period, bool withPanel)
        : script(traffic, period), store(script.current()) {
        registerDefaultSettings(defaults);
        defaults.setBool(keys::settings::hasCompletedNavigationTutorial, true);
        defaults.setString(keys::settings::defaultOpeningView, openingView);
        ZemboMacApp::Scenes scenes;
        if (withPanel) {
            scenes.panel = [this](const SceneContext& context) {
                return makeMenuBarPanel(context, {analytics, defaults, SystemClock::shared(), QtScheduler::shared(),
                                                  &tracker});
            };
        }
        app = std::make_unique<ZemboMacApp>(
            ZemboMacApp::Dependencies{defaults, QtScheduler::shared(), tracker, analytics, store, nullptr, nullptr,
                                      nullptr, coordinator, [] {}, {}},
            std::move(scenes));
    }

    UserDefaults defaults;
    NoTracker tracker;
    NoProductAnalytics analytics;
    ZemboNotificationRouteCoordinator coordinator;
    TelemetryScript script;
    testing::FakeTelemetryStore store;
    std::unique_ptr<ZemboMacApp> app;
};

void runOpenPages(const QStringList& pages, const QStringList& modes, int ticks) {
    std::printf("open panel, %d s per run (%d ticks); CPU of the process in ms per second, frames per second\n",
                ticks * kTickMilliseconds / 1000, ticks);
    std::printf("%-14s %14s %10s %14s %10s\n", "page", "traffic ms/s", "frames/s", "idle ms/s", "frames/s");
    for (const Page& page : kPages) {
        if (!pages.isEmpty() && !pages.contains(QString::fromLatin1(page.name))) continue;
        double figures[4] = {};
        for (const bool traffic : {true, false}) {
            if (!modes.isEmpty() && !modes.contains(traffic ? QStringLiteral("traffic") : QStringLiteral("idle"))) {
                continue;
            }
            Shell shell(rawValue(page.view), traffic, page.period, true);
            shell.app->showStatusItem();
            // The panel opens on the page, without sliding to it.
            shell.app->state().setPanelView(page.view);
            shell.app->openPanel();
            FrameCounter counter;
            shell.app->panelWindow().installEventFilter(&counter);
            const Sample s = runTicks(shell.store, shell.script, ticks, [&counter] { return counter.frames; });
            const double seconds = s.wallMs / 1000.0;
            figures[traffic ? 0 : 2] = s.cpuMs / seconds;
            figures[traffic ? 1 : 3] = s.frames / seconds;
            shell.app->panelWindow().removeEventFilter(&counter);
        }
        std::printf("%-14s %14.1f %10.1f %14.1f %10.1f\n", page.name, figures[0], figures[1], figures[2],
                    figures[3]);
        std::fflush(stdout);
    }
}

// In a child: the closed program (or the floor) for `ticks` ticks; prints
// "wakes cpu-ms wall-ms tray-available".
int closedChild(int argc, char** argv, const QString& mode, int ticks) {
    if (mode == QLatin1String("floor")) {
        // The headless core's share: a program without windows that
        // publishes every two seconds.
        QCoreApplication app(argc, argv);
        TelemetryScript script(false, UsagePeriod::session);
        testing::FakeTelemetryStore store(script.current());
        const Sample s = runTicks(store, script, ticks);
        std::printf("%ld %.1f %lld 0\n", s.wakes, s.cpuMs, static_cast<long long>(s.wallMs));
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    Shell shell(QStringLiteral("usage"), mode == QLatin1String("traffic"), UsagePeriod::session, false);
    shell.app->showStatusItem();
    const Sample s = runTicks(shell.store, shell.script, ticks);
    std::printf("%ld %.1f %lld %d\n", s.wakes, s.cpuMs, static_cast<long long>(s.wallMs),
                QSystemTrayIcon::isSystemTrayAvailable() ? 1 : 0);
    return 0;
}

void runClosed(const QString& program, int ticks) {
    const bool onDisplay = !qEnvironmentVariableIsEmpty("DISPLAY");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), onDisplay ? QStringLiteral("xcb") : QStringLiteral("offscreen"));
    std::printf("\nclosed tray program, %d s per run, %s; wakes (voluntary context switches) per minute\n",
                ticks * kTickMilliseconds / 1000,
                onDisplay ? qPrintable(QStringLiteral("on display ") + qEnvironmentVariable("DISPLAY"))
                          : "offscreen (no DISPLAY: the tray's round trips are not measured)");
    std::printf("%-26s %10s %10s\n", "run", "wakes/min", "CPU ms/min");
    const struct {
        const char* mode;
        const char* title;
    } runs[] = {{"floor", "floor (publishing, no UI)"}, {"idle", "tray, idle link"}, {"traffic", "tray, traffic"}};
    for (const auto& run : runs) {
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(program, {QStringLiteral("--closed-child"), QString::fromLatin1(run.mode), QString::number(ticks)});
        child.waitForFinished(-1);
        const QStringList fields = QString::fromLatin1(child.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
        if (child.exitCode() != 0 || fields.size() < 4) {
            std::printf("%-26s failed\n", run.title);
            continue;
        }
        const double minutes = fields[2].toDouble() / 60000.0;
        std::printf("%-26s %10.1f %10.1f%s\n", run.title, fields[0].toDouble() / minutes,
                    fields[1].toDouble() / minutes,
                    run.mode != std::string_view("floor") && fields[3] != QLatin1String("1") ? "  (no tray found)" : "");
        std::fflush(stdout);
    }
}

}  // namespace
}  // namespace zembo::bench

int main(int argc, char** argv) {
    using namespace zembo::bench;
    // Whole ticks of measurement for a number of seconds.
    auto ticksFor = [](const char* seconds) {
        return std::max(1, static_cast<int>(std::ceil(std::atof(seconds) * 1000.0 / kTickMilliseconds)));
    };
    if (argc >= 4 && std::string_view(argv[1]) == "--closed-child") {
        return closedChild(argc, argv, QString::fromLatin1(argv[2]), std::max(1, std::atoi(argv[3])));
    }
    int pageTicks = ticksFor("20");
    int trayTicks = ticksFor("60");
    QStringList pages;
    QStringList modes;
    bool tray = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg == "--seconds" && i + 1 < argc) {
            pageTicks = ticksFor(argv[++i]);
        } else if (arg == "--tray-seconds" && i + 1 < argc) {
            trayTicks = ticksFor(argv[++i]);
        } else if (arg == "--pages" && i + 1 < argc) {
            pages = QString::fromLatin1(argv[++i]).split(QLatin1Char(','));
        } else if (arg == "--only" && i + 1 < argc) {
            modes = QString::fromLatin1(argv[++i]).split(QLatin1Char(','));
        } else if (arg == "--no-tray") {
            tray = false;
        } else {
            std::fprintf(stderr,
                         "usage: bench_panel [--seconds S] [--tray-seconds T] [--pages NAME,...] [--only traffic|idle]"
                         " [--no-tray]\n");
            return 2;
        }
    }
    // The pages are measured offscreen: the figures are the program's own
    // painting, not an X server's.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int appArgc = 1;
    QApplication app(appArgc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    runOpenPages(pages, modes, pageTicks);
    if (tray) runClosed(QCoreApplication::applicationFilePath(), trayTicks);
    return 0;
}
