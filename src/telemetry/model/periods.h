#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace zembo {

// The periods over which usage, speed and the breakdown are reported. Each
// case's raw value is its stored form, its identifier and, in most places,
// its display title; the declaration order is the order selectors list them.

enum class UsagePeriod : std::uint8_t {
    session,
    thirtyMinutes,
    hour,
    today,
    yesterday,
    thisWeek,
    lastWeek,
    thisMonth,
    lastMonth,
    last30Days,
    last90Days,
    thisYear,
    custom,
};

enum class SpeedPeriod : std::uint8_t {
    session,
    today,
    yesterday,
    thisWeek,
    lastWeek,
    thisMonth,
    lastMonth,
    last30Days,
    last90Days,
    thisYear,
    custom,
};

enum class BreakdownPeriod : std::uint8_t {
    today,
    yesterday,
    thisWeek,
    lastWeek,
    thisMonth,
    lastMonth,
    last30Days,
    last90Days,
    thisYear,
    custom,
};

inline constexpr std::array<UsagePeriod, 13> kAllUsagePeriods = {
    UsagePeriod::session,   UsagePeriod::thirtyMinutes, UsagePeriod::hour,       UsagePeriod::today,
    UsagePeriod::yesterday, UsagePeriod::thisWeek,      UsagePeriod::lastWeek,   UsagePeriod::thisMonth,
    UsagePeriod::lastMonth, UsagePeriod::last30Days,    UsagePeriod::last90Days, UsagePeriod::thisYear,
    UsagePeriod::custom,
};
inline constexpr std::array<SpeedPeriod, 11> kAllSpeedPeriods = {
    SpeedPeriod::session,    SpeedPeriod::today,     SpeedPeriod::yesterday, SpeedPeriod::thisWeek,
    SpeedPeriod::lastWeek,   SpeedPeriod::thisMonth, SpeedPeriod::lastMonth, SpeedPeriod::last30Days,
    SpeedPeriod::last90Days, SpeedPeriod::thisYear,  SpeedPeriod::custom,
};
// clang-format off
inline constexpr std::array<BreakdownPeriod, 10> kAllBreakdownPeriods = {
    BreakdownPeriod::today,      BreakdownPeriod::yesterday,  BreakdownPeriod::thisWeek, BreakdownPeriod::lastWeek,
    BreakdownPeriod::thisMonth,  BreakdownPeriod::lastMonth,  BreakdownPeriod::last30Days,
    BreakdownPeriod::last90Days, BreakdownPeriod::thisYear,   BreakdownPeriod::custom,
};
// clang-format on

// Raw values: stored, sent as the analytics "period", shown by default.
QString rawValue(UsagePeriod period);
QString rawValue(SpeedPeriod period);
QString rawValue(BreakdownPeriod period);

// Parsing: the text must equal a raw value exactly (case-sensitive, no trimming).
std::optional<UsagePeriod> usagePeriodFromRawValue(const QString& text);
std::optional<SpeedPeriod> speedPeriodFromRawValue(const QString& text);
std::optional<BreakdownPeriod> breakdownPeriodFromRawValue(const QString& text);

// Alternative title sets.
QString title(UsagePeriod period);      // charts, share cards, the CSV period column
QString label(UsagePeriod period);      // usage view texts
QString title(SpeedPeriod period);      // speed chart heading and speed view
QString chipTitle(SpeedPeriod period);  // speed period chips
QString chipTitle(BreakdownPeriod period);

// The speed period of the same name; none for session, 30 minutes and hour.
std::optional<SpeedPeriod> speedPeriod(UsagePeriod period);
// The usage period of the same name (by raw value).
UsagePeriod usagePeriod(SpeedPeriod period);
UsagePeriod usagePeriod(BreakdownPeriod period);

}  // namespace zembo

template <>
struct std::hash<zembo::UsagePeriod> {
    std::size_t operator()(zembo::UsagePeriod p) const noexcept { return static_cast<std::size_t>(p); }
};
template <>
struct std::hash<zembo::SpeedPeriod> {
    std::size_t operator()(zembo::SpeedPeriod p) const noexcept { return static_cast<std::size_t>(p); }
};
template <>
struct std::hash<zembo::BreakdownPeriod> {
    std::size_t operator()(zembo::BreakdownPeriod p) const noexcept { return static_cast<std::size_t>(p); }
};
