// The whole program's idle cost: the app's own object graph (AppCore) on
// the real Linux platform (rtnetlink counters, NetworkManager over D-Bus,
// the iw child process, QNetworkInformation), a real settings file and a
// real history file in a temporary home, ticking for N ticks on a clock that
// the program's own scheduler moves from one due task to the next. Every
// delayed task (ticks, history saves, detections, settings writes) runs as
// it would in the program's life, only without the waits between them.
//
// Each history runs in a child process of its own, so its peak memory is
// its own: CPU per tick from getrusage (the process and its waited-for
// children, such as iw), the launch (history load and first tick), the save
// on will-terminate, and peak RSS. Figures are medians of --repeat runs, in
// which the histories take turns.
//
// The runs take place on an idle wired link of their own: a network
// namespace (a user namespace first when not root) holding one veth link
// with a default route and nothing behind it, as the program meets a cable
// to a silent network. On the host's network, its traffic and a resolver
// that answers would make the provider lookups (again every minute while
// they fail) and the history saves their packets cause part of every run;
// their number would then depend on the host, not on the program. Without
// namespaces or `ip` the runs fall back to the host's network, and say so.
//
//   bench_core_idle [--ticks N] [--repeat R] [--days D,D,...] [--cold MB]
//
// With --cold, every task runs after MB megabytes of other memory were
// written, as the program meets its tick after two seconds of other
// programs: its code and data come from memory, not from the caches. Only
// the tasks' own CPU time counts then (two getrusage calls around each).
// A warm tick hides what the footprint of its work costs; this shows it.
//
// Under valgrind --tool=callgrind the measured ticks are the only part
// counted (the run zeroes the counts before them and dumps after them; a
// child run alone makes an idle link of its own too):
//   bench_core_idle --prepare DAYS HOME   (writes the history into HOME)
//   valgrind --tool=callgrind bench_core_idle --child DAYS HOME TICKS
// with HOME, XDG_CONFIG_HOME and XDG_DATA_HOME pointing into HOME.
#include "bench_support.h"
#include "virtual_time.h"

#include "app/app_core.h"
#include "platform/termination_watcher.h"
#include "platform/user_defaults.h"
#include "store/network_telemetry_store.h"
#include "store/telemetry_store_interface.h"
#include "telemetry/history/telemetry_persistence.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

