/*
 * Answers the panel's questions about each period from the published telemetry fields: how much
 * was used, which chart values to draw, whether there is anything to show, the rate and its
 * heading, and average speed. Session, thirty minutes, hour and today read their own scalar
 * fields. Other periods use the per-period byte total when one exists and otherwise sum the usage
 * samples. usageRate and hasUsage build on usedGB and chartValues, and usageRate and
 * usageRateTitle share the same duration thresholds so a number and its heading agree.
 */
#include "telemetry/model/zembo_telemetry.h"

#include "telemetry/model/saturating_add.h"

#include <algorithm>

namespace zembo {
namespace {

// Uses saturating addition so two very large counters cannot wrap to a small total. Decimal GB:
// 1.5e9 received plus 0.5e9 sent gives 2.0.
double sampleGB(const UsageSample& s) { return static_cast<double>(saturatingAdd(s.receivedBytes, s.sentBytes)) / 1e9; }

// 172,800 is 2 × 86,400 and 10,368,000 is 120 × 86,400.
constexpr double kTwoDays = 172'800.0;
constexpr double kOneHundredTwentyDays = 10'368'000.0;

}  // namespace

double ZemboTelemetry::usedGB(UsagePeriod period) const {
    switch (period) {
        case UsagePeriod::session: return sessionUsedGB;
        case UsagePeriod::thirtyMinutes: return lastThirtyMinutesUsedGB;
        case UsagePeriod::hour: return lastHourUsedGB;
        case UsagePeriod::today: return todayUsedGB;
        default: break;
    }
    // A stored byte total wins over the samples: a total of 3e9 gives 3.0 whatever the samples
    // hold. A period with neither gives 0.
    if (auto it = usageBytesByPeriod.find(period); it != usageBytesByPeriod.end()) {
        return static_cast<double>(it->second) / 1e9;
    }
    double sum = 0;
    if (auto it = usageSamplesByPeriod.find(period); it != usageSamplesByPeriod.end()) {
        for (const UsageSample& s : it->second) {
            sum += sampleGB(s);
        }
    }
    return sum;
}

std::vector<double> ZemboTelemetry::chartValues(UsagePeriod period) const {
    switch (period) {
        case UsagePeriod::session: return sessionUsageTrendValues;
        case UsagePeriod::thirtyMinutes:
        case UsagePeriod::hour: {
            const double used = usedGB(period);
            // The thirty-minute and hour charts have two points, 0 then the total, drawing a
            // single rise. No usage gives an empty chart.
            return used > 0 ? std::vector<double>{0, used} : std::vector<double>{};
        }
        case UsagePeriod::today: return usageTrendValues;
        case UsagePeriod::thisWeek: {
            std::vector<double> values;
            // This week is charted from the weekday rows in their order, not from usage samples.
            for (const DailyUsage& row : dailyUsage) {
                values.push_back(row.gb);
            }
            return values;
        }
        case UsagePeriod::thisYear:
            return monthlyUsedGB > 0 ? std::vector<double>{0, monthlyUsedGB} : std::vector<double>{};
        default: break;
    }
    std::vector<double> values;
    if (auto it = usageSamplesByPeriod.find(period); it != usageSamplesByPeriod.end()) {
        for (const UsageSample& s : it->second) {
            values.push_back(sampleGB(s));
        }
    }
    return values;
}

// For session, thirty minutes and hour, usage must be positive and the chart must be non-empty.
// For session these are separate fields, so they can disagree.
bool ZemboTelemetry::hasUsage(UsagePeriod period) const {
    if (period == UsagePeriod::session || period == UsagePeriod::thirtyMinutes || period == UsagePeriod::hour) {
        return usedGB(period) > 0 && !chartValues(period).empty();
    }
    const auto it = usageSamplesByPeriod.find(period);
    if (it == usageSamplesByPeriod.end()) {
        return false;
    }
    // Other periods, today included, count as having usage only if some sample has a non-zero
    // count; a byte total alone does not count.
    return std::any_of(it->second.begin(), it->second.end(),
                       [](const UsageSample& s) { return s.receivedBytes != 0 || s.sentBytes != 0; });
}

// Divides usedGB by the number of the heading's units in the period. For example, a 90-second
// session gives 1.5 minutes, and today at 06:30 gives 6.5 hours.
double ZemboTelemetry::usageRate(UsagePeriod period, Date now, const Calendar& calendar) const {
    double divisor = 1;
    switch (period) {
        case UsagePeriod::session: divisor = std::max(1.0, sessionDuration / 60.0); break;
        case UsagePeriod::thirtyMinutes: divisor = 30; break;
        case UsagePeriod::hour: divisor = 60; break;
        // The divisor is at least one minute (1/60 hour): 30 seconds after midnight, 0.0083 is
        // raised to 0.0167 so the rate does not blow up.
        case UsagePeriod::today: divisor = std::max(1.0 / 60.0, (now - calendar.startOfDay(now)) / 3600.0); break;
        case UsagePeriod::yesterday: divisor = 24; break;
        case UsagePeriod::thisWeek:
        case UsagePeriod::lastWeek: divisor = 7; break;
        // On the 10th the divisor is 10: the days of this month so far, today included.
        case UsagePeriod::thisMonth: divisor = std::max(1, calendar.localDate(now).day()); break;
        case UsagePeriod::lastMonth: {
            const QDate previous = calendar.localDate(now).addMonths(-1);
            // In March this uses February's 28 or 29 days. An invalid local date falls back to 30.
            divisor = std::max(1, previous.isValid() ? previous.daysInMonth() : 30);
            break;
        }
        case UsagePeriod::last30Days: divisor = 30; break;
        case UsagePeriod::last90Days: divisor = 90; break;
        case UsagePeriod::thisYear: divisor = std::max(1, calendar.localDate(now).month()); break;
        case UsagePeriod::custom: {
            // Uses at(now) so a range that runs on with the clock keeps growing. duration() is at
            // least 60 seconds.
            const double duration = customRange.at(now).duration();
            if (duration <= kTwoDays) {
                divisor = std::max(1.0 / 60.0, duration / 3600.0);
            } else if (duration <= kOneHundredTwentyDays) {
                divisor = std::max(1.0, duration / 86'400.0);
            } else {
                // Counts a month as 30 days. A 200-day range gives 6.67 months; a 3-day range
                // takes the branch above and gives 3 days.
                divisor = std::max(1.0, duration / 86'400.0 / 30.0);
            }
            break;
        }
    }
    return usedGB(period) / divisor;
}

QString ZemboTelemetry::usageRateTitle(UsagePeriod period, Date now) const {
    switch (period) {
        case UsagePeriod::session:
        case UsagePeriod::thirtyMinutes:
        case UsagePeriod::hour: return QStringLiteral("Per minute");
        case UsagePeriod::today:
        case UsagePeriod::yesterday: return QStringLiteral("Per hour");
        case UsagePeriod::thisYear: return QStringLiteral("Per month");
        case UsagePeriod::custom: {
            const double duration = customRange.at(now).duration();
            if (duration <= kTwoDays) return QStringLiteral("Per hour");
            if (duration <= kOneHundredTwentyDays) return QStringLiteral("Per day");
            return QStringLiteral("Per month");
        }
        // This week, last week, the month periods and the 30- and 90-day periods divide by days,
        // matching "Per day".
        default: return QStringLiteral("Per day");
    }
}

double ZemboTelemetry::speedMbps(UsagePeriod period) const {
    const auto speed = speedPeriod(period);
    // When speedPeriod gives nothing for this period, the current download rate is shown instead
    // of an average.
    return speed ? averageSpeedMbps(*speed) : downloadMbps;
}

double ZemboTelemetry::averageSpeedMbps(SpeedPeriod period) const {
    const auto it = speedSamplesByPeriod.find(period);
    if (it == speedSamplesByPeriod.end()) {
        // A speed period missing from the map gives 0, not downloadMbps.
        return 0;
    }
    return averageBlendedSpeed(it->second);
}

bool ZemboTelemetry::hasSpeedData(SpeedPeriod period) const {
    const auto it = speedSamplesByPeriod.find(period);
    // Uses the same carriesData test that averageBlendedSpeed uses to choose the samples it
    // averages.
    return it != speedSamplesByPeriod.end() &&
           std::any_of(it->second.begin(), it->second.end(), [](const SpeedSample& s) { return s.carriesData(); });
}

}  // namespace zembo
