/*
 * Maps each RangePreset to its case name and its shown title, and turns it into a start and end
 * instant. presetRange first takes the local date of `now` from the given calendar. It then builds
 * boundaries only through that calendar's startOfDay, startOfWeek, startOfMonth and startOfYear,
 * so weeks and days follow the configured calendar. Ranges that are still running end at `now`,
 * and past ones end 1.0 before the boundary that follows them.
 */
#include "ui/controls/range_preset.h"

namespace zembo {

QString rawValue(RangePreset preset) {
    switch (preset) {
        case RangePreset::today: return QStringLiteral("today");
        case RangePreset::yesterday: return QStringLiteral("yesterday");
        case RangePreset::thisWeek: return QStringLiteral("thisWeek");
        case RangePreset::lastWeek: return QStringLiteral("lastWeek");
        case RangePreset::thisMonth: return QStringLiteral("thisMonth");
        case RangePreset::lastMonth: return QStringLiteral("lastMonth");
        case RangePreset::last30Days: return QStringLiteral("last30Days");
        case RangePreset::last90Days: return QStringLiteral("last90Days");
        case RangePreset::thisYear: return QStringLiteral("thisYear");
    }
    // This is reached only for a value outside the listed cases, which yields an empty string.
    return {};
}

QString title(RangePreset preset) {
    switch (preset) {
        case RangePreset::today: return QStringLiteral("Today");
        case RangePreset::yesterday: return QStringLiteral("Yesterday");
        case RangePreset::thisWeek: return QStringLiteral("This week");
        case RangePreset::lastWeek: return QStringLiteral("Last week");
        case RangePreset::thisMonth: return QStringLiteral("This month");
        case RangePreset::lastMonth: return QStringLiteral("Last month");
        case RangePreset::last30Days: return QStringLiteral("30 Days");
        case RangePreset::last90Days: return QStringLiteral("90 Days");
        case RangePreset::thisYear: return QStringLiteral("This year");
    }
    return {};
}

ZemboCustomRange presetRange(Date now, RangePreset preset, const Calendar& calendar) {
    const QDate today = calendar.localDate(now);
    const Date todayStart = calendar.startOfDay(today);
    // The offset is counted in calendar days on the QDate and only then turned into an instant.
    // The start is therefore a day's first instant whatever the day's length.
    auto dayStart = [&](int daysFromToday) { return calendar.startOfDay(today.addDays(daysFromToday)); };
    switch (preset) {
        case RangePreset::today: return {todayStart, now};
        case RangePreset::yesterday: return {dayStart(-1), todayStart - 1.0};
        case RangePreset::thisWeek: return {calendar.startOfWeek(now), now};
        case RangePreset::lastWeek: {
            // The end is the last instant before this week began, so its local date is the
            // previous week's last day. Going back 6 days from there gives that week's first day.
            // For a week starting on the 8th, the end falls on the 7th and the start on the 1st.
            const Date end = calendar.startOfWeek(now) - 1.0;
            return {calendar.startOfDay(calendar.localDate(end).addDays(-6)), end};
        }
        case RangePreset::thisMonth: return {calendar.startOfMonth(now), now};
        case RangePreset::lastMonth: {
            const Date monthStart = calendar.startOfMonth(now);
            // monthStart's local date is always the 1st, so going back one month gives the 1st of
            // the previous month. From 1 March, for example, the range runs from 1 February to 1.0
            // before 1 March.
            return {calendar.startOfDay(calendar.localDate(monthStart).addMonths(-1)), monthStart - 1.0};
        }
        // The offset is -29 because today counts as one of the 30 days. With today the 30th, the
        // start is the 1st.
        case RangePreset::last30Days: return {dayStart(-29), now};
        case RangePreset::last90Days: return {dayStart(-89), now};
        case RangePreset::thisYear: return {calendar.startOfYear(now), now};
    }
    // A value outside the cases falls back to the same range as today.
    return {todayStart, now};
}

}  // namespace zembo
