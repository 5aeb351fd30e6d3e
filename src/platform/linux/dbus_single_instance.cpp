#include "platform/linux/dbus_single_instance.h"

#include "platform/logging.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace zembo {

DBusSingleInstance::DBusSingleInstance(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {}

DBusSingleInstance::~DBusSingleInstance() {
    if (registered_) {
        bus_.unregisterObject(kObjectPath);
        bus_.unregisterService(kServiceName);
    }
}

DBusSingleInstance::Claim DBusSingleInstance::claim() {
    if (!bus_.isConnected() || !bus_.interface()) {
        return Claim::noBus;
    }
    // Answer before owning the name, so no caller finds it without the object.
    if (!registered_ && !bus_.registerObject(kObjectPath, this, QDBusConnection::ExportScriptableSlots)) {
        qCWarning(zemboLog).noquote() << QStringLiteral("Zembo cannot offer its panel on the session bus: %1")
                                             .arg(bus_.lastError().message());
        return Claim::noBus;
    }
    registered_ = true;
    // Twice: the owner may end between our failed claim and our call.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus_.interface()->registerService(
            kServiceName, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
        if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
            return Claim::first;
        }
        const QDBusMessage call = QDBusMessage::createMethodCall(kServiceName, kObjectPath, kInterface,
                                                                 QStringLiteral("ShowPanel"));
        const QDBusMessage answer = bus_.call(call, QDBus::Block, 10000);
        if (answer.type() == QDBusMessage::ReplyMessage) {
            return Claim::forwarded;
        }
    }
    qCWarning(zemboLog).noquote() << QStringLiteral("Zembo cannot reach the running program on the session bus");
    return Claim::noBus;
}

void DBusSingleInstance::ShowPanel() { emit showPanelRequested(); }

}  // namespace zembo
