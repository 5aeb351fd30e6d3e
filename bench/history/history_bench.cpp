// Load and save time and file size of the history file for synthetic
// histories of 1, 3 and 5 years, with the 5-year / 1-year ratios.
//
// The history: five networks used every day, the computer on around the
// clock, so every two-hour block of every day records usage and speed on
// one of the five networks (each network appears every day); plus a full
// two-hour log of per-tick deltas and 36 trend values.
#include "bench_support.h"
#include "telemetry/history/telemetry_persistence.h"
#include "telemetry/history/telemetry_recorder.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <vector>

namespace zembo {
namespace {

using bench::IdleScheduler;
using bench::NoAnalytics;
using bench::SteppingClock;

// The benchmark's clock: December 2026, just after the histories end.
constexpr double kNowUnixSeconds = 1797120000;

TelemetryPersistenceSnapshot syntheticHistory(int years) {
    const QDate lastDay(2026, 12, 13);
    return bench::syntheticHistory(static_cast<int>(lastDay.addYears(-years).daysTo(lastDay)), lastDay);
}

std::size_t bucketCount(const TelemetryPersistenceSnapshot& history) {
    std::size_t count = 0;
    for (const auto& [period, buckets] : history.usageBuckets) count += buckets.size();
    for (const auto& [period, buckets] : *history.networkUsageBuckets) count += buckets.size();
    for (const auto& [period, buckets] : history.speedBuckets) count += buckets.size();
    return count;
}

struct Fixture {
    QTemporaryDir dir;
    QString path;
    TelemetryPersistenceSnapshot history;
    SteppingClock clock{Date::fromUnixSeconds(kNowUnixSeconds)};
    IdleScheduler scheduler;
    NoAnalytics analytics;
    std::unique_ptr<TelemetryPersistence> persistence;
    // Reads the history in place instead of copying it first.
    std::unique_ptr<TelemetryPersistence> inPlace;

    explicit Fixture(int years) : path(dir.filePath("Zembo/telemetry-v1.json")), history(syntheticHistory(years)) {
        persistence =
            std::make_unique<TelemetryPersistence>(clock, scheduler, path, analytics, [this] { return history; });
        inPlace = std::make_unique<TelemetryPersistence>(clock, scheduler, path, analytics, [this] {
            return TelemetryHistoryView{&history.networkTotals,        &history.speedScalesByNetwork,
                                        &history.speedBuckets,         &history.usageBuckets,
                                        &*history.networkUsageBuckets, &*history.recentUsageDeltas,
                                        &history.usageTrendValues};
        });
        persistence->saveTelemetryHistory();
    }
};

Fixture& fixture(int years) {
    static std::map<int, std::unique_ptr<Fixture>> fixtures;
    auto& slot = fixtures[years];
    if (!slot) {
        slot = std::make_unique<Fixture>(years);
    }
    return *slot;
}

void BM_SaveHistory(benchmark::State& state) {
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        f.persistence->saveTelemetryHistory();
    }
    state.counters["file_MB"] = static_cast<double>(QFileInfo(f.path).size()) / 1e6;
    state.counters["buckets"] = static_cast<double>(bucketCount(f.history));
}

void BM_SaveHistoryInPlace(benchmark::State& state) {
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        f.inPlace->saveTelemetryHistory();
    }
    state.counters["file_MB"] = static_cast<double>(QFileInfo(f.path).size()) / 1e6;
}

// The history as the program holds it: read from the file at start-up.
void BM_SaveLoadedHistory(benchmark::State& state) {
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    TelemetryPersistenceSnapshot loaded = *f.persistence->restoreTelemetryHistory();
    TelemetryPersistence persistence(f.clock, f.scheduler, f.path, f.analytics,
                                     [&loaded] { return historyViewOf(loaded); });
    for (auto _ : state) {
        persistence.saveTelemetryHistory();
    }
    state.counters["file_MB"] = static_cast<double>(QFileInfo(f.path).size()) / 1e6;
}

constexpr const char* kLoadOnce = "--load-once";

// Loads the history at path once and prints the time it took in seconds.
int loadOnce(const char* path) {
    SteppingClock clock{Date::fromUnixSeconds(kNowUnixSeconds)};
    IdleScheduler scheduler;
    NoAnalytics analytics;
    TelemetryPersistence persistence(clock, scheduler, QString::fromLocal8Bit(path), analytics,
                                     [] { return TelemetryPersistenceSnapshot{}; });
    const auto start = std::chrono::steady_clock::now();
    const std::optional<TelemetryPersistenceSnapshot> history = persistence.restoreTelemetryHistory();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (!history) {
        return 1;
    }
    std::printf("%.9f\n", took.count());
    return 0;
}

// The program loads its history once, at start-up, into a fresh heap: each
// load runs in a process of its own. In this one, the fixtures' building
// and saving leave megabytes of freed memory behind, whose pages are
// already there; a load into them takes far fewer page faults than the
// program's. The figure is the median of nine loads: on a shared host, a
// load now and then takes half as long again (a fixed arithmetic loop then
// slows down alike), and a mean of a few would report the host.
void BM_LoadHistory(benchmark::State& state) {
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QProcess child;
        child.start(QStringLiteral("/proc/self/exe"), {QString::fromUtf8(kLoadOnce), f.path});
        bool seconds = false;
        double took = 0.0;
        if (child.waitForFinished(-1) && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0) {
            took = child.readAllStandardOutput().trimmed().toDouble(&seconds);
        }
        if (!seconds) {
            state.SkipWithError("history did not load");
            break;
        }
        state.SetIterationTime(took);
    }
    state.counters["file_MB"] = static_cast<double>(QFileInfo(f.path).size()) / 1e6;
}

BENCHMARK(BM_SaveHistory)->Arg(1)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveHistoryInPlace)->Arg(1)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveLoadedHistory)->Arg(1)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadHistory)
    ->Arg(1)
    ->Arg(3)
    ->Arg(5)
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace
}  // namespace zembo

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], zembo::kLoadOnce) == 0) {
        return zembo::loadOnce(argv[2]);
    }
    benchmark::Initialize(&argc, argv);
    zembo::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* name : {"BM_SaveHistory", "BM_SaveHistoryInPlace", "BM_LoadHistory"}) {
        const std::string one = reporter.find(std::string(name) + "/1");
        const std::string five = reporter.find(std::string(name) + "/5");
        if (!one.empty() && !five.empty()) {
            std::printf("%s: 5-year / 1-year time ratio %.2f (file %.1f MB / %.1f MB = %.2f)\n", name,
                        reporter.times[five] / reporter.times[one], reporter.counters[five]["file_MB"],
                        reporter.counters[one]["file_MB"],
                        reporter.counters[five]["file_MB"] / reporter.counters[one]["file_MB"]);
        }
    }
    benchmark::Shutdown();
    return 0;
}
