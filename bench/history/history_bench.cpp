// Load and save time and file size of the history file for synthetic
// histories of 1, 3 and 5 years, with the 5-year / 1-year ratios.
//
// The history: five networks used every day, the computer on around the
// clock, so every two-hour block of every day records usage and speed on
// one of the five networks (each network appears every day); plus a full
// two-hour log of per-tick deltas and 36 trend values.
#include "platform/clock.h"
#include "platform/scheduler.h"
#include "telemetry/telemetry_persistence.h"
#include "telemetry/telemetry_recorder.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

namespace zembo {
namespace {

class NoAnalytics final : public ProductAnalytics {
public:
    std::set<ZemboPostHogEvent>& activeFailures() override { return failures_; }
    void capture(ZemboPostHogEvent, const std::map<QString, QString>&) override {}

private:
    std::set<ZemboPostHogEvent> failures_;
};

class FixedClock final : public Clock {
public:
    explicit FixedClock(Date now) : now_(now) {}
    Date now() const override { return now_; }
    double uptime() const override { return 0; }

private:
    Date now_;
};

// Delayed saves never run here: the benchmark saves directly.
class IdleScheduler final : public Scheduler {
public:
    void post(std::function<void()>) override {}
    ScheduledTaskHandle after(double, std::function<void()>) override { return nullptr; }
};

const QStringList kNetworks = {QStringLiteral("Wifi • Home"), QStringLiteral("Wifi • Office"),
                               QStringLiteral("Hotspot • Kim iPhone"), QStringLiteral("Wifi • Café Central"),
                               QStringLiteral("Ethernet")};
const QStringList kKeys = {"wifi|home", "wifi|office", "hotspot|kim iphone", "wifi|café central",
                           "ethernet|gateway:192.168.1.1"};

TelemetryPersistenceSnapshot syntheticHistory(int years) {
    const Calendar calendar(QTimeZone("Europe/Berlin"));
    const QDate lastDay(2026, 12, 13);
    const QDate firstDay = lastDay.addYears(-years).addDays(1);

    TelemetryPersistenceSnapshot history;
    history.networkUsageBuckets.emplace();
    RecentUsage recent;
    for (int n = 0; n < kNetworks.size(); ++n) {
        history.networkTotals[kKeys[n]] =
            NetworkTotal{kKeys[n], kNetworks[n], "Acme Fibre", n == 2, 123456789012ULL * (n + 1), 9876543210ULL};
        history.speedScalesByNetwork[kKeys[n]] = AdaptiveSpeedScale{87.5 + n, 100};
    }
    int dayIndex = 0;
    for (QDate day = firstDay; day <= lastDay; day = day.addDays(1), ++dayIndex) {
        const Date start = calendar.startOfDay(day);
        for (int block = 0; block < 12; ++block) {
            const Date t = start + block * 7200.0 + 1800.0;
            const int n = (dayIndex + block) % kNetworks.size();
            recordUsage(history.usageBuckets, *history.networkUsageBuckets, recent, 18000000ULL + block * 1000 + n,
                        2500000ULL + dayIndex, kKeys[n], t, t, calendar);
            recordSpeed(history.speedBuckets, 42.5 + block, 7.25 + n, t, t, calendar);
        }
    }
    // A full two-hour log at one tick every 2 s, and a day's trend.
    const Date end = calendar.startOfDay(lastDay) + 86000.0;
    std::vector<UsageDeltaSample> deltas;
    for (int i = 0; i < 3600; ++i) {
        deltas.push_back(UsageDeltaSample{end - 7200.0 + i * 2.0, kKeys[0], 52000ULL + i, 9000});
    }
    history.recentUsageDeltas = std::move(deltas);
    for (int i = 0; i < 36; ++i) {
        history.usageTrendValues.push_back(0.0125 * i);
    }
    return history;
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
    FixedClock clock{Date::fromUnixSeconds(1797120000)};
    IdleScheduler scheduler;
    NoAnalytics analytics;
    std::unique_ptr<TelemetryPersistence> persistence;
    // Reads the history in place instead of copying it first.
    std::unique_ptr<TelemetryPersistence> inPlace;

    explicit Fixture(int years) : path(dir.filePath("Zembo/telemetry-v1.json")), history(syntheticHistory(years)) {
        persistence = std::make_unique<TelemetryPersistence>(clock, scheduler, path, analytics,
                                                             [this] { return history; });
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

void BM_LoadHistory(benchmark::State& state) {
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    // The program loads once, into a fresh heap: every result is kept until
    // the end, so no load runs in the holes a freed history leaves behind.
    std::vector<std::optional<TelemetryPersistenceSnapshot>> results;
    results.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        results.push_back(f.persistence->restoreTelemetryHistory());
        if (!results.back()) {
            state.SkipWithError("history did not load");
            break;
        }
    }
    state.counters["file_MB"] = static_cast<double>(QFileInfo(f.path).size()) / 1e6;
}

BENCHMARK(BM_SaveHistory)->Arg(1)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveHistoryInPlace)->Arg(1)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadHistory)->Arg(1)->Arg(3)->Arg(5)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps each run's time so the ratios can be printed at the end.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With repetitions, the median stands for the run.
            const bool aggregate = run.run_type == Run::RT_Aggregate;
            if (aggregate && run.aggregate_name != "median") {
                continue;
            }
            const std::string name = run.run_name.function_name + "/" + run.run_name.args;
            if (!aggregate && medians.contains(name)) {
                continue;
            }
            if (aggregate) {
                medians.insert(name);
            }
            times[name] = run.GetAdjustedRealTime();
            if (auto it = run.counters.find("file_MB"); it != run.counters.end()) {
                sizes[name] = it->second.value;
            }
        }
    }
    std::map<std::string, double> times;
    std::map<std::string, double> sizes;
    std::set<std::string> medians;
};

}  // namespace
}  // namespace zembo

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    zembo::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* name : {"BM_SaveHistory", "BM_SaveHistoryInPlace", "BM_LoadHistory"}) {
        const std::string one = std::string(name) + "/1";
        const std::string five = std::string(name) + "/5";
        if (reporter.times.contains(one) && reporter.times.contains(five)) {
            std::printf("%s: 5-year / 1-year time ratio %.2f (file %.1f MB / %.1f MB = %.2f)\n", name,
                        reporter.times[five] / reporter.times[one], reporter.sizes[five], reporter.sizes[one],
                        reporter.sizes[five] / reporter.sizes[one]);
        }
    }
    benchmark::Shutdown();
    return 0;
}
