#include "platform/linux/dbus_single_instance.h"

#include "private_dbus.h"

#include <QDBusConnectionInterface>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace zembo {
namespace {

using Ask = DBusSingleInstance::Ask;
using Offer = DBusSingleInstance::Offer;

constexpr int kGenerousMs = 30000;

// Two connections to a private bus: the running program and a later start.
class DBusSingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto skip = bus.start()) GTEST_SKIP() << skip->toStdString();
        runningBus = QDBusConnection::connectToBus(bus.address(), "running");
        laterBus = QDBusConnection::connectToBus(bus.address(), "later");
        ASSERT_TRUE(runningBus.isConnected());
        ASSERT_TRUE(laterBus.isConnected());
    }
    void TearDown() override {
        if (squatter.state() != QProcess::NotRunning) {
            squatter.kill();
            squatter.waitForFinished(kGenerousMs);
        }
        QDBusConnection::disconnectFromBus("running");
        QDBusConnection::disconnectFromBus("later");
    }

    // Another process takes the program's bus name and never answers a call
    // (it runs no main loop), as a stopped or hung program would not.
    void startSquatter() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        squatter.setProcessEnvironment(environment);
        squatter.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"),
                                                            QStringLiteral("import dbus, sys, time\n"
                                                                           "b = dbus.SessionBus()\n"
                                                                           "b.request_name(sys.argv[1])\n"
                                                                           "print('owned', flush=True)\n"
                                                                           "time.sleep(600)\n"),
                                                            DBusSingleInstance::kServiceName});
        ASSERT_TRUE(squatter.waitForStarted(kGenerousMs));
        ASSERT_TRUE(squatter.waitForReadyRead(kGenerousMs)) << squatter.readAllStandardError().toStdString();
        ASSERT_EQ(squatter.readAllStandardOutput().trimmed(), "owned");
    }

    testing::PrivateDBus bus;
    QDBusConnection runningBus{QString()};
    QDBusConnection laterBus{QString()};
    QProcess squatter;
};

TEST_F(DBusSingleInstanceTest, ALaterStartAsksTheRunningProgramToShowItsPanel) {
    {
        DBusSingleInstance running(runningBus);
        QSignalSpy shown(&running, &DBusSingleInstance::showPanelRequested);
        ASSERT_EQ(running.offerPanel(), Offer::named);
        DBusSingleInstance later(laterBus);
        EXPECT_EQ(later.askToShowPanel(kGenerousMs), Ask::answered);
        EXPECT_EQ(shown.count(), 1);
    }
    // Once the running one has ended, the name is free for the next.
    DBusSingleInstance next(laterBus);
    EXPECT_EQ(next.offerPanel(), Offer::named);
}

// The running program holds its lock before it takes its name: a start in
// between asks again until the name has an owner.
TEST_F(DBusSingleInstanceTest, TheAskWaitsForAProgramStillStarting) {
    DBusSingleInstance running(runningBus);
    QSignalSpy shown(&running, &DBusSingleInstance::showPanelRequested);
    QTimer::singleShot(300, &running, [&] { running.offerPanel(); });
    DBusSingleInstance later(laterBus);
    EXPECT_EQ(later.askToShowPanel(kGenerousMs), Ask::answered);
    EXPECT_EQ(shown.count(), 1);
}

TEST_F(DBusSingleInstanceTest, AnOwnerThatNeverAnswersEndsTheAskAtItsTimeOut) {
    startSquatter();
    DBusSingleInstance later(laterBus);
    EXPECT_EQ(later.askToShowPanel(1000), Ask::noAnswer);
}

// A process that took the name first does not stop the program: it runs,
// and the name passes to it once that process lets go.
TEST_F(DBusSingleInstanceTest, ANameHeldByAnotherProcessPassesToTheProgramWhenFreed) {
    startSquatter();
    DBusSingleInstance running(runningBus);
    QSignalSpy shown(&running, &DBusSingleInstance::showPanelRequested);
    EXPECT_EQ(running.offerPanel(), Offer::waiting);

    squatter.kill();
    ASSERT_TRUE(squatter.waitForFinished(kGenerousMs));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return laterBus.interface()->serviceOwner(DBusSingleInstance::kServiceName).value() ==
                   runningBus.baseService();
        },
        kGenerousMs));
    DBusSingleInstance later(laterBus);
    EXPECT_EQ(later.askToShowPanel(kGenerousMs), Ask::answered);
    EXPECT_EQ(shown.count(), 1);
}

TEST(DBusSingleInstanceWithoutBusTest, WithoutABusTheProgramRunsAloneAndCannotAsk) {
    DBusSingleInstance alone(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), "none"));
    EXPECT_EQ(alone.offerPanel(), Offer::noBus);
    EXPECT_EQ(alone.askToShowPanel(1000), Ask::noBus);
    QDBusConnection::disconnectFromBus("none");
}

}  // namespace
}  // namespace zembo
