#pragma once

#include <QString>
#include <array>
#include <optional>

namespace zembo {

class UserDefaults;

// The notification frequency; its multiplier scales every rate limit.
enum class NotificationStyle { tobrin, calm, normal, spicy };

// Indexed by the style's position.
inline constexpr std::array<double, 4> kNotificationStyleMultipliers = {12.0, 4.0, 1.0, 0.5};

constexpr double multiplier(NotificationStyle style) {
    return kNotificationStyleMultipliers[static_cast<std::size_t>(style)];
}

// The stored text of a style ("tobrin", "calm", "normal", "spicy").
QString rawValue(NotificationStyle style);

// 0 for "tobrin", 1 for "calm", 2 for "normal", 3 for "spicy" (exact,
// case-sensitive), 4 for anything else.
int parseNotificationStyle(const QString& text);
// The style whose stored text equals the text exactly; nothing for any other.
std::optional<NotificationStyle> notificationStyleFromRawValue(const QString& text);

// The style stored under "Zembo.settings.notificationFrequency"; an absent,
// unknown or wrongly typed value gives normal.
NotificationStyle currentNotificationStyle(const UserDefaults& defaults);

}  // namespace zembo
