#pragma once

// python3-dbusmock's notification server on a private bus: starting it and
// making it send its signals as a real server would. Tests that use it link
// Qt6::DBus.
#include "private_dbus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QThread>
#include <QVariantList>
#include <optional>

namespace zembo::testing {

class MockNotificationServer {
public:
    static inline const QString kService = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

    enum class Start { ready, skipped, silent };

    // Starts the server on the bus and waits until it answers on connection.
    // skipped: python3-dbusmock is missing (reason says why); silent: it
    // runs but never answered.
    static Start start(PrivateDBus& bus, QDBusConnection& connection, QString* reason,
                       const QString& parameters = QString()) {
        if (auto why = bus.startMock(QStringLiteral("notification_daemon"), parameters)) {
            *reason = *why;
            return Start::skipped;
        }
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 15000) {
            if (!bus.mocksRunning()) {
                *reason = QStringLiteral("python3-dbusmock exited (is it installed?)");
                return Start::skipped;
            }
            const QDBusMessage reply = connection.call(
                QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("GetCapabilities")),
                QDBus::Block, 500);
            if (reply.type() == QDBusMessage::ReplyMessage) return Start::ready;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(20);
        }
        *reason = QStringLiteral("the mock notification server never answered");
        return Start::silent;
    }

    // Has the server send one of its signals ("ActionInvoked" with "us",
    // "NotificationClosed" with "uu"); returns the mock's reply.
    static QDBusMessage emitSignal(QDBusConnection& connection, const QString& member, const QString& signature,
                                   const QVariantList& arguments) {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, QStringLiteral("org.freedesktop.DBus.Mock"),
                                                           QStringLiteral("EmitSignal"));
        call << kService << member << signature << arguments;
        return connection.call(call, QDBus::Block, 5000);
    }
};

}  // namespace zembo::testing
