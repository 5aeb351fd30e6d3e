// A notification clicked on the desktop's notification server (python3-
// dbusmock's, on a private bus) opens the panel on the view it names.
#include "app/shell/zembo_tray_app.h"

#include "desktop/desktop_integration.h"
#include "fake_telemetry_store.h"
#include "mock_notification_server.h"
#include "notifications/zembo_notification_route.h"
#include "platform/linux/linux_notification_service.h"
#include "platform/scheduler.h"
#include "platform/settings_keys.h"
#include "platform/user_defaults.h"
#include "recording_analytics_tracker.h"
#include "recording_product_analytics.h"
#include "stand_in_scenes.h"
#include "tray_app_builder.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace zembo {
namespace {

using testing::MockNotificationServer;

// Runs the tray app against a mock notification server on a private D-Bus. SetUp skips the test
// when the bus or the mock cannot start. Each test posts notifications through the real service,
// then has the server emit signals as a desktop would.
class NotificationClickTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto why = bus.start()) GTEST_SKIP() << why->toStdString();
        // The connection is named so that TearDown can drop it with disconnectFromBus under the
        // same name.
        connection = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(bus.address(), "click-test"));
        QString reason;
        const auto started = MockNotificationServer::start(bus, *connection, &reason);
        if (started == MockNotificationServer::Start::skipped) GTEST_SKIP() << reason.toStdString();
        // A start that is neither ready nor skipped fails here, with the reason it gave.
        ASSERT_EQ(started, MockNotificationServer::Start::ready) << reason.toStdString();

        service = std::make_unique<LinuxNotificationService>(*connection, 3000);
        app = builder.defaults(defaults)
                  .tracker(tracker)
                  .analytics(analytics)
                  .store(store)
                  .routes(coordinator)
                  .desktop(desktop)
                  .openActivityMonitor([this] { ++activityMonitorOpenings; })
                  .panel(testing::makeStandInPanel)
                  .settings(testing::makeStandInSettings)
                  .build();
        // Without this connection, a click signal from the server would reach the service but
        // never the app.
        QObject::connect(service.get(), &LinuxNotificationService::notificationResponse, app.get(),
                         &ZemboTrayApp::handleNotificationResponse);
    }
    // Destroys in the reverse of SetUp's order: the app and the service go before the connection
    // they were built on.
    void TearDown() override {
        app.reset();
        service.reset();
        connection.reset();
        QDBusConnection::disconnectFromBus("click-test");
    }

    // Posts a notification as the notification centre would; the mock numbers them from 1.
    void post(const QString& identifier, std::map<QString, QString> userInfo) {
        // The callback captures locals by reference, so the wait must last until the callback has
        // run; it gives up after 10 seconds.
        bool answered = false;
        service->add({identifier, "", "Body", "Zembo.x", std::move(userInfo)}, [&](std::optional<QString> error) {
            EXPECT_EQ(error, std::nullopt);
            answered = true;
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 10000));
    }
    // Has the mock emit a server signal; an error reply, rather than a reply message, fails the
    // test.
    void serverSends(const char* member, const char* signature, const QVariantList& arguments) {
        const QDBusMessage reply = MockNotificationServer::emitSignal(*connection, member, signature, arguments);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }
    QString panelHeading() const {
        const auto* heading = app->panelWindow().findChild<QLabel*>("panelViewTitle");
        // Returns an empty string when the label is missing, so the comparison fails instead of
        // dereferencing null.
        return heading ? heading->text() : QString();
    }

    // Declared first, so destroyed last, after the members that use the bus.
    testing::PrivateDBus bus;
    std::unique_ptr<QDBusConnection> connection;
    std::unique_ptr<LinuxNotificationService> service;
    UserDefaults defaults;
    testing::RecordingAnalyticsTracker tracker;
    testing::RecordingProductAnalytics analytics;
    testing::FakeTelemetryStore store;
    ZemboNotificationRouteCoordinator coordinator;
    DesktopIntegration desktop;
    // Counted by the openActivityMonitor callback given to the builder.
    int activityMonitorOpenings = 0;
    testing::TrayAppBuilder builder;
    std::unique_ptr<ZemboTrayApp> app;
};

TEST_F(NotificationClickTest, ClickOpensThePanelOnTheNotificationsView) {
    defaults.setString(keys::settings::defaultOpeningView, "breakdown");
    post("Zembo.speedTestComplete.1", {{"zembo.panelView", "speed"}, {"zembo.detail", "speedTestResult"}});
    // Closing it is not a click. The server's messages arrive in order, so
    // the next answer comes after the close was handled.
    serverSends("NotificationClosed", "uu", {QVariant::fromValue(1u), QVariant::fromValue(2u)});
    // This one is number 2, the one the click below names.
    post("Zembo.speedTestComplete.2", {{"zembo.panelView", "speed"}, {"zembo.detail", "speedTestResult"}});
    QCoreApplication::processEvents();
    // The close of notification 1 opened nothing.
    EXPECT_FALSE(app->panelWindow().isVisible());

    // ActionInvoked with the action key default is the desktop's report of a click on notification
    // 2.
    serverSends("ActionInvoked", "us", {QVariant::fromValue(2u), QString("default")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->panelWindow().isVisible(); }, 10000));
    // The click wins over the default opening view, even on the first opening.
    EXPECT_EQ(app->state().panelView(), ZemboPanelView::speed);
    // The window title and the heading both follow the view the click named, not breakdown.
    EXPECT_EQ(app->panelWindow().windowTitle(), "Zembo speed");
    EXPECT_EQ(panelHeading(), "Speed");
    ASSERT_TRUE(coordinator.request().has_value());
    // The route carries the detail from the notification's user info.
    EXPECT_EQ(coordinator.request()->detail, ZemboNotificationRouteDetail::speedTestResult);
    EXPECT_EQ(analytics.count(ZemboPostHogEvent::notificationOpened), 1u);
    EXPECT_EQ(activityMonitorOpenings, 0);
}

// A notification whose detail is activityMonitorNetwork runs the activity monitor callback, and it
// neither shows the panel nor leaves a route request.
TEST_F(NotificationClickTest, UsageSummaryOpensTheSystemMonitorInstead) {
    post("Zembo.dailyUsageSummary.1", {{"zembo.panelView", "usage"}, {"zembo.detail", "activityMonitorNetwork"}});
    serverSends("ActionInvoked", "us", {QVariant::fromValue(1u), QString("default")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return activityMonitorOpenings == 1; }, 10000));
    EXPECT_FALSE(app->panelWindow().isVisible());
    EXPECT_FALSE(coordinator.request().has_value());
}

}  // namespace
}  // namespace zembo
