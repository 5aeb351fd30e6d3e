#include "platform/calendar.h"
#include "platform/settings_keys.h"

#include "platform/user_defaults.h"

#include <algorithm>
#include <array>
#include <limits>

namespace zembo {

Calendar::Calendar(QTimeZone timeZone, int firstWeekday, int minimumDaysInFirstWeek)
    : timeZone_(timeZone.isValid() ? std::move(timeZone) : QTimeZone::utc()),
      firstWeekday_(std::clamp(firstWeekday, 1, 7)),
      minimumDaysInFirstWeek_(minimumDaysInFirstWeek > 0 ? std::min(minimumDaysInFirstWeek, 7)
                                                         : (firstWeekday_ == kMonday ? 4 : 1)) {}

Calendar Calendar::withFirstWeekday(int firstWeekday) const { return Calendar(timeZone_, firstWeekday); }

namespace {

constexpr qint64 kMillisecondsPerDay = 86'400'000;
constexpr qint64 kUnixEpochJulianDay = 2'440'588;

// One zone's offset from UTC over a stretch of time without a transition.
struct OffsetSpan {
    QByteArray zoneId;
    qint64 fromMs = 0;  // inclusive
    qint64 toMs = 0;    // exclusive
    int offsetSeconds = 0;
};

// The builders turn thousands of instants into local dates per tick, and the
// zone's own conversion looks up its transitions every time; the few spans
// in use are kept per thread (calendars are values that travel between threads).
thread_local std::array<OffsetSpan, 4> tKnownSpans;
thread_local std::size_t tNextSpan = 0;

qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

// The span that holds the instant, from those kept or looked up now. The
// reference holds until the next lookup.
const OffsetSpan& spanAt(const QTimeZone& zone, qint64 unixMs);

}  // namespace

int Calendar::offsetFromUtcSeconds(qint64 unixMs) const { return spanAt(timeZone_, unixMs).offsetSeconds; }

std::optional<qint64> Calendar::plainInstantOfWallTime(qint64 wallMs) const {
    // Any instant whose offset differs from its span's lies outside the span;
    // offsets differ by less than two days, so an instant that reads as the
    // wall time with the span's offset and lies two days inside it is the
    // only one that does.
    constexpr qint64 kMargin = 2 * kMillisecondsPerDay;
    const qint64 guess = wallMs - offsetFromUtcSeconds(wallMs) * 1000LL;
    const OffsetSpan& span = spanAt(timeZone_, guess);
    const qint64 instant = wallMs - span.offsetSeconds * 1000LL;
    if (span.fromMs > std::numeric_limits<qint64>::min() + kMargin && instant - kMargin < span.fromMs) {
        return std::nullopt;
    }
    if (span.toMs < std::numeric_limits<qint64>::max() - kMargin && instant + kMargin >= span.toMs) {
        return std::nullopt;
    }
    return instant;
}

namespace {

const OffsetSpan& spanAt(const QTimeZone& zone, qint64 unixMs) {
    const QByteArray id = zone.id();
    for (const OffsetSpan& span : tKnownSpans) {
        if (span.fromMs <= unixMs && unixMs < span.toMs && span.zoneId == id) {
            return span;
        }
    }
    const QDateTime utc = QDateTime::fromMSecsSinceEpoch(unixMs, Qt::UTC);
    OffsetSpan span{id, unixMs, unixMs + 1, zone.offsetFromUtc(utc)};
    if (!zone.hasTransitions()) {
        span.fromMs = std::numeric_limits<qint64>::min();
        span.toMs = std::numeric_limits<qint64>::max();
    } else {
        const QTimeZone::OffsetData before = zone.previousTransition(utc);
        if (!before.atUtc.isValid()) {
            span.fromMs = std::numeric_limits<qint64>::min();
        } else if (before.offsetFromUtc == span.offsetSeconds) {
            span.fromMs = before.atUtc.toMSecsSinceEpoch();
        }
        const QTimeZone::OffsetData after = zone.nextTransition(utc);
        span.toMs = after.atUtc.isValid() ? after.atUtc.toMSecsSinceEpoch() : std::numeric_limits<qint64>::max();
        if (span.toMs <= unixMs || span.fromMs > unixMs) {
            span.fromMs = unixMs;  // answers for this instant alone
            span.toMs = unixMs + 1;
        }
    }
    OffsetSpan& kept = tKnownSpans[tNextSpan];
    kept = span;
    tNextSpan = (tNextSpan + 1) % tKnownSpans.size();
    return kept;
}

}  // namespace

QDateTime Calendar::localDateTime(Date date) const { return date.toQDateTime().toTimeZone(timeZone_); }

QDate Calendar::localDate(Date date) const {
    const qint64 ms = date.unixMilliseconds();
    const qint64 local = ms + offsetFromUtcSeconds(ms) * 1000LL;
    return QDate::fromJulianDay(kUnixEpochJulianDay + floorDiv(local, kMillisecondsPerDay));
}

int Calendar::weekday(QDate date) {
    // Qt numbers Monday 1 ... Sunday 7.
    return date.dayOfWeek() % 7 + 1;
}

int Calendar::weekday(Date date) const { return weekday(localDate(date)); }

Calendar::WallTime Calendar::wallTime(Date date) const {
    const qint64 ms = date.unixMilliseconds();
    const qint64 local = ms + offsetFromUtcSeconds(ms) * 1000LL;
    const qint64 day = floorDiv(local, kMillisecondsPerDay);
    return WallTime{QDate::fromJulianDay(kUnixEpochJulianDay + day),
                    QTime::fromMSecsSinceStartOfDay(static_cast<int>(local - day * kMillisecondsPerDay))};
}

DateComponents Calendar::components(Date date) const {
    const auto [d, t] = wallTime(date);
    return DateComponents{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), weekday(d)};
}

