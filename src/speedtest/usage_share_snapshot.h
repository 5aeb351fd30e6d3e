#pragma once

#include "platform/date.h"
#include "telemetry/model/formatting.h"

#include <QString>

namespace zembo {

class Calendar;
class UserDefaults;
struct ZemboTelemetry;

// Every text of one usage share, worked out once for the telemetry's
// selected period, so that the share text and the card always agree.
struct UsageShareSnapshot {
    QString periodTitle;       // the period's title ("Session", "30 Days", ...)
    FormattedQuantity amount;  // data used in the period
    QString rateTitle;         // "Per minute", "Per hour", "Per day" or "Per month"
    FormattedQuantity rate;    // data used per unit of rateTitle
    QString speedTitle;        // "Speed" or "Avg Speed"
    FormattedQuantity speed;   // the current download rate or the period's average speed
    QString contextTitle;      // "Peak <label>" or "Networks"
    QString contextValue;
    QString contextUnit;
    QString contextSymbol;  // "chart.bar.fill" or "point.3.connected.trianglepath.dotted"
    Date timestamp;         // when the snapshot was made
};

// The snapshot of the telemetry's selected period at `now`. Byte amounts
// follow the usage-units setting in `defaults`; the calendar places today
// and the months for the rate.
UsageShareSnapshot makeUsageShareSnapshot(const ZemboTelemetry& telemetry, Date now, const Calendar& calendar,
                                          const UserDefaults& defaults);

// "Zembo usage: 350 MB used for session. Per minute: 4.2 MB. Speed: 12.4 Mbps."
QString usageShareText(const UsageShareSnapshot& snapshot);

}  // namespace zembo
