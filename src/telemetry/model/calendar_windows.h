#pragma once

#include "platform/calendar.h"
#include "platform/date.h"
#include "telemetry/model/periods.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace zembo {

class UserDefaults;

// The calendar vocabulary shared by the recorder of the history and its
// readers. Every function takes the user's calendar with its first weekday
// already set from "Zembo.settings.startOfWeek" (configuredCalendar()); only
// the week computations depend on that first weekday.

// Whether weeks start on Sunday: the setting is exactly "sunday".
bool weekStartsOnSunday(const UserDefaults& defaults);

const QStringList& weekdayLabelsFromMonday();
const QStringList& weekdayLabelsFromSunday();
// The weekday labels in the calendar's week order.
const QStringList& weekOrderedWeekdayLabels(const Calendar& calendar);

// The fixed English abbreviation of the date's own weekday ("Mon" ... "Sun").
QString weekdayLabel(Date date, const Calendar& calendar);

// Bookkeeping keys: numbers without leading zeros ("2026-3-7", "2026-10", "2026-3").
QString notificationDayKey(Date date, const Calendar& calendar);
QString notificationWeekKey(Date date, const Calendar& calendar);
QString notificationMonthKey(Date date, const Calendar& calendar);

// Slot labels of the recorded periods.
QString hourBlockLabel(Date date, const Calendar& calendar);
QString weekOfMonthLabel(Date date, const Calendar& calendar);
QString dayOfMonthRangeLabel(Date date, const Calendar& calendar);
QString daysAgoRangeLabel(Date date, Date now, const Calendar& calendar);
QString monthLabel(Date date, const Calendar& calendar);
const QStringList& monthLabels();
const QStringList& hourBlockLabels();
const QStringList& thirtyDayGroupLabels();
const QStringList& ninetyDayGroupLabels();
const QStringList& weekOfMonthLabels();

// The key of the calendar window of a period that holds the date, with the slot label.
QString usageWindowKey(UsagePeriod period, const QString& label, Date date, const Calendar& calendar);
QString speedWindowKey(SpeedPeriod period, const QString& label, Date date, const Calendar& calendar);

// Window tests: whether d lies in the period's window at reference time t.
bool isDateInUsagePeriod(Date d, UsagePeriod period, Date t, const Calendar& calendar);
bool isDateInSpeedPeriod(Date d, SpeedPeriod period, Date t, const Calendar& calendar);
// Today and the n − 1 calendar days before it, up to t (both ends included).
bool isDateWithinLastDays(Date d, int days, Date t, const Calendar& calendar);

// The speed gauge's ceiling steps, in Mbps.
const std::array<double, 20>& niceSpeedCeilingSteps();
// The first step at or above the value; above the last step, the value
// rounded up to a whole thousand.
double niceSpeedCeiling(double mbps);

}  // namespace zembo
