/*
 * Tests the Linux notification service against python3-dbusmock's notification server on a private
 * session bus. The fixture builds its pieces in order: startBus opens the bus and two connections,
 * startServer puts the mock server on it, and makeService builds the service on the first
 * connection. Each test must return after a step that skipped or failed fatally, because
 * GTEST_SKIP and ASSERT only leave the helper, not the test. post blocks until the service answers
 * an add. notifyCalls asks the mock what Notify received. Every response the service signals is
 * collected in responses for the tests to inspect.
 */
#include "platform/linux/linux_notification_service.h"
#include "mock_notification_server.h"
#include "private_dbus.h"
#include "text_literals.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gmock/gmock.h>

namespace zembo {
namespace {

using testing::q;

// Polls by running the event loop in 20 ms slices with 5 ms sleeps, and returns the predicate's
// final value, so a timeout is reported rather than failed. Given a predicate that is always
// false, it is simply a fixed delay.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return done();
}

// A private session bus, optionally with python3-dbusmock's notification
// server on it.
class NotificationServerTest : public ::testing::Test {
protected:
    void startBus() {
        // start returns a reason only when no bus could be started, and then the test is skipped
        // rather than failed.
        if (auto why = dbus.start()) {
            GTEST_SKIP() << why->toStdString();
        }
        address = dbus.address();
        // Two connections with their own names: this one carries the service and the mock, while
        // the other one acts as an unrelated client that can send forged signals.
        connection = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, q("zembo-notify")));
        other = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, q("zembo-other")));
        ASSERT_TRUE(connection->isConnected() && other->isConnected());
    }

    void startServer(const QString& parameters = QString()) {
        QString reason;
        // A skipped start skips the test, whereas a silent start counts as a failure.
        switch (testing::MockNotificationServer::start(dbus, *connection, &reason, parameters)) {
            case testing::MockNotificationServer::Start::ready: return;
            case testing::MockNotificationServer::Start::skipped: GTEST_SKIP() << reason.toStdString();
            case testing::MockNotificationServer::Start::silent: FAIL() << reason.toStdString();
        }
    }

    void TearDown() override {
        // The service is destroyed before the connection it was built on, and the named
        // connections are then removed so the next test can reuse those names.
        service.reset();
        connection.reset();
        other.reset();
        QDBusConnection::disconnectFromBus(q("zembo-notify"));
        QDBusConnection::disconnectFromBus(q("zembo-other"));
    }

    void makeService() {
        // Using the service as the connection's context means the lambda, which captures this,
        // stops firing once the service is reset.
        service = std::make_unique<LinuxNotificationService>(*connection, 3000);
        QObject::connect(service.get(), &LinuxNotificationService::notificationResponse, service.get(),
                         [this](const NotificationResponse& response) { responses.push_back(response); });
    }

    std::optional<QString> post(const NotificationRequest& request) {
        bool answered = false;
        std::optional<QString> error;
        // The callback receives nullopt on success or an error text. post returns that value, and
        // it also records a test failure if no answer arrives within 5 s.
        service->add(request, [&](std::optional<QString> e) {
            answered = true;
            error = e;
        });
        EXPECT_TRUE(waitFor([&] { return answered; }));
        return error;
    }

    // The arguments of every Notify call the mock server received.
    std::vector<QVariantList> notifyCalls() {
        QDBusMessage call = QDBusMessage::createMethodCall(LinuxNotificationService::kServiceName,
                                                           LinuxNotificationService::kObjectPath,
                                                           q("org.freedesktop.DBus.Mock"), q("GetMethodCalls"));
        call << q("Notify");
        const QDBusMessage reply = connection->call(call, QDBus::Block, 5000);
        std::vector<QVariantList> calls;
        if (reply.type() != QDBusMessage::ReplyMessage) {
            ADD_FAILURE() << reply.errorMessage().toStdString();
            return calls;
        }
        // The mock replies with an array of (timestamp, arguments) structures. Each timestamp is
        // read only to step past it.
        const QDBusArgument list = reply.arguments().at(0).value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            quint64 timestamp = 0;
            QVariantList arguments;
            list.beginStructure();
            list >> timestamp >> arguments;
            list.endStructure();
            calls.push_back(arguments);
        }
        list.endArray();
        return calls;
    }

    // ActionInvoked as the server sends it.
    void serverEmitsActionInvoked(uint id, const QString& action) {
        // The signal is emitted by the mock server itself, so it comes from the server's bus name,
        // unlike the forged signal sent over other.
        const QDBusMessage reply = testing::MockNotificationServer::emitSignal(*connection, q("ActionInvoked"), q("us"),
                                                                               {QVariant::fromValue(id), action});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    testing::PrivateDBus dbus;
    QString address;
    std::unique_ptr<QDBusConnection> connection;
    std::unique_ptr<QDBusConnection> other;
    std::unique_ptr<LinuxNotificationService> service;
    std::vector<NotificationResponse> responses;
};

// The body contains <, > and &, which makes markup escaping visible in what Notify receives.
NotificationRequest officeRequest() {
    NotificationRequest request;
    request.identifier = q("Zembo.networkSwitched.0F8C2B7E-1D2A-4E1B-9C3D-2A6B8E4F1C00");
    request.body = q("Now on Office <5G> & Co");
    request.threadIdentifier = q("Zembo.networkSwitched");
    request.userInfo = {{q("zembo.panelView"), q("breakdown")}};
    return request;
}

