/*
 * Tests how LinuxDesktopPrograms reveals a folder and looks up programs, with a private D-Bus bus
 * standing in for the session bus. One test puts a file manager object on the bus and checks the
 * call it receives. Another leaves the bus without one and checks that the fallback opener gets
 * the folder instead. The last checks that program lookup accepts plain names only. Each bus test
 * opens named connections and disconnects them by name at its end, so the next test does not find
 * them still registered.
 */
#include "platform/linux/linux_desktop_programs.h"

#include "private_dbus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

namespace zembo {
namespace {

// The file manager's D-Bus interface, as a file manager offers it.
class FileManagerStandIn final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList shown;
    QString startupId;

public slots:
    // The slot is marked scriptable and the object is exported with ExportScriptableSlots, so this
    // is what the bus can call. It keeps only the last uris and startup identifier it was given.
    Q_SCRIPTABLE void ShowItems(const QStringList& uris, const QString& startupIdentifier) {
        shown = uris;
        startupId = startupIdentifier;
    }
};

struct Started {
    QString program;
    QStringList arguments;
};

TEST(LinuxDesktopProgramsTest, RevealsThroughTheFileManagerOnTheBus) {
    testing::PrivateDBus bus;
    if (const auto skip = bus.start()) GTEST_SKIP() << skip->toStdString();
    QDBusConnection caller = QDBusConnection::connectToBus(bus.address(), "caller");
    QDBusConnection service = QDBusConnection::connectToBus(bus.address(), "file-manager");
    FileManagerStandIn manager;
    ASSERT_TRUE(
        service.registerObject("/org/freedesktop/FileManager1", &manager, QDBusConnection::ExportScriptableSlots));
    ASSERT_TRUE(service.registerService("org.freedesktop.FileManager1"));

    std::vector<Started> started;
    {
        // The second argument takes the place of starting a program. It records each request and
        // reports success, so no real process is started.
        LinuxDesktopPrograms programs(caller, [&](const QString& program, const QStringList& arguments) {
            started.push_back({program, arguments});
            return true;
        });
        programs.revealInFileManager("/home/user/.local/share/Zembo Data");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !manager.shown.isEmpty(); }, 20000));
        // The space in the folder's name reaches the manager percent-encoded, as %20 in a file
        // URI.
        EXPECT_EQ(manager.shown, QStringList{"file:///home/user/.local/share/Zembo%20Data"});
        EXPECT_EQ(manager.startupId, "");
        // The service has the call before the caller has its answer: the
        // test ends with the call answered, not waiting on a bus about to go.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !programs.isRevealing(); }, 20000));
    }

    // The programs object is already gone, because its block ended above. Disconnecting by name
    // drops the registered connections, which would otherwise stay under these names after the
    // test.
    QDBusConnection::disconnectFromBus("caller");
    QDBusConnection::disconnectFromBus("file-manager");
}

TEST(LinuxDesktopProgramsTest, WithoutAFileManagerTheFolderGoesToTheDesktopsOpener) {
    testing::PrivateDBus bus;
    if (const auto skip = bus.start()) GTEST_SKIP() << skip->toStdString();
    QDBusConnection caller = QDBusConnection::connectToBus(bus.address(), "lonely");
    QStringList opened;
    // Nothing holds the file manager's name on this bus, so the third argument receives the folder
    // to open. It gets the parent of the revealed path: "/home/user/.local/share/Zembo" gives
    // "/home/user/.local/share".
    LinuxDesktopPrograms programs(
        caller, [](const QString&, const QStringList&) { return true; },
        [&](const QString& folder) { opened << folder; });
    programs.revealInFileManager("/home/user/.local/share/Zembo");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.empty(); }, 30000));
    EXPECT_EQ(opened, QStringList{"/home/user/.local/share"});
    QDBusConnection::disconnectFromBus("lonely");
}

TEST(LinuxDesktopProgramsTest, LooksUpPlainProgramNamesOnly) {
    LinuxDesktopPrograms programs(QDBusConnection(QString()), [](const QString&, const QStringList&) { return true; });
    // A bare name is searched for. A name with a slash, an empty name or a name that is not found
    // gives an empty result.
    EXPECT_FALSE(programs.findProgram("sh").isEmpty());
    EXPECT_TRUE(programs.findProgram("/bin/sh").isEmpty());
    EXPECT_TRUE(programs.findProgram("../bin/sh").isEmpty());
    EXPECT_TRUE(programs.findProgram("").isEmpty());
    EXPECT_TRUE(programs.findProgram("zembo-no-such-monitor").isEmpty());
}

}  // namespace
}  // namespace zembo

#include "linux_desktop_programs_test.moc"
