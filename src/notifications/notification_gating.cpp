/*
 * Decides whether a notification may go out now, and stores when one did. The master switch, the
 * category's toggle and a quiet-hours window gate it, read from the defaults. Then per-category
 * and global rate limits compare stored last-post dates with now, each scaled by the frequency
 * style's multiplier. recordPostTimes writes the dates that isPostAllowed reads, so the limits
 * hold only across posts that were recorded.
 */
#include "notifications/notification_gating.h"
#include "platform/settings_keys.h"

#include "notifications/notification_style.h"
#include "platform/user_defaults.h"

#include <QDateTime>

namespace zembo {

namespace {

constexpr qint64 kDefaultQuietStartHour = 22;
constexpr qint64 kDefaultQuietEndHour = 7;
constexpr double kGlobalBaseInterval = 60.0;

}  // namespace

QString lastPostedAtKey(ZemboNotificationCategory category) {
    return keys::notifications::lastPostedAt.key(rawValue(category));
}

QString lastTemplateKey(ZemboNotificationCategory category) {
    return keys::notifications::lastTemplate.key(rawValue(category));
}

bool boolSetting(const UserDefaults& defaults, const QString& key, bool defaultValue) {
    return defaults.boolValue(key).value_or(defaultValue);
}

bool isWithinQuietHours(const UserDefaults& defaults, Date now, const QTimeZone& timeZone) {
    if (!boolSetting(defaults, keys::settings::quietHoursEnabled, false)) {
        return false;
    }
    const qint64 start = defaults.integerValue(keys::settings::quietHoursStartHour).value_or(kDefaultQuietStartHour);
    const qint64 end = defaults.integerValue(keys::settings::quietHoursEndHour).value_or(kDefaultQuietEndHour);
    // The hour comes from now converted into the given zone, so the same instant can fall inside
    // the window in one zone and outside it in another.
    const qint64 hour = now.toQDateTime().toTimeZone(timeZone).time().hour();
    if (start == end) {
        return false;
    }
    // A same-day window excludes its end hour: start 9 and end 17 make hours 9 through 16 quiet,
    // and hour 17 is outside.
    if (start < end) {
        return start <= hour && hour < end;
    }
    // A window that wraps midnight: with the defaults 22 and 7, hours 22, 23 and 0 through 6 are
    // quiet, and 7 through 21 are not.
    return hour >= start || hour < end;
}

bool isCategoryEnabled(const UserDefaults& defaults, ZemboNotificationCategory category, Date now,
                       const QTimeZone& timeZone) {
    if (!boolSetting(defaults, keys::settings::notificationsEnabled, true)) {
        return false;
    }
    // The master switch and the category toggle both count as on when unset, while quiet hours
    // count as off.
    if (!boolSetting(defaults, toggleKey(category), true)) {
        return false;
    }
    return !isWithinQuietHours(defaults, now, timeZone);
}

bool isPostAllowed(const UserDefaults& defaults, ZemboNotificationCategory category, Date now) {
    const double factor = multiplier(currentNotificationStyle(defaults));
    const double interval = baseInterval(category) * factor;
    if (interval > 0) {
        // A category interval of zero or less skips this check. For example, a base of 300 under
        // calm (×4) gives 1200, so a post 1000 after the last one is blocked.
        if (const auto last = defaults.dateValue(lastPostedAtKey(category)); last && now - *last < interval) {
            return false;
        }
    }
    if (!takesPartInGlobalInterval(category)) {
        return true;
    }
    // The global interval is 60 times the style multiplier: 30 under spicy, 720 under tobrin.
    const double globalInterval = factor * kGlobalBaseInterval;
    // The negated comparison also lets a NaN product through as allowed, along with zero and
    // negative values.
    if (!(globalInterval > 0)) {
        return true;
    }
    // With no global date stored yet, nothing blocks.
    if (const auto last = defaults.dateValue(keys::notifications::lastGlobalPostAt)) {
        return now - *last >= globalInterval;
    }
    return true;
}

void recordPostTimes(UserDefaults& defaults, ZemboNotificationCategory category, Date now) {
    // The category date is written even for categories outside the global interval, since their
    // own limit reads it.
    defaults.setDate(lastPostedAtKey(category), now);
    if (takesPartInGlobalInterval(category)) {
        defaults.setDate(keys::notifications::lastGlobalPostAt, now);
    }
}

}  // namespace zembo