// Reads a{sv} hints that came back through the mock as a D-Bus argument.
QVariantMap hintsOf(const QVariant& value) {
    QVariantMap hints;
    // The hints may arrive still marshalled as a D-Bus argument or already converted to a map, so
    // both forms are handled.
    if (value.canConvert<QDBusArgument>()) {
        value.value<QDBusArgument>() >> hints;
    } else {
        hints = value.toMap();
    }
    return hints;
}

TEST_F(NotificationServerTest, NotifyCarriesTheTextEscapedForMarkupAndSilencesTheServer) {
    startBus();
    if (IsSkipped() || HasFatalFailure()) return;
    startServer();
    if (IsSkipped() || HasFatalFailure()) return;
    makeService();
    std::optional<NotificationSettings> settings;
    service->notificationSettings([&](NotificationSettings s) { settings = s; });
    ASSERT_TRUE(waitFor([&] { return settings.has_value(); }));
    EXPECT_EQ(settings->authorizationStatus, NotificationAuthorization::authorized);
    EXPECT_TRUE(settings->soundEnabled);

    EXPECT_EQ(post(officeRequest()), std::nullopt);
    const auto calls = notifyCalls();
    ASSERT_EQ(calls.size(), 1u);
    const QVariantList& a = calls[0];
    ASSERT_EQ(a.size(), 8);
    // The arguments follow the freedesktop Notify order: app name, replaces id, icon, summary,
    // body, actions, hints and expire timeout. An expire timeout of -1 leaves the timeout to the
    // server.
    EXPECT_EQ(a[0].toString(), q("Zembo"));
    EXPECT_EQ(a[1].toUInt(), 0u);
    EXPECT_EQ(a[2].toString(), QString());
    EXPECT_EQ(a[3].toString(), QString()) << "empty summary";
    EXPECT_EQ(a[4].toString(), q("Now on Office &lt;5G&gt; &amp; Co"));
    // Actions are sent as key and label pairs, so a single "default" action makes a list of two.
    EXPECT_EQ(a[5].toStringList().value(0), q("default"));
    EXPECT_EQ(a[5].toStringList().size(), 2);
    EXPECT_EQ(hintsOf(a[6]).value(q("suppress-sound")).toBool(), true);
    EXPECT_EQ(a[7].toInt(), -1);
}

TEST_F(NotificationServerTest, PlainTextServerGetsTheTextUnchanged) {
    startBus();
    if (IsSkipped() || HasFatalFailure()) return;
    // Limiting the mock's capabilities to body and actions removes body-markup, so the service
    // must send the body as plain text.
    startServer(q(R"({"capabilities": "body actions"})"));
    if (IsSkipped() || HasFatalFailure()) return;
    makeService();
    EXPECT_EQ(post(officeRequest()), std::nullopt);
    const auto calls = notifyCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].value(4).toString(), q("Now on Office <5G> & Co"));
}

TEST_F(NotificationServerTest, ClickIsAcceptedOnlyFromTheServerAndForOurIds) {
    startBus();
    if (IsSkipped() || HasFatalFailure()) return;
    startServer();
    if (IsSkipped() || HasFatalFailure()) return;
    makeService();
    ASSERT_EQ(post(officeRequest()), std::nullopt);
    const uint id = 1;  // the mock numbers notifications from 1

    // Another connection on the bus forges the click.
    QDBusMessage forged = QDBusMessage::createSignal(LinuxNotificationService::kObjectPath,
                                                     LinuxNotificationService::kInterface, q("ActionInvoked"));
    // The forged signal has the right path, interface and arguments, but it comes from a sender
    // other than the server.
    forged << id << q("default");
    ASSERT_TRUE(other->send(forged));
    // The server reports a click on a notification that is not ours.
    serverEmitsActionInvoked(77, q("default"));
    // This gives both rejected signals 300 ms to arrive before the test checks that neither
    // produced a response.
    waitFor([] { return false; }, 300);
    EXPECT_TRUE(responses.empty());

    serverEmitsActionInvoked(id, q("default"));
    ASSERT_TRUE(waitFor([&] { return !responses.empty(); }));
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0].identifier, officeRequest().identifier);
    EXPECT_EQ(responses[0].actionIdentifier, q("default"));
    EXPECT_EQ(responses[0].userInfo, officeRequest().userInfo);
}

// No server is started here. The settings must report notDetermined, the authorization request
// must be refused, and post must return an error.
TEST_F(NotificationServerTest, WithoutAServerNothingIsAuthorisedOrPosted) {
    startBus();
    if (IsSkipped() || HasFatalFailure()) return;
    makeService();
    std::optional<NotificationSettings> settings;
    service->notificationSettings([&](NotificationSettings s) { settings = s; });
    ASSERT_TRUE(waitFor([&] { return settings.has_value(); }));
    EXPECT_EQ(settings->authorizationStatus, NotificationAuthorization::notDetermined);

    std::optional<bool> granted;
    service->requestAuthorization([&](bool g, std::optional<QString>) { granted = g; });
    ASSERT_TRUE(waitFor([&] { return granted.has_value(); }));
    EXPECT_FALSE(*granted);
    EXPECT_NE(post(officeRequest()), std::nullopt);
}

}  // namespace
}  // namespace zembo
