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
// the panel window painted per second. Each page runs twice: with a provider
// name that fits its pill ("Acme") and with one that scrolls ("Deutsche
// Telekom AG"), whose animation moves all the time (on an X server, on a
// surface of its own, whose frames are not among the window's). With DISPLAY set the
// pages are shown on that X server and its CPU is measured beside the
// program's (the server's process is found through its lock file, which
// names its pid); without DISPLAY they are drawn offscreen.
//
// Closed: the tray program with its icon shown and the panel never opened,
// in a child process on the display in DISPLAY (an X server with a tray such
// as trayer gives the icon its real embedding and geometry; without DISPLAY
// the child runs offscreen and says so). Wakes are the process's voluntary
// context switches per minute (every time one of its threads slept and was
// woken), beside a floor: the same two-second publishing in a program
// without windows, as the headless core runs.
//
//   bench_panel [--seconds S] [--tray-seconds T] [--pages NAME,...] [--only traffic|idle]
//               [--names fitting|scrolling] [--no-tray]
//
// S (default 20) is the measured time per page and mode, T (default 60)
// that of each closed run; both are rounded up to whole ticks. NAME is one
// of speed, usage-session, usage-today, breakdown; --only runs one of the
// two modes (to profile it alone), --names one of the two provider names.
#include "analytics/analytics_tracker.h"
#include "analytics/product_analytics.h"
#include "app/default_settings.h"
#include "app/shell/panel_scene.h"
#include "app/shell/zembo_tray_app.h"
#include "desktop/desktop_integration.h"
#include "desktop/display_opening.h"
#include "fake_telemetry_store.h"
#include "tray_app_builder.h"
#include "notifications/zembo_notification_route.h"
#include "platform/clock.h"
#include "platform/linux/process_memory.h"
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
#include <QFile>
#include <QFuture>
#include <QRegularExpression>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

