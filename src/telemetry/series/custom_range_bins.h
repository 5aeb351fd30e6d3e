#pragma once

#include "platform/calendar.h"
#include "telemetry/model/zembo_custom_range.h"

#include <QLocale>
#include <QString>
#include <QTime>
#include <optional>
#include <vector>

namespace zembo {

// One chart bin of a custom range: [start, end), keyed "custom:<index>".
struct CustomRangeBin {
    QString key;
    QString label;
    Date start;
    Date end;
};

// Bins of the range chosen by its length: twelve "HH:mm" bins up to 48
// hours, one bin per day up to 120 days, one per week (from the range's
// first day) up to 366 days, else twelve equal "MMM" bins. The last bin ends
// 1 ms after the upper bound, so a sample exactly at the bound is inside.
std::vector<CustomRangeBin> customRangeBins(const ZemboCustomRange& range, const Calendar& calendar);
std::vector<CustomRangeBin> equalRangeBins(const ZemboCustomRange& range, int count, const QString& dateFormat,
                                           const Calendar& calendar);

// A date in the user's locale and the calendar's time zone, with a Qt date pattern.
QString formatLocalDate(Date date, const QString& pattern, const Calendar& calendar);
// "HH:mm:ss" in the locale's digits, as QLocale writes it; none when the
// locale's digits lie beyond the BMP.
std::optional<QString> clockTimeText(QTime time, const QLocale& locale);

}  // namespace zembo
