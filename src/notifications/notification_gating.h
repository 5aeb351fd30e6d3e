#pragma once

#include "notifications/zembo_notification_category.h"
#include "platform/date.h"

#include <QString>
#include <QTimeZone>

namespace zembo {

class UserDefaults;

// The bookkeeping the rate limits keep between runs: the category's last
// post date and last template, keyed by its raw value.
QString lastPostedAtKey(ZemboNotificationCategory category);
QString lastTemplateKey(ZemboNotificationCategory category);

// The Boolean stored (or registered) for key; the default when there is none
// or it is not a Boolean.
bool boolSetting(const UserDefaults& defaults, const QString& key, bool defaultValue);

// Whether now falls into the quiet-hours window, read in the given time zone.
// Equal start and end hours make an empty window; a start after the end
// wraps midnight. Hours are not clamped.
bool isWithinQuietHours(const UserDefaults& defaults, Date now,
                        const QTimeZone& timeZone = QTimeZone::systemTimeZone());

// The master switch, the category's toggle and quiet hours.
bool isCategoryEnabled(const UserDefaults& defaults, ZemboNotificationCategory category, Date now,
                       const QTimeZone& timeZone = QTimeZone::systemTimeZone());

// The rate limits: the category's own interval (blocks while strictly below
// it) and, for categories that take part, the global interval (allows at or
// above it). Both are scaled by the frequency style. A last-post date in the
// future blocks until the interval has passed after it.
bool isPostAllowed(const UserDefaults& defaults, ZemboNotificationCategory category, Date now);

// Records a post: the category's own date always, the global date for
// categories that take part in the global interval.
void recordPostTimes(UserDefaults& defaults, ZemboNotificationCategory category, Date now);

}  // namespace zembo
