#pragma once

#include "platform/date.h"

#include <QDate>
#include <QTime>
#include <QTimeZone>

#include <optional>

namespace zembo {

class UserDefaults;

// Local calendar components of an instant. weekday: 1 = Sunday ... 7 = Saturday.
struct DateComponents {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 0;
};

// The Gregorian calendar in one time zone with a configurable first weekday.
//
// Weeks that start on Monday are numbered as in ISO 8601 (a week belongs to
// the year that holds at least four of its days); weeks that start on Sunday
// count from the week that holds January 1st. Day arithmetic works on
// calendar dates, never on multiples of 86,400 seconds.
class Calendar {
public:
    static constexpr int kSunday = 1;
    static constexpr int kMonday = 2;

    // firstWeekday: 1 = Sunday ... 7 = Saturday. minimumDaysInFirstWeek 0
    // picks the rule for the first weekday: 4 for Monday, 1 otherwise.
    explicit Calendar(QTimeZone timeZone = QTimeZone::systemTimeZone(), int firstWeekday = kMonday,
                      int minimumDaysInFirstWeek = 0);

    const QTimeZone& timeZone() const { return timeZone_; }
    int firstWeekday() const { return firstWeekday_; }
    int minimumDaysInFirstWeek() const { return minimumDaysInFirstWeek_; }
    Calendar withFirstWeekday(int firstWeekday) const;

    QDateTime localDateTime(Date date) const;
    QDate localDate(Date date) const;
    // The local date and clock reading (to the millisecond) of an instant,
    // as localDateTime gives them, without a zone-bound QDateTime.
    struct WallTime {
        QDate date;
        QTime time;
    };
    WallTime wallTime(Date date) const;
    DateComponents components(Date date) const;
    int weekday(Date date) const;
    static int weekday(QDate date);  // 1 = Sunday ... 7 = Saturday
    int weekOfYear(Date date) const;
    int yearForWeekOfYear(Date date) const;
    int weekOfYear(QDate date) const;
    int yearForWeekOfYear(QDate date) const;

    // The first instant of the local day (later than midnight on a day whose
    // midnight does not exist).
    Date startOfDay(Date date) const;
    Date startOfDay(QDate date) const;
    Date startOfWeek(Date date) const;
    QDate firstDayOfWeek(QDate date) const;
    Date startOfMonth(Date date) const;
    Date startOfYear(Date date) const;

    // The instant of a local date and time. A time that falls into a
    // daylight-saving gap moves forward by the gap's length; a time that
    // occurs twice gives its first occurrence.
    Date instant(QDate date, QTime time = QTime(0, 0)) const;
    // The same, except that a time in a daylight-saving gap gives the first
    // valid instant after the gap (the moment the clocks jumped).
    Date firstValidInstant(QDate date, QTime time) const;
    Date date(int year, int month, int day, int hour = 0, int minute = 0, double second = 0) const;

    // Same local wall time the given number of calendar days (months) later.
    Date addingDays(Date date, int days) const;
    Date addingMonths(Date date, int months) const;

    // Number of calendar days from a's local date to b's local date.
    qint64 daysBetween(Date a, Date b) const { return localDate(a).daysTo(localDate(b)); }

private:
    QDate firstDayOfWeekOne(int year) const;
    // The zone's offset at an instant, from the spans this thread looked up before.
    int offsetFromUtcSeconds(qint64 unixMs) const;
    // The one instant that reads as the given local wall time (milliseconds
    // as if it were UTC) when no offset change lies within two days of it;
    // nothing near a change, where the zone's own rules decide.
    std::optional<qint64> plainInstantOfWallTime(qint64 wallMs) const;

    QTimeZone timeZone_;
    int firstWeekday_;
    int minimumDaysInFirstWeek_;
};

// The user's calendar: the system time zone, weeks starting on Sunday only
// when "Zembo.settings.startOfWeek" is exactly "sunday", else on Monday.
Calendar configuredCalendar(const UserDefaults& defaults, QTimeZone timeZone = QTimeZone::systemTimeZone());

}  // namespace zembo