namespace zembo::bench {
namespace {

constexpr int kWarmUpTicks = 30;
// Set in a child whose parent made the idle link: it is already on it.
constexpr const char* kOnIdleLinkVariable = "ZEMBO_BENCH_ON_IDLE_LINK";
// The megabytes written before each task of a cold run (see --cold).
constexpr const char* kColdVariable = "ZEMBO_BENCH_COLD_MB";
const QDate kLastHistoryDay(2026, 12, 13);

// Where each run's clock starts: the evening of the history's last day.
Date runStart() {
    const Calendar berlin(QTimeZone("Europe/Berlin"));
    return berlin.date(kLastHistoryDay.year(), kLastHistoryDay.month(), kLastHistoryDay.day(), 20, 0);
}

// The synthetic history as the program would have left it at the run's
// start: its two-hour log ends then, in time order, as the program writes it.
QByteArray historyText(int days) {
    TelemetryPersistenceSnapshot history = syntheticHistory(days, kLastHistoryDay);
    auto& log = *history.recentUsageDeltas;
    if (!log.empty()) {
        const double shift = runStart() - log.back().date;
        for (UsageDeltaSample& sample : log) sample.date = sample.date + shift;
    }
    return encodeTelemetrySnapshot(history);
}

// CPU seconds of the process and of its waited-for children.
struct CpuTime {
    double self = 0;
    double children = 0;
    double total() const { return self + children; }
};

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

CpuTime cpuNow() {
    rusage self{};
    rusage children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    return {seconds(self.ru_utime) + seconds(self.ru_stime), seconds(children.ru_utime) + seconds(children.ru_stime)};
}

// The process's own peak (VmHWM). Not getrusage's ru_maxrss: across exec
// it keeps the peak of the image it replaced, here the parent at the fork,
// which holds the whole history text.
long peakRssKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return 0;
}

QString historyPathIn(const QString& home) { return home + QStringLiteral("/.local/share/Zembo/telemetry-v1.json"); }
QString settingsPathIn(const QString& home) { return home + QStringLiteral("/.config/Zembo/defaults.json"); }

// One history's run, in this (child) process; prints its figures as one
// line of name=value pairs.
int runChild(int days, const QString& home, int ticks) {
    VirtualClock clock(runStart());
    VirtualScheduler scheduler(clock);
    UserDefaults defaults(settingsPathIn(home), scheduler);
    TerminationWatcher watcher;

    const CpuTime start = cpuNow();
    AppCore core(AppCore::Options{.defaults = &defaults,
                                  .terminationWatcher = &watcher,
                                  .historyFilePath = historyPathIn(home),
                                  .clock = &clock,
                                  .scheduler = &scheduler});
    long published = 0;
    QObject::connect(&core.store(), &TelemetryStoreInterface::telemetryChanged, [&] { ++published; });
    core.launch();
    scheduler.settle();
    const CpuTime launched = cpuNow();

    std::vector<char> otherMemory(static_cast<std::size_t>(qEnvironmentVariableIntValue(kColdVariable)) << 20);
    CpuTime taskTime;  // a cold run's tasks alone
    auto runFor = [&](int count) {
        const double until = clock.elapsed() + count * NetworkTelemetryStore::kTickIntervalSeconds;
        while (clock.elapsed() < until) {
            if (otherMemory.empty()) {
                if (!scheduler.step()) break;
                continue;
            }
            for (std::size_t i = 0; i < otherMemory.size(); i += 64) otherMemory[i] = static_cast<char>(i);
            const CpuTime start = cpuNow();
            const bool ran = scheduler.step();
            const CpuTime end = cpuNow();
            taskTime.self += end.self - start.self;
            taskTime.children += end.children - start.children;
            if (!ran) break;
        }
    };
    runFor(kWarmUpTicks);
    const long publishedBefore = published;
    taskTime = {};
    const CpuTime before = cpuNow();
    CALLGRIND_ZERO_STATS;
    runFor(ticks);
    CALLGRIND_DUMP_STATS_AT("measured ticks");
    const CpuTime after = cpuNow();
    const CpuTime ticking =
        otherMemory.empty() ? CpuTime{after.self - before.self, after.children - before.children} : taskTime;
    const long measured = published - publishedBefore;

    watcher.trigger();
    scheduler.settle();
    const CpuTime saved = cpuNow();

    std::printf(
        "days=%d ticks=%ld launch_ms=%.3f tick_us=%.2f children_us=%.2f save_ms=%.3f peak_rss_kb=%ld "
        "buckets=%zu\n",
        days, measured, (launched.total() - start.total()) * 1e3,
        ticking.total() * 1e6 / static_cast<double>(std::max(1L, measured)),
        ticking.children * 1e6 / static_cast<double>(std::max(1L, measured)), (saved.total() - after.total()) * 1e3,
        // The other memory is the bench's, not the program's.
        peakRssKilobytes() - static_cast<long>(otherMemory.size() / 1024),
        core.telemetryStore().usageBuckets().count(UsagePeriod::today)
            ? core.telemetryStore().usageBuckets().at(UsagePeriod::today).size()
            : 0);
    return 0;
}

std::map<QString, double> parseFigures(const QByteArray& line) {
    std::map<QString, double> figures;
    for (const QByteArray& pair : line.trimmed().split(' ')) {
        const qsizetype eq = pair.indexOf('=');
        if (eq > 0) figures[QString::fromLatin1(pair.left(eq))] = pair.mid(eq + 1).toDouble();
    }
    return figures;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

bool writeHistory(const QString& home, const QByteArray& history) {
    QDir().mkpath(QFileInfo(historyPathIn(home)).absolutePath());
    QFile file(historyPathIn(home));
    return file.open(QIODevice::WriteOnly) && file.write(history) == history.size() && file.flush();
}

// One run of a history in a child process of its own; its figures, or
// nothing when it failed.
std::optional<std::map<QString, double>> runOnce(int days, const QByteArray& history, int ticks, bool onIdleLink,
                                                 int coldMegabytes) {
    QTemporaryDir home;
    if (!writeHistory(home.path(), history)) {
        std::fprintf(stderr, "cannot write the history file\n");
        return std::nullopt;
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("TZ"), QStringLiteral("Europe/Berlin"));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=false"));
    if (onIdleLink) {
        environment.insert(QString::fromLatin1(kOnIdleLinkVariable), QStringLiteral("1"));
    }
    environment.insert(QString::fromLatin1(kColdVariable), QString::number(coldMegabytes));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child"), QString::number(days), home.path(), QString::number(ticks)});
    if (!child.waitForFinished(-1) || child.exitCode() != 0) {
        std::fprintf(stderr, "the run for %d days failed\n", days);
        return std::nullopt;
    }
    const QByteArray out = child.readAllStandardOutput();
    std::printf("  %s", out.constData());
    std::fflush(stdout);
    return parseFigures(out);
}

int runParent(const std::vector<int>& dayCounts, int ticks, int repeats, bool onIdleLink, int coldMegabytes) {
    // The history files are made here, so their making never counts towards
    // a child's memory.
    std::map<int, QByteArray> histories;
    for (const int days : dayCounts) histories[days] = historyText(days);
    // The histories take turns, so a change in the machine's load between
    // runs weighs on all of them alike.
    std::map<int, std::map<QString, std::vector<double>>> runs;
    for (int r = 0; r < repeats; ++r) {
        for (const int days : dayCounts) {
            const auto figures = runOnce(days, histories[days], ticks, onIdleLink, coldMegabytes);
            if (!figures) {
                return 1;
            }
            for (const auto& [name, value] : *figures) runs[days][name].push_back(value);
        }
    }
    std::map<int, std::map<QString, double>> medians;
    for (const int days : dayCounts) {
        for (const auto& [name, values] : runs[days]) medians[days][name] = median(values);
        const auto& m = medians[days];
        std::printf(
            "history of %d days (%d runs, medians): CPU per tick %.1f us (children %.1f us), launch %.1f ms, "
            "will-terminate save %.1f ms, peak RSS %.1f MB\n",
            days, repeats, m.at("tick_us"), m.at("children_us"), m.at("launch_ms"), m.at("save_ms"),
            m.at("peak_rss_kb") / 1024.0);
    }
    const auto month = medians.find(30);
    const auto fiveYears = medians.find(5 * 365);
    if (month != medians.end() && fiveYears != medians.end()) {
        const double monthTick = month->second.at("tick_us");
        const double ratio = fiveYears->second.at("tick_us") / monthTick;
        const double rss = fiveYears->second.at("peak_rss_kb") / 1024.0;
        std::printf("goal: one-month tick <= 1000 us: %.1f us (%s)\n", monthTick,
                    monthTick <= 1000 ? "met" : "NOT met");
        std::printf("goal: 5-year tick / one-month tick <= 1.5: %.2f (%s)\n", ratio, ratio <= 1.5 ? "met" : "NOT met");
        std::printf("goal: 5-year peak RSS <= 35 MB: %.1f MB (%s)\n", rss, rss <= 35 ? "met" : "NOT met");
    }
    return 0;
}

bool writeProcFile(const char* path, const std::string& text) {
    std::ofstream file(path);
    return static_cast<bool>(file << text << std::flush);
}

// Moves this process (and the children it starts later) onto an idle wired
// link of its own; false when it stays on the host's network. Ends the
// process when it left that network but could not make the link. Runs
// before any thread exists: a threaded process cannot enter a user namespace.
bool isolateNetwork() {
    if (geteuid() == 0) {
        if (unshare(CLONE_NEWNET) != 0) {
            return false;
        }
    } else {
        const std::string uid = std::to_string(getuid());
        const std::string gid = std::to_string(getgid());
        if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0 || !writeProcFile("/proc/self/setgroups", "deny") ||
            !writeProcFile("/proc/self/uid_map", "0 " + uid + " 1") ||
            !writeProcFile("/proc/self/gid_map", "0 " + gid + " 1")) {
            return false;
        }
    }
    // No IPv6: its neighbour and router solicitations would be traffic of their own.
    writeProcFile("/proc/sys/net/ipv6/conf/all/disable_ipv6", "1");
    writeProcFile("/proc/sys/net/ipv6/conf/default/disable_ipv6", "1");
    // The gateway is the link's other end, which has no address: what is
    // sent there goes nowhere, and nothing comes back.
    const int status = std::system(
        "ip link set lo up && "
        "ip link add zbench0 type veth peer name zbench1 address 02:00:00:00:5a:01 && "
        "ip addr add 10.237.0.2/24 dev zbench0 && ip link set zbench0 up && ip link set zbench1 up && "
        "ip neigh add 10.237.0.1 lladdr 02:00:00:00:5a:01 dev zbench0 nud permanent && "
        "ip route add default via 10.237.0.1 dev zbench0");
    if (status != 0) {
        std::fprintf(stderr, "cannot set up the idle link (is iproute2 installed?)\n");
        std::exit(1);
    }
    return true;
}

}  // namespace
}  // namespace zembo::bench

