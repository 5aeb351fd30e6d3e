/*
 * Maps the three period enums to their texts and back through parallel name tables indexed by the
 * enum's underlying value. Each table must therefore list one entry per case, in declaration
 * order. Parsing scans a table for an exact match and casts the position back to the enum.
 * Conversions between period kinds go through the raw value, so shared periods must be spelled the
 * same in the usage, speed and breakdown raw tables.
 */
#include "telemetry/model/periods.h"

namespace zembo {
namespace {

// Raw values are the stored form; a changed entry leaves values stored under the old text
// unparsable.
constexpr const char* kUsageRaw[] = {"Session",      "30 mins",   "1 hour",     "Today",      "Yesterday",
                                     "This Week",    "Last Week", "This Month", "Last Month", "Last 30 Days",
                                     "Last 90 Days", "This Year", "Custom"};
constexpr const char* kUsageTitle[] = {"Session",   "30 Minutes", "1 Hour",     "Today",      "Yesterday",
                                       "This Week", "Last Week",  "This Month", "Last Month", "30 Days",
                                       "90 Days",   "This Year",  "Custom"};
constexpr const char* kUsageLabel[] = {"Session",   "30 mins",   "1 hour",     "Today",      "Yesterday",
                                       "This Week", "Last Week", "This Month", "Last Month", "30 Days",
                                       "90 Days",   "This Year", "Custom"};
constexpr const char* kSpeedRaw[] = {"Realtime",     "Today",      "Yesterday",  "This Week",
                                     "Last Week",    "This Month", "Last Month", "Last 30 Days",
                                     "Last 90 Days", "This Year",  "Custom"};
constexpr const char* kSpeedTitle[] = {"Realtime",   "Today",   "Yesterday", "This Week", "Last Week", "This Month",
                                       "Last Month", "30 Days", "90 Days",   "This Year", "Custom"};
constexpr const char* kSpeedChip[] = {"Realtime",   "Today",   "Yesterday", "Week", "Last Week", "Month",
                                      "Last Month", "30 Days", "90 Days",   "Year", "Custom"};
constexpr const char* kBreakdownRaw[] = {"Today",      "Yesterday",    "This Week",    "Last Week", "This Month",
                                         "Last Month", "Last 30 Days", "Last 90 Days", "This Year", "Custom"};
constexpr const char* kBreakdownChip[] = {"Today",      "Yesterday", "Week",    "Last Week", "Month",
                                          "Last Month", "30 Days",   "90 Days", "Year",      "Custom"};

// A linear scan where the first match wins, so a repeated name would hide the later case. No match
// gives nullopt; lowercase "today", for example, matches nothing.
template <typename E, std::size_t N>
std::optional<E> parse(const QString& text, const char* const (&names)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        if (text == QLatin1String(names[i])) {
            return static_cast<E>(i);
        }
    }
    return std::nullopt;
}

template <typename E>
std::size_t index(E e) {
    return static_cast<std::size_t>(e);
}

}  // namespace

QString rawValue(UsagePeriod period) { return QString::fromLatin1(kUsageRaw[index(period)]); }
QString rawValue(SpeedPeriod period) { return QString::fromLatin1(kSpeedRaw[index(period)]); }
QString rawValue(BreakdownPeriod period) { return QString::fromLatin1(kBreakdownRaw[index(period)]); }

std::optional<UsagePeriod> usagePeriodFromRawValue(const QString& text) { return parse<UsagePeriod>(text, kUsageRaw); }
std::optional<SpeedPeriod> speedPeriodFromRawValue(const QString& text) { return parse<SpeedPeriod>(text, kSpeedRaw); }
std::optional<BreakdownPeriod> breakdownPeriodFromRawValue(const QString& text) {
    return parse<BreakdownPeriod>(text, kBreakdownRaw);
}

QString title(UsagePeriod period) { return QString::fromLatin1(kUsageTitle[index(period)]); }
QString label(UsagePeriod period) { return QString::fromLatin1(kUsageLabel[index(period)]); }
QString title(SpeedPeriod period) { return QString::fromLatin1(kSpeedTitle[index(period)]); }
QString chipTitle(SpeedPeriod period) { return QString::fromLatin1(kSpeedChip[index(period)]); }
QString chipTitle(BreakdownPeriod period) { return QString::fromLatin1(kBreakdownChip[index(period)]); }

// The three short periods have no speed counterpart. Every other case is found by name, so
// thisWeek's "This Week" gives SpeedPeriod::thisWeek.
std::optional<SpeedPeriod> speedPeriod(UsagePeriod period) {
    switch (period) {
        case UsagePeriod::session:
        case UsagePeriod::thirtyMinutes:
        case UsagePeriod::hour: return std::nullopt;
        default: return speedPeriodFromRawValue(rawValue(period));
    }
}

UsagePeriod usagePeriod(SpeedPeriod period) {
    // Session is handled on its own because its speed raw value "Realtime" is not a usage raw
    // value. Every other speed raw value must be a usage raw value, since the parse result is
    // dereferenced unchecked.
    return period == SpeedPeriod::session ? UsagePeriod::session : *usagePeriodFromRawValue(rawValue(period));
}

// Every breakdown raw value must also be a usage raw value, since the parse result is dereferenced
// unchecked.
UsagePeriod usagePeriod(BreakdownPeriod period) { return *usagePeriodFromRawValue(rawValue(period)); }

}  // namespace zembo
