#pragma once

// Shared pieces of the benchmarks: synthetic histories, quiet stand-ins for
// the program's seams, and a reporter that keeps each run's time for ratios.
#include "analytics/product_analytics.h"
#include "platform/calendar.h"
#include "platform/clock.h"
#include "platform/scheduler.h"
#include "telemetry/history/telemetry_persistence.h"
#include "telemetry/history/telemetry_recorder.h"

#include <benchmark/benchmark.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace zembo::bench {

using NoAnalytics = NoProductAnalytics;

class SteppingClock final : public Clock {
public:
    explicit SteppingClock(Date now) : now_(now) {}
    Date now() const override { return now_; }
    double uptime() const override { return now_.secondsSinceReferenceDate; }
    void advance(double seconds) { now_ = now_ + seconds; }

private:
    Date now_;
};

// Delayed work never runs: the benchmarks call what they measure directly.
class IdleScheduler final : public Scheduler {
public:
    void post(std::function<void()>) override {}
    ScheduledTaskHandle after(double, std::function<void()>) override { return nullptr; }
};

inline const QStringList& syntheticNetworkNames() {
    static const QStringList names = {QStringLiteral("Wifi • Home"), QStringLiteral("Wifi • Office"),
                                      QStringLiteral("Hotspot • Kim iPhone"), QStringLiteral("Wifi • Café Central"),
                                      QStringLiteral("Ethernet")};
    return names;
}
inline const QStringList& syntheticNetworkKeys() {
    static const QStringList keys = {"wifi|home", "wifi|office", "hotspot|kim iphone", "wifi|café central",
                                     "ethernet|gateway:192.168.1.1"};
    return keys;
}

// Five networks used every day, the computer on around the clock: every
// two-hour block of every day up to `lastDay` records usage and speed on one
// of the five networks; plus a full two-hour log of deltas and 36 trend values.
inline TelemetryPersistenceSnapshot syntheticHistory(int days, QDate lastDay = QDate(2026, 12, 13)) {
    const Calendar calendar(QTimeZone("Europe/Berlin"));
    const QDate firstDay = lastDay.addDays(1 - days);
    const QStringList& names = syntheticNetworkNames();
    const QStringList& keys = syntheticNetworkKeys();

    TelemetryPersistenceSnapshot history;
    history.networkUsageBuckets.emplace();
    RecentUsage recent;
    for (int n = 0; n < names.size(); ++n) {
        history.networkTotals[keys[n]] =
            NetworkTotal{keys[n], names[n], "Acme Fibre", n == 2, 123456789012ULL * (n + 1), 9876543210ULL};
        history.speedScalesByNetwork[keys[n]] = AdaptiveSpeedScale{87.5 + n, 100};
    }
    int dayIndex = 0;
    for (QDate day = firstDay; day <= lastDay; day = day.addDays(1), ++dayIndex) {
        const Date start = calendar.startOfDay(day);
        for (int block = 0; block < 12; ++block) {
            const Date t = start + block * 7200.0 + 1800.0;
            const int n = (dayIndex + block) % names.size();
            recordUsage(history.usageBuckets, *history.networkUsageBuckets, recent, 18000000ULL + block * 1000 + n,
                        2500000ULL + dayIndex, keys[n], t, t, calendar);
            recordSpeed(history.speedBuckets, 42.5 + block, 7.25 + n, t, t, calendar);
        }
    }
    const Date end = calendar.startOfDay(lastDay) + 86000.0;
    std::vector<UsageDeltaSample> deltas;
    for (int i = 0; i < 3600; ++i) {
        deltas.push_back(UsageDeltaSample{end - 7200.0 + i * 2.0, keys[0], 52000ULL + i, 9000});
    }
    history.recentUsageDeltas = std::move(deltas);
    for (int i = 0; i < 36; ++i) {
        history.usageTrendValues.push_back(0.0125 * i);
    }
    return history;
}

// Keeps each run's time (the median when repeated) so ratios can be printed.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool aggregate = run.run_type == Run::RT_Aggregate;
            if (aggregate && run.aggregate_name != "median") {
                continue;
            }
            const std::string name = run.run_name.str();
            if (!aggregate && medians.contains(name)) {
                continue;
            }
            if (aggregate) {
                medians.insert(name);
            }
            times[name] = run.GetAdjustedRealTime();
            for (const auto& [counter, value] : run.counters) {
                counters[name][counter] = value.value;
            }
        }
    }
    // The run whose name is `base` followed by "/" and its options
    // ("BM_Tick/30" finds "BM_Tick/30/iterations:200/repeats:5/real_time").
    std::string find(const std::string& base) const {
        for (const auto& [name, time] : times) {
            if (name == base || name.rfind(base + "/", 0) == 0) {
                return name;
            }
        }
        return {};
    }

    std::map<std::string, double> times;
    std::map<std::string, std::map<std::string, double>> counters;
    std::set<std::string> medians;
};

}  // namespace zembo::bench