QDate Calendar::firstDayOfWeekOne(int year) const {
    const QDate janFirst(year, 1, 1);
    const int offset = (weekday(janFirst) - firstWeekday_ + 7) % 7;
    const QDate weekStart = janFirst.addDays(-offset);
    const int daysInYear = 7 - offset;
    return daysInYear >= minimumDaysInFirstWeek_ ? weekStart : weekStart.addDays(7);
}

int Calendar::yearForWeekOfYear(QDate date) const {
    const int year = date.year();
    if (date < firstDayOfWeekOne(year)) {
        return year - 1;
    }
    if (date >= firstDayOfWeekOne(year + 1)) {
        return year + 1;
    }
    return year;
}

int Calendar::weekOfYear(QDate date) const {
    const QDate start = firstDayOfWeekOne(yearForWeekOfYear(date));
    return static_cast<int>(start.daysTo(date) / 7) + 1;
}

int Calendar::weekOfYear(Date date) const { return weekOfYear(localDate(date)); }
int Calendar::yearForWeekOfYear(Date date) const { return yearForWeekOfYear(localDate(date)); }

Date Calendar::startOfDay(QDate date) const {
    if (date.isValid()) {
        const qint64 wall = (date.toJulianDay() - kUnixEpochJulianDay) * kMillisecondsPerDay;
        if (const std::optional<qint64> instant = plainInstantOfWallTime(wall)) {
            return Date::fromUnixSeconds(static_cast<double>(*instant) / 1000.0);
        }
    }
    return Date::fromQDateTime(date.startOfDay(timeZone_));
}
Date Calendar::startOfDay(Date date) const { return startOfDay(localDate(date)); }

QDate Calendar::firstDayOfWeek(QDate date) const {
    const int offset = (weekday(date) - firstWeekday_ + 7) % 7;
    return date.addDays(-offset);
}

Date Calendar::startOfWeek(Date date) const { return startOfDay(firstDayOfWeek(localDate(date))); }

Date Calendar::startOfMonth(Date date) const {
    const QDate d = localDate(date);
    return startOfDay(QDate(d.year(), d.month(), 1));
}

Date Calendar::startOfYear(Date date) const { return startOfDay(QDate(localDate(date).year(), 1, 1)); }

Date Calendar::instant(QDate date, QTime time) const {
    // Local wall time expressed as if it were UTC, in milliseconds.
    const qint64 wall = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
    if (date.isValid() && time.isValid()) {
        if (const std::optional<qint64> plain = plainInstantOfWallTime(wall)) {
            return Date::fromUnixSeconds(static_cast<double>(*plain) / 1000.0);
        }
    }
    // The offsets in force a day before and a day after cover every
    // transition a real zone has around one local time.
    const qint64 offsetBefore =
        timeZone_.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(wall - 86'400'000, Qt::UTC)) * 1000LL;
    const qint64 offsetAfter =
        timeZone_.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(wall + 86'400'000, Qt::UTC)) * 1000LL;
    qint64 best = 0;
    bool found = false;
    for (qint64 offset : {offsetBefore, offsetAfter}) {
        const qint64 candidate = wall - offset;
        const qint64 actual = timeZone_.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(candidate, Qt::UTC)) * 1000LL;
        if (actual == offset && (!found || candidate < best)) {
            best = candidate;
            found = true;
        }
    }
    if (!found) {
        // In a gap: read the wall time with the offset from before the gap,
        // which lands the same distance past the transition.
        best = wall - offsetBefore;
    }
    return Date::fromUnixSeconds(static_cast<double>(best) / 1000.0);
}

Date Calendar::firstValidInstant(QDate date, QTime time) const {
    const Date moved = instant(date, time);
    const QDateTime local = localDateTime(moved);
    if (local.date() == date && local.time() == time) return moved;
    // In a gap: the wall time never happened. The transition that opened the
    // gap is the first one after the wall time read with the later offset.
    const qint64 wall = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
    const qint64 offsetAfter =
        timeZone_.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(wall + 86'400'000, Qt::UTC)) * 1000LL;
    if (!timeZone_.hasTransitions()) return moved;
    const QTimeZone::OffsetData transition =
        timeZone_.nextTransition(QDateTime::fromMSecsSinceEpoch(wall - offsetAfter - 1, Qt::UTC));
    if (!transition.atUtc.isValid() || Date::fromQDateTime(transition.atUtc) > moved) return moved;
    return Date::fromQDateTime(transition.atUtc);
}

Date Calendar::date(int year, int month, int day, int hour, int minute, double second) const {
    const int whole = static_cast<int>(second);
    const int ms = static_cast<int>((second - whole) * 1000.0 + 0.5);
    return instant(QDate(year, month, day), QTime(hour, minute, whole, std::min(ms, 999)));
}

namespace {
// Sub-second part of an instant, which the wall-time round trip drops.
double fraction(Date date) {
    const double ms = date.unixSeconds() * 1000.0;
    return (ms - std::floor(ms)) / 1000.0;
}
}  // namespace

Date Calendar::addingDays(Date date, int days) const {
    const QDateTime local = localDateTime(date);
    return instant(local.date().addDays(days), local.time()) + fraction(date);
}

Date Calendar::addingMonths(Date date, int months) const {
    const QDateTime local = localDateTime(date);
    return instant(local.date().addMonths(months), local.time()) + fraction(date);
}

Calendar configuredCalendar(const UserDefaults& defaults, QTimeZone timeZone) {
    const bool sunday = defaults.stringValue(keys::settings::startOfWeek).value_or(QString()) == "sunday";
    return Calendar(std::move(timeZone), sunday ? Calendar::kSunday : Calendar::kMonday);
}

}  // namespace zembo
