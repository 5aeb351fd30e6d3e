#pragma once

#include <QString>
#include <functional>
#include <map>
#include <optional>

namespace zembo {

// Whether the desktop lets the program show notifications.
enum class NotificationAuthorization {
    notDetermined = 0,
    denied = 1,
    authorized = 2,
    provisional = 3,
    ephemeral = 4,
};

// What the notification service reports about the program's notifications.
struct NotificationSettings {
    NotificationAuthorization authorizationStatus = NotificationAuthorization::notDetermined;
    // The desktop's own switch for the program's sounds.
    bool soundEnabled = true;
};

// One notification as handed to the service. The identifier, the thread and
// the user info stay with the program and come back with a click.
struct NotificationRequest {
    QString identifier;
    QString title;
    QString body;
    QString threadIdentifier;
    std::map<QString, QString> userInfo;
    // Whether the service may play its own sound; the program plays its tone itself.
    bool serviceSound = false;

    bool operator==(const NotificationRequest&) const = default;
};

// A click on a delivered notification.
struct NotificationResponse {
    QString identifier;
    QString actionIdentifier;  // "default" for a click on the notification itself
    std::map<QString, QString> userInfo;

    bool operator==(const NotificationResponse&) const = default;
};

// The desktop's notification service. Every answer is delivered on the main
// thread; an error is a text for the logs, absent on success.
class NotificationService {
public:
    virtual ~NotificationService() = default;
    virtual void notificationSettings(std::function<void(NotificationSettings)> done) = 0;
    // Asks for alerts and sounds.
    virtual void requestAuthorization(std::function<void(bool granted, std::optional<QString> error)> done) = 0;
    virtual void add(const NotificationRequest& request, std::function<void(std::optional<QString> error)> done) = 0;
};

}  // namespace zembo
