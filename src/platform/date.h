#pragma once

#include <QDateTime>
#include <QTimeZone>
#include <cmath>
#include <compare>

namespace zembo {

// An absolute point in time, kept the way the history file stores it:
// seconds (with fractions) since 2001-01-01 00:00:00 UTC.
struct Date {
    // Unix seconds of the reference date 2001-01-01 00:00:00 UTC.
    static constexpr double kReferenceUnixSeconds = 978307200.0;

    double secondsSinceReferenceDate = 0.0;

    // The dates the calendar works with: from 0001-01-01 00:00:00 UTC up to,
    // not including, 10000-01-01. Far outside them the day arithmetic leaves
    // the range of its integers; a date read from outside must lie within.
    static constexpr double kEarliestCalendarSeconds = -63'113'904'000.0;
    static constexpr double kCalendarEndSeconds = 252'423'993'600.0;
    constexpr bool isWithinCalendarRange() const {
        return secondsSinceReferenceDate >= kEarliestCalendarSeconds && secondsSinceReferenceDate < kCalendarEndSeconds;
    }

    constexpr Date() = default;
    constexpr explicit Date(double seconds) : secondsSinceReferenceDate(seconds) {}

    static constexpr Date fromUnixSeconds(double unix) { return Date(unix - kReferenceUnixSeconds); }
    static Date fromQDateTime(const QDateTime& dt) {
        return fromUnixSeconds(static_cast<double>(dt.toMSecsSinceEpoch()) / 1000.0);
    }

    constexpr double unixSeconds() const { return secondsSinceReferenceDate + kReferenceUnixSeconds; }
    // Rounded down to the millisecond, so an instant never reads as the next
    // hour, day or month before it has begun (06:59:59.9996 is still hour 6).
    // The nearest millisecond is tried first: a date made from whole
    // milliseconds may lie a hair below them as a double and keeps its own.
    QDateTime toQDateTime() const { return QDateTime::fromMSecsSinceEpoch(unixMilliseconds(), Qt::UTC); }
    qint64 unixMilliseconds() const {
        auto millis = static_cast<qint64>(std::llround(unixSeconds() * 1000.0));
        if (fromUnixSeconds(static_cast<double>(millis) / 1000.0) > *this) {
            --millis;
        }
        return millis;
    }

    constexpr double timeIntervalSince(Date other) const {
        return secondsSinceReferenceDate - other.secondsSinceReferenceDate;
    }
    constexpr Date addingTimeInterval(double seconds) const { return Date(secondsSinceReferenceDate + seconds); }

    constexpr auto operator<=>(const Date&) const = default;
    constexpr bool operator==(const Date&) const = default;
};

constexpr Date operator+(Date d, double seconds) { return d.addingTimeInterval(seconds); }
constexpr Date operator-(Date d, double seconds) { return d.addingTimeInterval(-seconds); }
constexpr double operator-(Date a, Date b) { return a.timeIntervalSince(b); }

}  // namespace zembo
