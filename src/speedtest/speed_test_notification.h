#pragma once

#include "notifications/zembo_notification_context.h"
#include "platform/date.h"
#include "speedtest/speed_test_result.h"

#include <QString>
#include <QTimeZone>

namespace zembo {

class UserDefaults;
struct ZemboTelemetry;

// The network a finished test ran on, as the completion notification names
// it: "Disconnected" when the telemetry's current network is not connected,
// else its name without one leading kind prefix ("Wi-Fi • Home" gives
// "Home"), or "Current network" when nothing is left.
QString speedTestNetworkLabel(const ZemboTelemetry& telemetry);

// The texts and numbers of the completion notification: rates as rate texts,
// the network label as both network name and label, the status of the
// network, the ping as "N ms", and the three figures that steer the choice
// of template (always present, also when 0).
ZemboNotificationContext speedNotificationContext(const SpeedTestResult& result, const ZemboTelemetry& telemetry);

// Whether the completion notification may be offered at all: not under the
// quietest notification frequency, with notifications and speed alerts
// switched on, and outside quiet hours (read in the given time zone).
bool speedTestNotificationAllowed(const UserDefaults& defaults, Date now,
                                  const QTimeZone& timeZone = QTimeZone::systemTimeZone());

}  // namespace zembo
