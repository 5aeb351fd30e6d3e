// The tests' private bus ends with the test program that started it, even
// one killed without running its destructors, as a crash ends it: a bus
// left behind would run for ever.
#include "private_dbus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace zembo {
namespace {

constexpr const char* kBusChildVariable = "ZEMBO_TEST_PRIVATE_BUS_CHILD";

// In the child process the test starts: start a private bus, print its
// address and wait to be killed.
[[maybe_unused]] const bool kBusChild = [] {
    if (!qEnvironmentVariableIsSet(kBusChildVariable)) return false;
    int argc = 1;
    char name[] = "private-bus-child";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    testing::PrivateDBus bus;
    if (const auto skip = bus.start()) {
        std::printf("skip: %s\n", qPrintable(*skip));
    } else {
        std::printf("%s\n", qPrintable(bus.address()));
    }
    std::fflush(stdout);
    for (;;) ::pause();
}();

// Whether a bus answers at the address.
bool busAnswers(const QString& address) {
    const QString name = QStringLiteral("private-bus-probe");
    const bool connected = QDBusConnection::connectToBus(address, name).isConnected();
    QDBusConnection::disconnectFromBus(name);
    return connected;
}

TEST(PrivateDBusTest, TheBusEndsWithATestProgramThatIsKilled) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kBusChildVariable, QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    ASSERT_TRUE(child.waitForStarted(20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return child.canReadLine(); }, 20000));
    const QString line = QString::fromUtf8(child.readLine()).trimmed();
    if (line.startsWith(QStringLiteral("skip: "))) {
        child.kill();
        child.waitForFinished(20000);
        GTEST_SKIP() << line.toStdString();
    }
    ASSERT_TRUE(busAnswers(line)) << line.toStdString();

    child.kill();  // SIGKILL: no destructor runs
    ASSERT_TRUE(child.waitForFinished(20000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !busAnswers(line); }, 20000))
        << "the private bus outlived the program that started it: " << line.toStdString();
}

}  // namespace
}  // namespace zembo
