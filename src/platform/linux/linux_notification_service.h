#pragma once

#include "platform/notification_service.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <map>
#include <optional>

namespace zembo {

// Notifications through the desktop's notification server
// (org.freedesktop.Notifications). The desktop has no permission step: the
// program counts as authorised while a server answers and as not decided
// while none does; the desktop has no per-program sound switch, so the
// sound setting always reads as enabled.
//
// The request's identifier, thread and user info stay in a map from the
// server's notification id. A click comes back as ActionInvoked(id,
// "default"); it is accepted only from the bus connection that answered our
// Notify call for that id, and only for ids we posted.
class LinuxNotificationService final : public QObject, public NotificationService {
    Q_OBJECT
public:
    static inline const QString kServiceName = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString kObjectPath = QStringLiteral("/org/freedesktop/Notifications");
    static inline const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString kApplicationName = QStringLiteral("Zembo");
    // Notifications still remembered when the server never reports them closed.
    static constexpr std::size_t kMaximumTracked = 256;

    explicit LinuxNotificationService(QDBusConnection bus = QDBusConnection::sessionBus(), int timeoutMs = 5000,
                                      QObject* parent = nullptr);
    ~LinuxNotificationService() override;

    void notificationSettings(std::function<void(NotificationSettings)> done) override;
    void requestAuthorization(std::function<void(bool granted, std::optional<QString> error)> done) override;
    void add(const NotificationRequest& request, std::function<void(std::optional<QString> error)> done) override;

    // "& < >" escaped, for servers that read the body as markup.
    static QString escapeMarkup(const QString& text);

signals:
    // A click on one of our notifications; the app shell routes it.
    void notificationResponse(const zembo::NotificationResponse& response);

private slots:
    void onActionInvoked(const QDBusMessage& message);
    void onNotificationClosed(const QDBusMessage& message);

private:
    struct Posted {
        QString server;  // unique bus name of the connection that answered Notify
        NotificationRequest request;
    };

    // Asks the server for its capabilities; done gets them, or nothing when no server answers.
    void fetchCapabilities(std::function<void(std::optional<QStringList>)> done);
    void sendNotify(const NotificationRequest& request, std::function<void(std::optional<QString>)> done);

    QDBusConnection bus_;
    int timeoutMs_;
    std::optional<QStringList> capabilities_;
    std::map<uint, Posted> posted_;
};

}  // namespace zembo
