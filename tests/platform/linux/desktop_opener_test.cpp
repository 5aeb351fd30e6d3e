/*
 * Puts a stub xdg-open first on the search path, calls openWithDesktop for each case and waits for
 * its callback. It then checks the reported result, the one warning logged, and that nothing
 * reached stdout or stderr. It also checks that the target arrived as one unsplit argument. Each
 * case installs a stub with its own exit status, or no stub at all.
 */
#include "platform/linux/desktop_opener.h"

#include "captured_log.h"
#include "output_capture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace zembo {
namespace {

// An xdg-open of the test's own on a search path of its own: it notes the
// argument it was given and, like the real one on a machine without a
// browser, prints a "not found" line for each program it tried.
class DesktopOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        savedPath = qgetenv("PATH");
        // The search path holds only the test folder, so no other xdg-open can be found. When no
        // stub is installed, the lookup fails.
        qputenv("PATH", dir.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("PATH", savedPath); }

    void installOpener(int exitStatus) {
        QFile script(dir.filePath("xdg-open"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // %1 becomes the file that records the argument and %2 the exit status; "$1" is quoted so
        // the stub records the argument exactly as given.
        script.write(QStringLiteral("#!/bin/sh\n"
                                    "printf '%s' \"$1\" > '%1'\n"
                                    "echo '/usr/bin/xdg-open: 882: x-www-browser: not found' >&2\n"
                                    "echo '/usr/bin/xdg-open: 882: firefox: not found'\n"
                                    "exit %2\n")
                         .arg(dir.filePath("argument"))
                         .arg(exitStatus)
                         .toLocal8Bit());
        script.close();
        // Without the owner's execute bit the search path would not run the stub.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString argument() const {
        QFile file(dir.filePath("argument"));
        // Returns an empty string when the stub never ran, since no argument file then exists.
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    }

    QTemporaryDir dir;
    QByteArray savedPath;
};

TEST_F(DesktopOpenerTest, NothingTheOpenerPrintsReachesTheTerminalAndAFailureIsOneWarning) {
    struct Case {
        std::optional<int> exitStatus;  // none: no xdg-open installed
        OpenedItem item;
        bool opened;
        std::vector<QString> log;
    };
    const std::vector<Case> cases = {
        {0, OpenedItem::link, true, {}},
        {3, OpenedItem::link, false, {"Zembo could not open the link: no program to open it is installed."}},
        {3, OpenedItem::folder, false, {"Zembo could not open the folder: no program to open it is installed."}},
        {4, OpenedItem::file, false, {"Zembo could not open the file: the program that opens it failed."}},
        {9, OpenedItem::file, false, {"Zembo could not open the file: xdg-open ended with status 9."}},
        {std::nullopt, OpenedItem::link, false, {"Zembo could not open the link: xdg-open is not installed."}},
    };
    // A shell would split this at the space and run the second command.
    const QString target = QStringLiteral("https://zembo.example/a b;touch pwned");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exitStatus.value_or(-1));
        // Both files go before every case, so a case with no stub cannot reach the previous case's
        // stub or read its argument.
        QFile::remove(dir.filePath("xdg-open"));
        QFile::remove(dir.filePath("argument"));
        if (c.exitStatus) installOpener(*c.exitStatus);

        testing::CapturedLog log;
        // The captures start before the call, so anything the child process prints is caught.
        testing::OutputCapture out(STDOUT_FILENO);
        testing::OutputCapture err(STDERR_FILENO);
        std::optional<bool> opened;
        openWithDesktop(target, c.item, [&](bool result) { opened = result; });
        const bool ended = QTest::qWaitFor([&] { return opened.has_value(); }, 30000);
        const std::vector<std::string> printed = out.lines();
        const std::vector<std::string> errors = err.lines();

        ASSERT_TRUE(ended);
        EXPECT_EQ(*opened, c.opened);
        EXPECT_EQ(log.take(), c.log);
        // googletest builds the streamed message only when the check fails, so front() is read
        // only from a non-empty list.
        EXPECT_TRUE(printed.empty()) << printed.front();
        EXPECT_TRUE(errors.empty()) << errors.front();
        if (c.exitStatus) {
            // Equality proves the space and semicolon reached the stub inside one argument.
            EXPECT_EQ(argument(), target);
        }
        // A shell splitting the target would have created this file in the current folder.
        EXPECT_FALSE(QFile::exists(QDir::current().filePath("pwned")));
    }
}

}  // namespace
}  // namespace zembo
