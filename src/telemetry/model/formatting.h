#pragma once

#include "platform/text.h"  // trimmedWhitespace, shared by every subsystem

#include <QString>
#include <optional>

namespace zembo {

class UserDefaults;

// A formatted number and its unit, kept apart so each caller lays them out.
struct FormattedQuantity {
    QString amount;
    QString unit;

    // "<amount> <unit>".
    QString text() const { return amount + QLatin1Char(' ') + unit; }
};

// The number text shared by every amount and rate: 0 decimals from 100 up,
// 1 from 10 up, else 2; always "." and no grouping; trailing zeros after
// the point removed.
QString formatDecimal(double value);

// An amount of data in GB (bytes / 10^9), following "Zembo.settings.usageUnits"
// ("automatic", "megabytes" or "gigabytes"; anything else is automatic),
// which is read at every call.
FormattedQuantity formatByteQuantity(double gigabytes, const UserDefaults& defaults);

// A rate in Mbps, always scaled automatically (Kbps to Pbps).
FormattedQuantity formatRateQuantity(double megabitsPerSecond);

}  // namespace zembo
