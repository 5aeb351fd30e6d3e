/*
 * Turns a custom time range into labelled chart bins and formats their dates. customRangeBins
 * picks the bin size from the range's length; for fixed-count splits it calls equalRangeBins, and
 * it builds day and week bins itself. Every label goes through formatLocalDate, which hands the
 * exact "HH:mm:ss" pattern to the hand-built clockTimeText and anything else to QLocale.
 */
#include "telemetry/series/custom_range_bins.h"

#include <QLocale>
#include <cmath>
#include <optional>

namespace zembo {
namespace {

// Keys depend only on position, so index 3 gives "custom:3" in every layout.
QString binKey(int index) { return QStringLiteral("custom:") + QString::number(index); }

}  // namespace

QString formatLocalDate(Date date, const QString& pattern, const Calendar& calendar) {
    if (pattern.contains(QLatin1Char('t'))) {
        // The zone's name: only the zone's own date and time carry it.
        return QLocale::system().toString(calendar.localDateTime(date), pattern);
    }
    // Every other field is read off the local wall time alone.
    const Calendar::WallTime wall = calendar.wallTime(date);
    const QLocale locale = QLocale::system();
    // Only this exact pattern takes the fast path; any other pattern, or a nullopt from
    // clockTimeText, falls through to QLocale.
    if (pattern == QLatin1String("HH:mm:ss")) {
        if (std::optional<QString> text = clockTimeText(wall.time, locale)) {
            return *std::move(text);
        }
    }
    // The wall date and time are wrapped as UTC so QLocale prints them as given, with no further
    // zone shift.
    return locale.toString(QDateTime(wall.date, wall.time, Qt::UTC), pattern);
}

// The charts' marker times are made for every sample of today at every
// tick; the general formatter reads its pattern anew at each call.
std::optional<QString> clockTimeText(QTime time, const QLocale& locale) {
    const QString zero = locale.zeroDigit();
    if (zero.size() != 1 || !time.isValid()) {
        return std::nullopt;  // digits beyond the BMP: left to the formatter
    }
    const char16_t zeroUnit = zero.front().unicode();
    const int fields[] = {time.hour(), time.minute(), time.second()};
    // Eight units hold three two-digit fields and two colons, and every one is written below; e.g.
    // 9:05:07 gives "09:05:07".
    QString text(8, Qt::Uninitialized);
    QChar* out = text.data();
    for (int field : fields) {
        if (out != text.data()) {
            *out++ = QLatin1Char(':');
        }
        *out++ = QChar(static_cast<char16_t>(zeroUnit + field / 10));
        *out++ = QChar(static_cast<char16_t>(zeroUnit + field % 10));
    }
    return text;
}

std::vector<CustomRangeBin> equalRangeBins(const ZemboCustomRange& range, int count, const QString& dateFormat,
                                           const Calendar& calendar) {
    std::vector<CustomRangeBin> bins;
    // A non-positive count yields no bins, which also keeps the division below from dividing by
    // zero.
    if (count <= 0) {
        return bins;
    }
    const Date lower = range.lowerBound();
    const double step = range.duration() / count;
    for (int i = 0; i < count; ++i) {
        const Date start = lower + i * step;
        // The last bin ends past the upper bound instead of at lower + count*step, so rounding in
        // step cannot leave the bound outside. With 24 hours and count 12, step is 7200 s.
        const Date end = i == count - 1 ? range.upperBound() + 0.001 : lower + (i + 1) * step;
        bins.push_back(CustomRangeBin{binKey(i), formatLocalDate(start, dateFormat, calendar), start, end});
    }
    return bins;
}

std::vector<CustomRangeBin> customRangeBins(const ZemboCustomRange& range, const Calendar& calendar) {
    // 172800 s is 48 hours; a 30-hour range gives twelve bins of 2.5 hours.
    if (range.duration() <= 172'800.0) {
        return equalRangeBins(range, 12, QStringLiteral("HH:mm"), calendar);
    }
    const Date lower = range.lowerBound();
    const Date upper = range.upperBound();
    const QDate lowerDay = calendar.localDate(lower);
    const QDate upperDay = calendar.localDate(upper);
    // Days are counted inclusively: 1 Mar 23:00 to 4 Mar 01:00 gives 4 days. n keeps at least one
    // bin.
    const qint64 dayCount = lowerDay.daysTo(upperDay) + 1;
    const qint64 n = std::max<qint64>(1, dayCount);
    const QString dayFormat = QStringLiteral("MMM d");

    std::vector<CustomRangeBin> bins;
    if (dayCount <= 120) {
        for (qint64 i = 0; i < n; ++i) {
            const Date dayStart = calendar.startOfDay(lowerDay.addDays(i));
            const Date nextDayStart = calendar.startOfDay(lowerDay.addDays(i + 1));
            // The first bin starts at the range's own lower bound rather than midnight, so a
            // partial first day is cut to the range.
            bins.push_back(CustomRangeBin{binKey(static_cast<int>(i)), formatLocalDate(dayStart, dayFormat, calendar),
                                          i == 0 ? lower : dayStart, i == n - 1 ? upper + 0.001 : nextDayStart});
        }
        return bins;
    }
    if (dayCount <= 366) {
        // This rounds up: 100 days give 15 weeks, and the last week holds 2 days. Weeks count from
        // the range's first day, not from a calendar weekday.
        const qint64 weeks = (n + 6) / 7;
        for (qint64 i = 0; i < weeks; ++i) {
            const Date weekStart = calendar.startOfDay(lowerDay.addDays(7 * i));
            const Date weekEnd = calendar.startOfDay(lowerDay.addDays(7 * (i + 1)));
            bins.push_back(CustomRangeBin{binKey(static_cast<int>(i)), formatLocalDate(weekStart, dayFormat, calendar),
                                          i == 0 ? lower : weekStart, i == weeks - 1 ? upper + 0.001 : weekEnd});
        }
        return bins;
    }
    // Over 366 days, the range is cut into twelve equal slices labelled by month name; a slice
    // need not start on a month boundary.
    return equalRangeBins(range, 12, QStringLiteral("MMM"), calendar);
}

}  // namespace zembo
