/*
 * Sends desktop notifications over D-Bus to the freedesktop notification service. GetCapabilities
 * is fetched lazily and cached; add uses the cache or fetches it first, then calls Notify. Each
 * answered Notify is recorded by id with the connection that replied, in posted_, which has a size
 * limit. ActionInvoked and NotificationClosed signals from any sender are matched against posted_
 * by id and by sender, so only the server that posted a notification can click or close it.
 */
#include "platform/linux/linux_notification_service.h"

#include "platform/logging.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace zembo {

namespace {

// Every call goes to the class's service name, object path and interface.
QDBusMessage methodCall(const QString& method) {
    return QDBusMessage::createMethodCall(LinuxNotificationService::kServiceName, LinuxNotificationService::kObjectPath,
                                          LinuxNotificationService::kInterface, method);
}

}  // namespace

// timeoutMs_ is the time-out for every call this object makes.
LinuxNotificationService::LinuxNotificationService(QDBusConnection bus, int timeoutMs, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), timeoutMs_(timeoutMs) {
    // Any sender is heard here; each signal is checked against the
    // connection that answered for the notification it names.
    bus_.connect(QString(), kObjectPath, kInterface, QStringLiteral("ActionInvoked"), this,
                 SLOT(onActionInvoked(QDBusMessage)));
    bus_.connect(QString(), kObjectPath, kInterface, QStringLiteral("NotificationClosed"), this,
                 SLOT(onNotificationClosed(QDBusMessage)));
}

// The arguments must match the ones given in the constructor for the disconnect to find the
// connections.
LinuxNotificationService::~LinuxNotificationService() {
    bus_.disconnect(QString(), kObjectPath, kInterface, QStringLiteral("ActionInvoked"), this,
                    SLOT(onActionInvoked(QDBusMessage)));
    bus_.disconnect(QString(), kObjectPath, kInterface, QStringLiteral("NotificationClosed"), this,
                    SLOT(onNotificationClosed(QDBusMessage)));
}

// Example: "A&B <x>" becomes "A&amp;B &lt;x&gt;"; quotes pass through unchanged.
QString LinuxNotificationService::escapeMarkup(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('&')) {
            out += QStringLiteral("&amp;");
        } else if (c == QLatin1Char('<')) {
            out += QStringLiteral("&lt;");
        } else if (c == QLatin1Char('>')) {
            out += QStringLiteral("&gt;");
        } else {
            out += c;
        }
    }
    return out;
}

// Always asks the server, even with a cache; an error clears the cache, so the next add asks
// again.
void LinuxNotificationService::fetchCapabilities(std::function<void(std::optional<QStringList>)> done) {
    auto* watcher =
        new QDBusPendingCallWatcher(bus_.asyncCall(methodCall(QStringLiteral("GetCapabilities")), timeoutMs_), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, done = std::move(done)](QDBusPendingCallWatcher*) {
                watcher->deleteLater();
                const QDBusPendingReply<QStringList> reply = *watcher;
                if (reply.isError()) {
                    capabilities_.reset();
                    done(std::nullopt);
                    return;
                }
                capabilities_ = reply.value();
                done(capabilities_);
            });
}

// Authorized means only that a server answered GetCapabilities, otherwise notDetermined; sound is
// reported as enabled either way.
void LinuxNotificationService::notificationSettings(std::function<void(NotificationSettings)> done) {
    fetchCapabilities([done = std::move(done)](std::optional<QStringList> capabilities) {
        NotificationSettings settings;
        settings.authorizationStatus =
            capabilities ? NotificationAuthorization::authorized : NotificationAuthorization::notDetermined;
        settings.soundEnabled = true;
        done(settings);
    });
}

// Granted just as the server answers; no error text is ever given.
void LinuxNotificationService::requestAuthorization(
    std::function<void(bool granted, std::optional<QString> error)> done) {
    fetchCapabilities([done = std::move(done)](std::optional<QStringList> capabilities) {
        done(capabilities.has_value(), std::nullopt);
    });
}

void LinuxNotificationService::add(const NotificationRequest& request,
                                   std::function<void(std::optional<QString> error)> done) {
    // With cached capabilities there is no round trip; the first add asks the server first and
    // fails with a message when none answers.
    if (capabilities_) {
        sendNotify(request, std::move(done));
        return;
    }
    // The request is copied into the closure because the caller's object may be gone when the
    // reply arrives.
    fetchCapabilities([this, request, done = std::move(done)](std::optional<QStringList> capabilities) mutable {
        if (!capabilities) {
            done(QStringLiteral("no notification server answers"));
            return;
        }
        sendNotify(request, std::move(done));
    });
}

void LinuxNotificationService::sendNotify(const NotificationRequest& request,
                                          std::function<void(std::optional<QString>)> done) {
    // Network and provider names reach the body: the server must not read
    // them as markup.
    const bool markup = capabilities_ && capabilities_->contains(QStringLiteral("body-markup"));
    QVariantMap hints;
    // The suppress-sound hint is sent only when the request asks for no sound of its own.
    if (!request.serviceSound) {
        hints.insert(QStringLiteral("suppress-sound"), true);
    }
    QDBusMessage call = methodCall(QStringLiteral("Notify"));
    // Notify arguments in order: application name, replaces-id 0 for a new notification, no icon,
    // summary, body, actions as key and label pairs where "default" fires on a click, hints, and
    // expire -1 for the server's default.
    call << kApplicationName << uint(0) << QString() << request.title
         << (markup ? escapeMarkup(request.body) : request.body)
         << QStringList{QStringLiteral("default"), QStringLiteral("Open")} << hints << int(-1);

    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, timeoutMs_), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, request, done = std::move(done)](QDBusPendingCallWatcher*) {
                watcher->deleteLater();
                const QDBusPendingReply<uint> reply = *watcher;
                if (reply.isError()) {
                    done(reply.error().name() + QStringLiteral(": ") + reply.error().message());
                    return;
                }
                const uint id = reply.value();
                // The unique connection name that replied is stored, so later signals can be
                // checked against it.
                posted_[id] = Posted{reply.reply().service(), request};
                // Entries are dropped from the front of posted_ until at most kMaximumTracked
                // remain; a click on a dropped notification is then ignored.
                while (posted_.size() > kMaximumTracked) {
                    posted_.erase(posted_.begin());
                }
                done(std::nullopt);
            });
}

void LinuxNotificationService::onActionInvoked(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    // ActionInvoked carries exactly an id and an action key; any other shape is ignored.
    if (arguments.size() != 2) {
        return;
    }
    const uint id = arguments.at(0).toUInt();
    const QString action = arguments.at(1).toString();
    const auto it = posted_.find(id);
    // Only the default action, for a known id, sent by the connection that posted the
    // notification, is reported; the entry stays until the notification closes.
    if (it == posted_.end() || message.service() != it->second.server || action != QLatin1String("default")) {
        return;
    }
    const NotificationResponse response{it->second.request.identifier, action, it->second.request.userInfo};
    emit notificationResponse(response);
}

void LinuxNotificationService::onNotificationClosed(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    // Only the first argument, the id, is read; the close reason is ignored.
    if (arguments.isEmpty()) {
        return;
    }
    const auto it = posted_.find(arguments.at(0).toUInt());
    // An entry is removed only when the close signal comes from the server that posted it.
    if (it != posted_.end() && message.service() == it->second.server) {
        posted_.erase(it);
    }
}

}  // namespace zembo

#include "moc_linux_notification_service.cpp"