int main(int argc, char** argv) {
    // A run started alone with --child (under callgrind) makes its own idle
    // link; one started by this program is on its parent's already.
    const bool prepare = argc == 4 && std::string(argv[1]) == "--prepare";
    const bool isolated =
        !prepare && (std::getenv(zembo::bench::kOnIdleLinkVariable) != nullptr || zembo::bench::isolateNetwork());
    // Read before Qt starts, so that the child's paths point into its home.
    if (argc == 5 && std::string(argv[1]) == "--child") {
        QCoreApplication app(argc, argv);
        return zembo::bench::runChild(std::atoi(argv[2]), QString::fromLocal8Bit(argv[3]), std::atoi(argv[4]));
    }
    QCoreApplication app(argc, argv);
    if (prepare) {
        const int days = std::atoi(argv[2]);
        return zembo::bench::writeHistory(QString::fromLocal8Bit(argv[3]), zembo::bench::historyText(days)) ? 0 : 1;
    }
    int ticks = 600;
    int repeats = 3;
    int coldMegabytes = 0;
    std::vector<int> days = {30, 5 * 365};
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--ticks")) {
            ticks = args[i + 1].toInt();
        } else if (args[i] == QLatin1String("--repeat")) {
            repeats = args[i + 1].toInt();
        } else if (args[i] == QLatin1String("--days")) {
            days.clear();
            for (const QString& d : args[i + 1].split(QLatin1Char(','))) days.push_back(d.toInt());
        } else if (args[i] == QLatin1String("--cold")) {
            coldMegabytes = args[i + 1].toInt();
        }
    }
    if (ticks < 1 || repeats < 1 || days.empty() || coldMegabytes < 0) {
        std::fprintf(stderr, "usage: bench_core_idle [--ticks N] [--repeat R] [--days D,D,...] [--cold MB]\n");
        return 2;
    }
    std::printf("%d ticks after %d to warm up, per history, %s", ticks, zembo::bench::kWarmUpTicks,
                isolated ? "on an idle link of their own"
                         : "on the host's network (no network namespace): its traffic may count");
    if (coldMegabytes > 0) {
        std::printf(", cold: %d MB of other memory written before each task", coldMegabytes);
    }
    std::printf("\n");
    return zembo::bench::runParent(days, ticks, repeats, isolated, coldMegabytes);
}
