/*
 * Turns dates into the calendar vocabulary the history shares: the bookkeeping day, week and month
 * keys, the slot labels of each period, and the window keys that join a period's window prefix,
 * the window's date key and a slot label. Most functions read a date through the calendar's local
 * date, so the calendar's time zone (and, for weeks, its first weekday) decides which window and
 * slot a date lands in. The window tests decide the same periods' membership from a reference
 * time. The gauge's ceiling steps round a speed up to a display bound.
 */
#include "telemetry/model/calendar_windows.h"
#include "platform/settings_keys.h"

#include "platform/user_defaults.h"

#include <array>
#include <charconv>
#include <cmath>
#include <initializer_list>

namespace zembo {
namespace {

QString number(int n) { return QString::number(n); }

// Whole numbers joined by "-", as the window keys spell dates: built in one
// go, since the series ask for window keys by the dozen at every tick.
QString dashedNumbers(std::initializer_list<int> parts) {
    char text[48];  // three 11-character numbers and two dashes at most
    char* end = text;
    for (const int part : parts) {
        // A dash goes before every part but the first, which is known by the write position still
        // being at the start of the buffer.
        if (end != text) {
            *end++ = '-';
        }
        // to_chars writes in place and returns the new end, with no zero padding: {2026, 3, 7}
        // gives "2026-3-7".
        end = std::to_chars(end, text + sizeof text, part).ptr;
    }
    // Only digits, '-' and a sign can appear, so Latin-1 covers every character.
    return QString::fromLatin1(text, end - text);
}

// prefix, middle, ":" and label as one text.
QString keyText(QLatin1String prefix, QStringView middle, const QString& label) {
    QString key;
    // The exact length is reserved so the four appends never reallocate: "day:", "2026-3-7", ":"
    // and "14" give "day:2026-3-7:14".
    key.reserve(prefix.size() + middle.size() + 1 + label.size());
    key.append(prefix).append(middle).append(QLatin1Char(':')).append(label);
    return key;
}

// Which calendar window a period's keys are built from.
enum class WindowKind { session, thirtyMinutes, hour, day, week, month, monthBlock, rolling90, year, custom };

// Each pair (today and yesterday, this and last week, this and last month) shares one kind, so a
// date's key does not depend on which of the pair asks. The trailing return is reached only for a
// value outside the enum.
WindowKind kindOf(UsagePeriod period) {
    switch (period) {
        case UsagePeriod::session: return WindowKind::session;
        case UsagePeriod::thirtyMinutes: return WindowKind::thirtyMinutes;
        case UsagePeriod::hour: return WindowKind::hour;
        case UsagePeriod::today:
        case UsagePeriod::yesterday: return WindowKind::day;
        case UsagePeriod::thisWeek:
        case UsagePeriod::lastWeek: return WindowKind::week;
        case UsagePeriod::thisMonth:
        case UsagePeriod::lastMonth: return WindowKind::month;
        case UsagePeriod::last30Days: return WindowKind::monthBlock;
        case UsagePeriod::last90Days: return WindowKind::rolling90;
        case UsagePeriod::thisYear: return WindowKind::year;
        case UsagePeriod::custom: return WindowKind::custom;
    }
    return WindowKind::custom;
}

// The session key ignores both label and date, so every session value shares one key; custom has
// no date part. last30Days is keyed by month ("month-block:2026-3:6-10") while last90Days is keyed
// by day.
QString windowKey(WindowKind kind, const QString& label, Date date, const Calendar& calendar) {
    switch (kind) {
        case WindowKind::session: return QStringLiteral("session");
        case WindowKind::thirtyMinutes:
            return keyText(QLatin1String("30m:"), notificationDayKey(date, calendar), label);
        case WindowKind::hour: return keyText(QLatin1String("hour:"), notificationDayKey(date, calendar), label);
        case WindowKind::day: return keyText(QLatin1String("day:"), notificationDayKey(date, calendar), label);
        case WindowKind::week: return keyText(QLatin1String("week:"), notificationWeekKey(date, calendar), label);
        case WindowKind::month: return keyText(QLatin1String("month:"), notificationMonthKey(date, calendar), label);
        case WindowKind::monthBlock:
            return keyText(QLatin1String("month-block:"), notificationMonthKey(date, calendar), label);
        case WindowKind::rolling90:
            return keyText(QLatin1String("rolling-90:"), notificationDayKey(date, calendar), label);
        case WindowKind::year:
            return keyText(QLatin1String("year:"), dashedNumbers({calendar.localDate(date).year()}), label);
        case WindowKind::custom: return QLatin1String("custom:") + label;
    }
    return {};
}

// The week-based year is compared too, so equal week numbers from different week-years never
// match.
bool sameWeek(QDate a, QDate b, const Calendar& calendar) {
    return calendar.yearForWeekOfYear(a) == calendar.yearForWeekOfYear(b) &&
           calendar.weekOfYear(a) == calendar.weekOfYear(b);
}

// Both year and month must match, so March of two different years differs.
bool sameMonth(QDate a, QDate b) { return a.year() == b.year() && a.month() == b.month(); }

}  // namespace

// A missing value or any other text, a differently cased "Sunday" included, means weeks start on
// Monday.
bool weekStartsOnSunday(const UserDefaults& defaults) {
    const auto value = defaults.stringValue(keys::settings::startOfWeek);
    return value && *value == QLatin1String("sunday");
}

const QStringList& weekdayLabelsFromMonday() {
    static const QStringList labels{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    return labels;
}

const QStringList& weekdayLabelsFromSunday() {
    static const QStringList labels{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    return labels;
}

// Any first weekday other than Sunday gets the Monday order.
const QStringList& weekOrderedWeekdayLabels(const Calendar& calendar) {
    return calendar.firstWeekday() == Calendar::kSunday ? weekdayLabelsFromSunday() : weekdayLabelsFromMonday();
}

QString weekdayLabel(Date date, const Calendar& calendar) {
    const int first = calendar.firstWeekday() == Calendar::kSunday ? Calendar::kSunday : Calendar::kMonday;
    const int weekday = calendar.weekday(date);
    // The index is the date's offset from the week's first day; +7 keeps the difference
    // non-negative before the modulo. Since the label list follows the same week order, a
    // Monday-first calendar maps Monday to 0 and "Mon", so the result is always the date's own
    // weekday name.
    const int index = (weekday - first + 7) % 7;
    return weekOrderedWeekdayLabels(calendar).at(index);
}

QString notificationDayKey(Date date, const Calendar& calendar) {
    const QDate d = calendar.localDate(date);
    // Asked at every tick: the last day's text serves until the day changes.
    thread_local QDate lastDay;
    thread_local QString lastKey;
    // The cache is per thread, so no lock is needed. An invalid date is formatted but never
    // cached, so it never replaces the cached day.
    if (!d.isValid() || d != lastDay) {
        QString key = dashedNumbers({d.year(), d.month(), d.day()});
        if (!d.isValid()) {
            return key;
        }
        lastDay = d;
        lastKey = std::move(key);
    }
    return lastKey;
}

QString notificationWeekKey(Date date, const Calendar& calendar) {
    const QDate d = calendar.localDate(date);
    // The week-based year and week number come from the calendar, so its first weekday picks the
    // key, as in "2026-10".
    return dashedNumbers({calendar.yearForWeekOfYear(d), calendar.weekOfYear(d)});
}

QString notificationMonthKey(Date date, const Calendar& calendar) {
    const QDate d = calendar.localDate(date);
    return dashedNumbers({d.year(), d.month()});
}

const QStringList& hourBlockLabels() {
    static const QStringList labels{"00", "02", "04", "06", "08", "10", "12", "14", "16", "18", "20", "23"};
    return labels;
}

QString hourBlockLabel(Date date, const Calendar& calendar) {
    // The hour comes from the calendar's components, not from the local date.
    const int hour = calendar.components(date).hour;
    // Hours 22 and 23 share the last slot: the today and yesterday series
    // list twelve slots ending in "23", and a "22" slot would record bytes
    // that no series shows.
    if (hour >= 22) {
        return QStringLiteral("23");
    }
    // Odd hours round down to the even one below and are padded to two digits: 15 gives "14", 9
    // gives "08".
    return QStringLiteral("%1").arg(hour - hour % 2, 2, 10, QLatin1Char('0'));
}

const QStringList& weekOfMonthLabels() {
    static const QStringList labels{"W1", "W2", "W3", "W4"};
    return labels;
}

QString weekOfMonthLabel(Date date, const Calendar& calendar) {
    const int day = calendar.localDate(date).day();
    // Days 1–7 give W1, 8–14 W2 and 15–21 W3. The min caps the rest at W4, so day 31 ((31 − 1) / 7
    // = 4) gives W4.
    return "W" + number(std::min((day - 1) / 7, 3) + 1);
}

const QStringList& thirtyDayGroupLabels() {
    static const QStringList labels{"1-5", "6-10", "11-15", "16-20", "21-25", "26-30"};
    return labels;
}

const QStringList& ninetyDayGroupLabels() {
    static const QStringList labels{"0-15", "16-30", "31-45", "46-60", "61-75", "76-90"};
    return labels;
}

QString dayOfMonthRangeLabel(Date date, const Calendar& calendar) {
    const int day = calendar.localDate(date).day();
    // Days come in groups of five: day 13 gives (13 − 1) / 5 = 2, "11-15". Day 26 onwards (31
    // included), and any day outside 1–25, gives "26-30".
    if (day >= 1 && day <= 25) {
        return thirtyDayGroupLabels().at((day - 1) / 5);
    }
    return QStringLiteral("26-30");
}

QString daysAgoRangeLabel(Date date, Date now, const Calendar& calendar) {
    // The bounds are strict: 14 days ago gives "0-15" and 15 gives "16-30". A negative count (a
    // date after now) gives "0-15", and 90 or more gives "76-90".
    const qint64 n = calendar.daysBetween(date, now);
    if (n < 15) return QStringLiteral("0-15");
    if (n < 30) return QStringLiteral("16-30");
    if (n < 45) return QStringLiteral("31-45");
    if (n < 60) return QStringLiteral("46-60");
    if (n < 75) return QStringLiteral("61-75");
    return QStringLiteral("76-90");
}

const QStringList& monthLabels() {
    static const QStringList labels{"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return labels;
}

QString monthLabel(Date date, const Calendar& calendar) {
    const int month = calendar.localDate(date).month();
    // A month outside 1–12 yields an empty label.
    return month >= 1 && month <= 12 ? monthLabels().at(month - 1) : QString();
}

QString usageWindowKey(UsagePeriod period, const QString& label, Date date, const Calendar& calendar) {
    return windowKey(kindOf(period), label, date, calendar);
}

QString speedWindowKey(SpeedPeriod period, const QString& label, Date date, const Calendar& calendar) {
    // The speed period is converted to the usage period of the same raw value, so speed series use
    // the same window keys as usage.
    return windowKey(kindOf(usagePeriod(period)), label, date, calendar);
}

bool isDateWithinLastDays(Date d, int days, Date t, const Calendar& calendar) {
    // The window starts at the local start of the day days − 1 before t; a count below 1 is
    // treated as 1 (today only). With 30 days and t on 2026-3-31, the start is 2026-3-2 at local
    // midnight. Dates after t fall outside.
    const QDate startDay = calendar.localDate(t).addDays(-(std::max(days, 1) - 1));
    const Date start = calendar.startOfDay(startDay);
    return start <= d && d <= t;
}

bool isDateInUsagePeriod(Date d, UsagePeriod period, Date t, const Calendar& calendar) {
    switch (period) {
        case UsagePeriod::session: return true;
        // These two compare elapsed time directly rather than local dates: up to 1800 and 3600
        // units before t.
        case UsagePeriod::thirtyMinutes: return t - d <= 1800.0;
        case UsagePeriod::hour: return t - d <= 3600.0;
        case UsagePeriod::today: return calendar.localDate(d) == calendar.localDate(t);
        case UsagePeriod::yesterday: return calendar.localDate(d) == calendar.localDate(t).addDays(-1);
        case UsagePeriod::thisWeek: return sameWeek(calendar.localDate(d), calendar.localDate(t), calendar);
        // Last week is the week holding the day seven days before t.
        case UsagePeriod::lastWeek: return sameWeek(calendar.localDate(d), calendar.localDate(t).addDays(-7), calendar);
        case UsagePeriod::thisMonth: return sameMonth(calendar.localDate(d), calendar.localDate(t));
        // addMonths clamps the day, so t on 2026-3-31 gives 2026-2-28, still in February.
        case UsagePeriod::lastMonth: return sameMonth(calendar.localDate(d), calendar.localDate(t).addMonths(-1));
        case UsagePeriod::last30Days: return isDateWithinLastDays(d, 30, t, calendar);
        case UsagePeriod::last90Days: return isDateWithinLastDays(d, 90, t, calendar);
        case UsagePeriod::thisYear: return calendar.localDate(d).year() == calendar.localDate(t).year();
        // A custom period is never matched here.
        case UsagePeriod::custom: return false;
    }
    return false;
}

bool isDateInSpeedPeriod(Date d, SpeedPeriod period, Date t, const Calendar& calendar) {
    return isDateInUsagePeriod(d, usagePeriod(period), t, calendar);
}

const std::array<double, 20>& niceSpeedCeilingSteps() {
    static const std::array<double, 20> steps{1.5, 3,   5,   7.5, 10,  15,  25,   40,   50,   75,
                                              100, 150, 200, 250, 500, 750, 1000, 1500, 2500, 5000};
    return steps;
}

double niceSpeedCeiling(double mbps) {
    for (double step : niceSpeedCeilingSteps()) {
        if (step >= mbps) {
            return step;
        }
    }
    // The first step at or above the value wins: 12 gives 15. Above 5000 the value is rounded up
    // to a whole thousand: 6000 stays 6000 and 6001 gives 7000.
    return std::ceil(mbps / 1000.0) * 1000.0;
}

}  // namespace zembo
