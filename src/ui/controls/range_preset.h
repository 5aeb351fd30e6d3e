#pragma once

// The nine named ranges of the custom range picker and the rule that turns
// one into a start and an end.

#include "platform/calendar.h"
#include "telemetry/model/zembo_custom_range.h"

#include <QString>

#include <array>

namespace zembo {

enum class RangePreset : unsigned char {
    today,
    yesterday,
    thisWeek,
    lastWeek,
    thisMonth,
    lastMonth,
    last30Days,
    last90Days,
    thisYear,
};

// clang-format off
inline constexpr std::array<RangePreset, 9> kAllRangePresets = {
    RangePreset::today,     RangePreset::yesterday,  RangePreset::thisWeek,   RangePreset::lastWeek,
    RangePreset::thisMonth, RangePreset::lastMonth,  RangePreset::last30Days, RangePreset::last90Days,
    RangePreset::thisYear,
};
// clang-format on

QString rawValue(RangePreset preset);  // its case name: "thisWeek"
QString title(RangePreset preset);     // as shown: "This week", "30 Days"

// The preset's range at the reference instant, by the given calendar (the
// configured one: its first weekday decides the weeks). Past presets end one
// second before the boundary that closes them; the others end at `now`.
// Days are calendar days: a start is always the first instant of a day, also
// across daylight-saving changes. (Gregorian date arithmetic cannot fail in
// the range of dates a clock gives, so no fallback is needed.)
ZemboCustomRange presetRange(Date now, RangePreset preset, const Calendar& calendar);

}  // namespace zembo
