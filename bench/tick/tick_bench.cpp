// One full tick of the store (counters faked, record, build, rules) with a
// history of one month, 1, 3 and 5 years on five networks, and the ratio of
// the 5-year median to the one-month median.
#include "bench_support.h"
#include "wired_machine.h"
#include "platform/user_defaults.h"
#include "store/network_telemetry_store.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace zembo::bench {
namespace {

struct TickFixture {
    QTemporaryDir dir;
    UserDefaults defaults;
    // A fixed start time, so every run begins from the same moment.
    SteppingClock clock{Calendar(QTimeZone("Europe/Berlin")).date(2026, 12, 13, 23, 0)};
    IdleScheduler scheduler;
    NoAnalytics analytics;
    WiredMachine machine;
    std::unique_ptr<NetworkTelemetryStore> store;
    std::uint64_t counter = 0;

    // Writes a synthetic history of `days` days as the store's history file before the store is
    // built, so the store starts with that much history. The temporary folder goes away with the
    // fixture.
    explicit TickFixture(int days) {
        const QString path = dir.filePath("Zembo/telemetry-v1.json");
        // The folder must exist before QFile can create the file inside it.
        QDir().mkpath(dir.filePath("Zembo"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(encodeTelemetrySnapshot(syntheticHistory(days)));
        file.close();
        store = std::make_unique<NetworkTelemetryStore>(
            NetworkTelemetryStore::Dependencies{.defaults = defaults,
                                                .clock = clock,
                                                .scheduler = scheduler,
                                                .analytics = analytics,
                                                .interfaces = machine.interfaces,
                                                .probes = machine.probes,
                                                .historyFilePath = path,
                                                .timeZone = QTimeZone("Europe/Berlin")});
        // The store is started once, before any tick.
        store->start();
    }

    // Every tick moves traffic, so it records usage and speed too.
    void tick() {
        // Worked numbers: after the first tick the counter is 2,500,000, so received is 7,500,000
        // and sent is 2,500,000. Each tick then adds 7.5 MB received and 2.5 MB sent over 2
        // seconds of clock.
        counter += 2'500'000;
        machine.interfaces.receivedBytes = counter * 3;
        machine.interfaces.sentBytes = counter;
        clock.advance(2.0);
        store->tick();
    }
};

void BM_Tick(benchmark::State& state) {
    TickFixture fixture(static_cast<int>(state.range(0)));
    // Ten untimed ticks run first, so the measured loop starts with warm caches.
    for (int i = 0; i < 10; ++i) fixture.tick();  // past the first tick's cache fill
    for (auto _ : state) {
        fixture.tick();
    }
    // Records the history length in days next to each result.
    state.counters["days"] = static_cast<double>(state.range(0));
}

// Each history length runs 200 iterations, five times over. Only the aggregates are reported, in
// microseconds of wall time.
BENCHMARK(BM_Tick)
    ->Arg(30)
    ->Arg(365)
    ->Arg(3 * 365)
    ->Arg(5 * 365)
    ->Iterations(200)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
}  // namespace zembo::bench

int main(int argc, char** argv) {
    // Created first, so it outlives every fixture the benchmarks build.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    zembo::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string month = reporter.find("BM_Tick/30");
    // The run name carries the argument: 5 * 365 = 1825 days.
    const std::string fiveYears = reporter.find("BM_Tick/1825");
    for (const auto& [name, time] : reporter.times) {
        std::printf("%s median %.1f us\n", name.c_str(), time);
    }
    // An empty name counts as not found, and the ratio line is then skipped.
    if (!month.empty() && !fiveYears.empty()) {
        std::printf("tick median: 5 years %.1f us, one month %.1f us, ratio 5 years / one month %.2f\n",
                    reporter.times[fiveYears], reporter.times[month],
                    reporter.times[fiveYears] / reporter.times[month]);
    }
    benchmark::Shutdown();
    return 0;
}
