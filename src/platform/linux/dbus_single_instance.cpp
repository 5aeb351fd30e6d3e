/*
 * Lets one process own a well-known session-bus name and export its ShowPanel slot, and lets a
 * later start call that slot on whoever owns the name. offerPanel exports the object first and
 * then asks for the name, queueing behind any current owner. askToShowPanel spins a local event
 * loop, sending asynchronous calls and retrying while the name has no owner, until a reply arrives
 * or the deadline passes. The destructor undoes the export and the name only once registered_ is
 * set.
 */
#include "platform/linux/dbus_single_instance.h"

#include "platform/logging.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <optional>

namespace zembo {
namespace {

// Between two asks of a name that has no owner yet.
constexpr int kAskAgainMs = 100;

// Both error names mean "nobody owns the name yet", which askToShowPanel treats as a reason to ask
// again rather than to give up.
bool nameHasNoOwner(const QDBusMessage& reply) {
    const QString error = reply.errorName();
    return error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
           error == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
}

}  // namespace

DBusSingleInstance::DBusSingleInstance(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {}

// registered_ becomes true as soon as the object is exported, so this also releases the name when
// the name request was queued or refused.
DBusSingleInstance::~DBusSingleInstance() {
    if (registered_) {
        bus_.unregisterObject(kObjectPath);
        bus_.unregisterService(kServiceName);
    }
}

// A second call skips the export, because registered_ stays true, and asks for the name again.
DBusSingleInstance::Offer DBusSingleInstance::offerPanel() {
    if (!bus_.isConnected() || !bus_.interface()) {
        return Offer::noBus;
    }
    // Answer before owning the name, so no caller finds it without the object.
    if (!registered_ && !bus_.registerObject(kObjectPath, this, QDBusConnection::ExportScriptableSlots)) {
        qCWarning(zemboLog).noquote()
            << QStringLiteral("Zembo cannot offer its panel on the session bus: %1").arg(bus_.lastError().message());
        return Offer::noBus;
    }
    registered_ = true;
    // Queued behind a process that holds the name already: the name is ours
    // as soon as that one lets it go.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus_.interface()->registerService(
        kServiceName, QDBusConnectionInterface::QueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        return Offer::named;
    }
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceQueued) {
        qCWarning(zemboLog).noquote()
            << QStringLiteral(
                   "Another process holds Zembo's name on the session bus (%1); a second start cannot "
                   "open this panel until it lets go")
                   .arg(kServiceName);
        return Offer::waiting;
    }
    // An invalid reply or any other reply value ends as noBus, while the object stays exported.
    qCWarning(zemboLog).noquote()
        << QStringLiteral("Zembo cannot take its name on the session bus: %1").arg(reply.error().message());
    return Offer::noBus;
}

// Example: with timeoutMs 3000, a first call answered with "no owner" after 5 ms is sent again 100
// ms later, and each call gets whatever time is left as its own time-out.
DBusSingleInstance::Ask DBusSingleInstance::askToShowPanel(int timeoutMs) {
    if (!bus_.isConnected()) {
        return Ask::noBus;
    }
    // A single deadline is shared by every retry, so timeoutMs bounds the whole ask rather than
    // each call.
    const QDeadlineTimer deadline(timeoutMs);
    QEventLoop loop;
    std::optional<Ask> outcome;
    // Only the first outcome counts: a late reply, the retry path and the backstop timer may all
    // reach finish.
    const auto finish = [&](Ask ask) {
        if (outcome) {
            return;
        }
        outcome = ask;
        loop.quit();
    };
    // Declared before it is assigned so that the lambda can name itself through the reference
    // capture and schedule another try.
    std::function<void()> ask;
    ask = [&] {
        const QDBusMessage call =
            QDBusMessage::createMethodCall(kServiceName, kObjectPath, kInterface, QStringLiteral("ShowPanel"));
        // Clamped to at least 1 ms, so a deadline that is already spent never gives the call a
        // zero or negative time-out.
        const int remaining = static_cast<int>(std::max<qint64>(1, deadline.remainingTime()));
        // The watcher is parented to the loop, so any watcher still alive is freed when the method
        // returns.
        auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, remaining), &loop);
        connect(watcher, &QDBusPendingCallWatcher::finished, &loop, [&, watcher] {
            watcher->deleteLater();
            const QDBusMessage reply = watcher->reply();
            if (reply.type() == QDBusMessage::ReplyMessage) {
                finish(Ask::answered);
            } else if (nameHasNoOwner(reply) && deadline.remainingTime() > kAskAgainMs) {
                QTimer::singleShot(kAskAgainMs, &loop, ask);
            } else {
                finish(Ask::noAnswer);
            }
        });
    };
    ask();
    // The call's own time-out ends it; this one stands behind it.
    QTimer::singleShot(timeoutMs + 1000, &loop, [&] { finish(Ask::noAnswer); });
    // A quit issued before exec would not end a later exec, so the loop is entered only while
    // there is no outcome yet.
    if (!outcome) {
        loop.exec();
    }
    return outcome.value_or(Ask::noAnswer);
}

// Once this returns, the caller's call gets its empty reply, which askToShowPanel counts as
// answered.
void DBusSingleInstance::ShowPanel() { emit showPanelRequested(); }

}  // namespace zembo

#include "moc_dbus_single_instance.cpp"
