#include "platform/linux/dbus_single_instance.h"

#include "private_dbus.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace zembo {
namespace {

TEST(DBusSingleInstanceTest, SecondStartShowsTheFirstOnesPanel) {
    testing::PrivateDBus bus;
    if (const auto skip = bus.start()) GTEST_SKIP() << skip->toStdString();
    QDBusConnection firstBus = QDBusConnection::connectToBus(bus.address(), "first");
    QDBusConnection secondBus = QDBusConnection::connectToBus(bus.address(), "second");
    ASSERT_TRUE(firstBus.isConnected());
    ASSERT_TRUE(secondBus.isConnected());

    {
        DBusSingleInstance first(firstBus);
        QSignalSpy shown(&first, &DBusSingleInstance::showPanelRequested);
        ASSERT_EQ(first.claim(), DBusSingleInstance::Claim::first);

        // The second start is another process in life; here a thread, since
        // it blocks on its call until the first has answered.
        std::atomic<int> secondClaim{-1};
        std::thread secondStart([&] {
            DBusSingleInstance second(secondBus);
            secondClaim = static_cast<int>(second.claim());
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return secondClaim >= 0; }, 30000));
        secondStart.join();
        EXPECT_EQ(secondClaim, static_cast<int>(DBusSingleInstance::Claim::forwarded));
        EXPECT_EQ(shown.count(), 1);
    }
    // Once the first has ended, the next start is the first again.
    DBusSingleInstance third(secondBus);
    EXPECT_EQ(third.claim(), DBusSingleInstance::Claim::first);

    QDBusConnection::disconnectFromBus("first");
    QDBusConnection::disconnectFromBus("second");
}

TEST(DBusSingleInstanceTest, WithoutABusTheProgramRunsAlone) {
    DBusSingleInstance alone(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), "none"));
    EXPECT_EQ(alone.claim(), DBusSingleInstance::Claim::noBus);
    QDBusConnection::disconnectFromBus("none");
}

}  // namespace
}  // namespace zembo
