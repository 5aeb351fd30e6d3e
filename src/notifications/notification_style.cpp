/*
 * Converts the notification frequency style to and from its stored text, and reads the current
 * style from the defaults, falling back to normal.
 */
#include "notifications/notification_style.h"
#include "platform/settings_keys.h"

#include "notifications/notification_gating.h"
#include "platform/user_defaults.h"

namespace zembo {

QString rawValue(NotificationStyle style) {
    switch (style) {
        case NotificationStyle::tobrin: return QStringLiteral("tobrin");
        case NotificationStyle::calm: return QStringLiteral("calm");
        case NotificationStyle::normal: return QStringLiteral("normal");
        case NotificationStyle::spicy: return QStringLiteral("spicy");
    }
    // Reached only for a value outside the four enumerators, which then gets normal's text.
    return QStringLiteral("normal");
}

int parseNotificationStyle(const QString& text) {
    if (text == QLatin1String("tobrin")) {
        return 0;
    }
    if (text == QLatin1String("calm")) {
        return 1;
    }
    if (text == QLatin1String("normal")) {
        return 2;
    }
    if (text == QLatin1String("spicy")) {
        return 3;
    }
    // These indexes follow the enum's order, which notificationStyleFromRawValue relies on when it
    // casts them.
    return 4;
}

std::optional<NotificationStyle> notificationStyleFromRawValue(const QString& text) {
    const int index = parseNotificationStyle(text);
    // Any index above 3, meaning the 4 returned for unknown text, gives nothing.
    return index <= 3 ? std::optional(static_cast<NotificationStyle>(index)) : std::nullopt;
}

NotificationStyle currentNotificationStyle(const UserDefaults& defaults) {
    const QString text = textSetting(defaults, keys::settings::notificationFrequency);
    return notificationStyleFromRawValue(text).value_or(NotificationStyle::normal);
}

}  // namespace zembo
