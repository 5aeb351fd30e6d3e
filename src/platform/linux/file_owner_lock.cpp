#include "platform/linux/file_owner_lock.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zembo {
namespace {

QString errnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The holder's process id: a short line of digits, or nothing usable.
std::optional<qint64> readProcessId(int fd) {
    char text[24] = {};
    const ssize_t length = ::pread(fd, text, sizeof text - 1, 0);
    if (length <= 0) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 pid = QByteArray(text, static_cast<int>(length)).trimmed().toLongLong(&ok);
    return ok && pid > 0 ? std::optional<qint64>(pid) : std::nullopt;
}

}  // namespace

FileOwnerLock::FileOwnerLock(QString lockFilePath) : path_(std::move(lockFilePath)) {}

FileOwnerLock::~FileOwnerLock() {
    // The file stays: removing it would let a third process lock a new file
    // of the same name while a second still holds the old one.
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

QString FileOwnerLock::lockFilePathFor(const QString& ownedFilePath) { return ownedFilePath + QStringLiteral(".lock"); }

FileOwnerLock::State FileOwnerLock::tryLock() {
    if (state_ == State::owned) {
        return state_;
    }
    error_.clear();
    ownerPid_.reset();
    if (!QDir().mkpath(QFileInfo(path_).absolutePath())) {
        error_ = QStringLiteral("cannot make the folder %1").arg(QFileInfo(path_).absolutePath());
        return state_ = State::unavailable;
    }
    // Close-on-exec: a child process (iw) that outlived us must not keep the
    // lock. No link is followed: the holder truncates the file and writes
    // into it, which must never reach a file a link points to. Only a
    // regular file is a lock file (a FIFO or a device is opened without
    // waiting, and left).
    const int fd =
        ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        error_ = errno == ELOOP ? QStringLiteral("the lock file is a symbolic link") : errnoText(errno);
        return state_ = State::unavailable;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error_ = QStringLiteral("the lock file is not a regular file");
        return state_ = State::unavailable;
    }
    int result = 0;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            ownerPid_ = readProcessId(fd);
            ::close(fd);
            return state_ = State::heldByOther;
        }
        ::close(fd);
        error_ = errnoText(error);
        return state_ = State::unavailable;
    }
    const QByteArray pid = QByteArray::number(static_cast<qint64>(::getpid())) + '\n';
    // Only a hint for the message of a later start: a failed write changes nothing.
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.constData(), static_cast<size_t>(pid.size()), 0);
    }
    fd_ = fd;
    return state_ = State::owned;
}

}  // namespace zembo