namespace zembo::bench {
namespace {

constexpr int kTickMilliseconds = 2000;
// Ticks before a measurement: the panel's opening, its first values and
// the gauge's sweep up from zero are over by then.
constexpr int kWarmUpTicks = 2;

// Provider names: one that fits the pill's 76 points, one that scrolls.
const QString kFittingProvider = QStringLiteral("Acme");
const QString kScrollingProvider = QStringLiteral("Deutsche Telekom AG");

class NoTracker final : public AnalyticsTracker {
public:
    QFuture<void> track(const QString&, const std::map<QString, QString>&) override {
        return QtFuture::makeReadyFuture();
    }
};

// The values a store publishes tick after tick on home Wi-Fi.
class TelemetryScript {
public:
    TelemetryScript(bool traffic, UsagePeriod period, const QString& provider = kFittingProvider) : traffic_(traffic) {
        value_.selectedPeriod = period;
        value_.currentNetwork = network(QStringLiteral("Home Wi-Fi"), 412.5, paletteBlue());
        // A provider the lookup has answered.
        value_.currentNetwork.carrier = provider;
        value_.providerDetails.displayName = provider;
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
        value_.usageTransferBytesByPeriod[UsagePeriod::thirtyMinutes] = {total(value_.lastThirtyMinutesUsedGB) * 8 / 9,
                                                                         total(value_.lastThirtyMinutesUsedGB) / 9};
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
        const QString symbols[] = {QStringLiteral("wifi"), QStringLiteral("wifi"), QStringLiteral("personalhotspot")};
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

// The X server behind DISPLAY: its pid from the lock file it keeps while it
// serves the display (/tmp/.X<n>-lock), 0 when there is none or the display
// is not a local one.
pid_t xServerPid() {
    const QString display = qEnvironmentVariable("DISPLAY");
    const QRegularExpression local(QStringLiteral("\\A(?:unix)?:(\\d+)(?:\\.\\d+)?\\z"));
    const QRegularExpressionMatch match = local.match(display);
    if (!match.hasMatch()) return 0;
    QFile lock(QStringLiteral("/tmp/.X%1-lock").arg(match.captured(1)));
    if (!lock.open(QIODevice::ReadOnly)) return 0;
    bool ok = false;
    const long pid = QString::fromLatin1(lock.read(32)).trimmed().toLong(&ok);
    return ok && pid > 0 && QFile::exists(QStringLiteral("/proc/%1/stat").arg(pid)) ? static_cast<pid_t>(pid) : 0;
}

// CPU (user + system) a process has spent, from /proc/<pid>/stat; -1 when
// it cannot be read.
double processCpuMilliseconds(pid_t pid) {
    if (pid <= 0) return -1;
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const QByteArray stat = file.read(4096);
    // The command name may hold spaces and brackets: fields count from after its last ')'.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0) return -1;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    // utime and stime are the 14th and 15th fields of the line, the 12th and 13th after the name.
    if (fields.size() < 13) return -1;
    const double ticks = fields[11].toDouble() + fields[12].toDouble();
    return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Sample {
    double cpuMs = 0;
    long wakes = 0;
    qint64 wallMs = 0;
    long frames = 0;
    double serverCpuMs = -1;  // the X server's, where one is measured
};

// Publishes every two seconds; after the warm-up, measures `ticks` whole
// tick periods, each starting just before a value is published.
Sample runTicks(testing::FakeTelemetryStore& store, TelemetryScript& script, int ticks,
                const std::function<long()>& frames = {}, pid_t server = 0) {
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
        s.serverCpuMs = processCpuMilliseconds(server);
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
    const double serverCpu = start.serverCpuMs >= 0 && end.serverCpuMs >= 0 ? end.serverCpuMs - start.serverCpuMs : -1;
    return Sample{end.cpuMs - start.cpuMs, end.wakes - start.wakes, end.wallMs, end.frames - start.frames, serverCpu};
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
    double goalMsPerSecond;  // the program's CPU with traffic
};

const Page kPages[] = {
    {"speed", ZemboPanelView::speed, UsagePeriod::session, 20},
    {"usage-session", ZemboPanelView::usage, UsagePeriod::session, 10},
    {"usage-today", ZemboPanelView::usage, UsagePeriod::today, 10},
    {"breakdown", ZemboPanelView::breakdown, UsagePeriod::today, 10},
};

// The tray program's parts around a store, as the program wires them.
struct Shell {
    explicit Shell(const QString& openingView, bool traffic, UsagePeriod period, bool withPanel,
                   const QString& provider = kFittingProvider)
        : script(traffic, period, provider), store(script.current()) {
        registerDefaultSettings(defaults);
        defaults.setBool(keys::settings::hasCompletedNavigationTutorial, true);
        defaults.setString(keys::settings::defaultOpeningView, openingView);
        builder.defaults(defaults).tracker(tracker).analytics(analytics).store(store);
        if (withPanel) builder.realPanel();
        app = builder.build();
    }

    UserDefaults defaults;
    NoTracker tracker;
    NoProductAnalytics analytics;
    TelemetryScript script;
    testing::FakeTelemetryStore store;
    // On the display's own desktop, as the program opens it.
    testing::TrayAppBuilder builder;
    std::unique_ptr<ZemboTrayApp> app;
};

void runOpenPages(const QStringList& pages, const QStringList& modes, const QStringList& names, int ticks) {
    const pid_t server = QGuiApplication::platformName() == QLatin1String("xcb") ? xServerPid() : 0;
    std::printf(
        "open panel, %d s per run (%d ticks), %s; CPU in ms per second, frames per second\n",
        ticks * kTickMilliseconds / 1000, ticks,
        server > 0
            ? qPrintable(
                  QStringLiteral("on display %1 (X server pid %2)").arg(qEnvironmentVariable("DISPLAY")).arg(server))
            : "offscreen (no X server measured)");
    std::printf("%-28s %8s %8s %8s %6s %8s %8s %8s\n", "page", "traffic", "X", "frames", "goal", "idle", "X", "frames");
    const auto cell = [](double value) { return value < 0 ? QStringLiteral("-") : QString::number(value, 'f', 1); };
    for (const Page& page : kPages) {
        if (!pages.isEmpty() && !pages.contains(QString::fromLatin1(page.name))) continue;
        for (const QString& provider : {kFittingProvider, kScrollingProvider}) {
            const bool scrolling = provider == kScrollingProvider;
            if (!names.isEmpty() &&
                !names.contains(scrolling ? QStringLiteral("scrolling") : QStringLiteral("fitting"))) {
                continue;
            }
            struct Figures {
                double cpu = -1, server = -1, frames = -1;
            } figures[2];
            for (const bool traffic : {true, false}) {
                if (!modes.isEmpty() && !modes.contains(traffic ? QStringLiteral("traffic") : QStringLiteral("idle"))) {
                    continue;
                }
                Shell shell(rawValue(page.view), traffic, page.period, true, provider);
                shell.app->showTrayIcon();
                // The panel opens on the page, without sliding to it.
                shell.app->state().setPanelView(page.view);
                shell.app->openPanel();
                FrameCounter counter;
                shell.app->panelWindow().installEventFilter(&counter);
                const Sample s = runTicks(
                    shell.store, shell.script, ticks, [&counter] { return counter.frames; }, server);
                const double seconds = s.wallMs / 1000.0;
                Figures& f = figures[traffic ? 0 : 1];
                f.cpu = s.cpuMs / seconds;
                f.server = s.serverCpuMs < 0 ? -1 : s.serverCpuMs / seconds;
                f.frames = s.frames / seconds;
                shell.app->panelWindow().removeEventFilter(&counter);
            }
            const QString name =
                QString::fromLatin1(page.name) + (scrolling ? QStringLiteral(" (scrolling name)") : QString());
            const char* goal = figures[0].cpu < 0 ? "-" : (figures[0].cpu <= page.goalMsPerSecond ? "met" : "over");
            std::printf("%-28s %8s %8s %8s %6s %8s %8s %8s\n", qPrintable(name), qPrintable(cell(figures[0].cpu)),
                        qPrintable(cell(figures[0].server)), qPrintable(cell(figures[0].frames)), goal,
                        qPrintable(cell(figures[1].cpu)), qPrintable(cell(figures[1].server)),
                        qPrintable(cell(figures[1].frames)));
            std::fflush(stdout);
        }
    }
    std::printf("goals with traffic: speed %.0f ms/s, usage and breakdown %.0f ms/s (the program's CPU)\n",
                kPages[0].goalMsPerSecond, kPages[1].goalMsPerSecond);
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
    shell.app->showTrayIcon();
    const Sample s = runTicks(shell.store, shell.script, ticks);
    std::printf("%ld %.1f %lld %d\n", s.wakes, s.cpuMs, static_cast<long long>(s.wallMs),
                QSystemTrayIcon::isSystemTrayAvailable() ? 1 : 0);
    return 0;
}

void runClosed(const QString& program, int ticks) {
    const bool onDisplay = !qEnvironmentVariableIsEmpty("DISPLAY");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                       onDisplay ? QStringLiteral("xcb") : QStringLiteral("offscreen"));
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
        const QStringList fields =
            QString::fromLatin1(child.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
        if (child.exitCode() != 0 || fields.size() < 4) {
            std::printf("%-26s failed\n", run.title);
            continue;
        }
        const double minutes = fields[2].toDouble() / 60000.0;
        std::printf(
            "%-26s %10.1f %10.1f%s\n", run.title, fields[0].toDouble() / minutes, fields[1].toDouble() / minutes,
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
    QStringList names;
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
        } else if (arg == "--names" && i + 1 < argc) {
            names = QString::fromLatin1(argv[++i]).split(QLatin1Char(','));
        } else if (arg == "--no-tray") {
            tray = false;
        } else {
            std::fprintf(stderr,
                         "usage: bench_panel [--seconds S] [--tray-seconds T] [--pages NAME,...] [--only traffic|idle]"
                         " [--names fitting|scrolling] [--no-tray]\n");
            return 2;
        }
    }
    // On the display when there is one, so that the X server's share of
    // each frame is measured too; else offscreen, the program's own painting.
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
    // As the program sends its frames and returns its large blocks.
    zembo::sendWindowPixelsOverTheConnection();
    zembo::returnLargeBlocksWhenFreed();
    int appArgc = 1;
    QApplication app(appArgc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    runOpenPages(pages, modes, names, pageTicks);
    if (tray) runClosed(QCoreApplication::applicationFilePath(), trayTicks);
    return 0;
}
