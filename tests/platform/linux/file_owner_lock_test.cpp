// The history's owner lock against the kernel: real lock files, a holder in
// another process, and a child process of the holder.
#include "platform/linux/file_owner_lock.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace zembo {
namespace {

using State = FileOwnerLock::State;

TEST(FileOwnerLockTest, OneHolderAtATimeAndTheNextAfterIt) {
    QTemporaryDir dir;
    const QString path = FileOwnerLock::lockFilePathFor(dir.filePath("Zembo/telemetry-v1.json"));
    EXPECT_EQ(path, dir.filePath("Zembo/telemetry-v1.json.lock"));

    auto first = std::make_unique<FileOwnerLock>(path);
    ASSERT_EQ(first->tryLock(), State::owned);  // its folder is made
    EXPECT_EQ(first->tryLock(), State::owned);  // asking again keeps it

    // Each lock is its own open file, as in another process.
    FileOwnerLock second(path);
    EXPECT_EQ(second.tryLock(), State::heldByOther);
    EXPECT_EQ(second.ownerProcessId(), static_cast<qint64>(::getpid()));

    first.reset();
    EXPECT_EQ(second.tryLock(), State::owned);
    EXPECT_EQ(second.ownerProcessId(), std::nullopt);
}

// The holder is killed: no stale lock file keeps the next start out.
TEST(FileOwnerLockTest, TheLockOfAProcessThatDiesIsFreed) {
    QTemporaryDir dir;
    const QString path = dir.filePath("telemetry-v1.json.lock");
    QProcess holder;
    holder.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import fcntl, sys, time\n"
                                 "f = open(sys.argv[1], 'a+')\n"
                                 "fcntl.flock(f, fcntl.LOCK_EX)\n"
                                 "f.seek(0); f.truncate(); f.write('4242\\n'); f.flush()\n"
                                 "print('locked', flush=True)\n"
                                 "time.sleep(600)\n"),
                  path});
    if (!holder.waitForStarted(10000)) GTEST_SKIP() << "/usr/bin/python3 cannot be started";
    ASSERT_TRUE(holder.waitForReadyRead(30000));
    ASSERT_EQ(holder.readAll().trimmed(), "locked");

    FileOwnerLock lock(path);
    EXPECT_EQ(lock.tryLock(), State::heldByOther);
    EXPECT_EQ(lock.ownerProcessId(), 4242);

    holder.kill();
    ASSERT_TRUE(holder.waitForFinished(30000));
    EXPECT_EQ(lock.tryLock(), State::owned);
}

// A child the holder started (iw) may outlive it: it must not keep the lock.
TEST(FileOwnerLockTest, AChildProcessDoesNotKeepTheLock) {
    QTemporaryDir dir;
    const QString path = dir.filePath("telemetry-v1.json.lock");
    auto holder = std::make_unique<FileOwnerLock>(path);
    ASSERT_EQ(holder->tryLock(), State::owned);
    QProcess child;
    child.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    ASSERT_TRUE(child.waitForStarted(10000));

    holder.reset();
    FileOwnerLock next(path);
    EXPECT_EQ(next.tryLock(), State::owned);
    child.kill();
    child.waitForFinished(30000);
}

TEST(FileOwnerLockTest, ALockFileThatCannotBeMadeSaysWhy) {
    QTemporaryDir dir;
    QFile file(dir.filePath("a-file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Below a regular file: no folder can be made there, not even as root.
    FileOwnerLock lock(dir.filePath("a-file/Zembo/telemetry-v1.json.lock"));
    EXPECT_EQ(lock.tryLock(), State::unavailable);
    EXPECT_FALSE(lock.errorText().isEmpty());
}

// A link or a FIFO in the lock file's place is not opened through: what
// a link points to keeps its text, and the lock says why it is missing.
TEST(FileOwnerLockTest, ALinkOrAFifoInPlaceOfTheLockFileIsNotUsed) {
    QTemporaryDir dir;
    const QString target = dir.filePath("precious.txt");
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("the user's own text\n");
    file.close();
    struct Case {
        const char* name;
        std::function<bool(const QString&)> place;
        const char* why;
    };
    const Case cases[] = {
        {"link to a file", [&](const QString& at) { return QFile::link(target, at); },
         "the lock file is a symbolic link"},
        {"dangling link", [&](const QString& at) { return QFile::link(dir.filePath("missing"), at); },
         "the lock file is a symbolic link"},
        {"FIFO", [](const QString& at) { return ::mkfifo(QFile::encodeName(at).constData(), 0600) == 0; },
         "the lock file is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("%1.lock").arg(c.name));
        ASSERT_TRUE(c.place(path));
        FileOwnerLock lock(path);
        EXPECT_EQ(lock.tryLock(), State::unavailable);
        EXPECT_EQ(lock.errorText(), c.why);
    }
    QFile after(target);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), "the user's own text\n");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing")));
}

}  // namespace
}  // namespace zembo
