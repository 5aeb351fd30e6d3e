#pragma once

#include <QString>
#include <optional>

namespace zembo {

// Makes one process the only writer of a file (the history): an advisory
// lock (flock) on a lock file beside it. The kernel drops the lock when the
// holding process ends, however it ends, so a crash never leaves it behind;
// child processes do not inherit it. The holder writes its process id into
// the lock file, for the message of a process that finds it held. A link
// or anything but a regular file in the lock file's place is left alone:
// the lock is then unavailable.
class FileOwnerLock {
public:
    enum class State {
        notTried,
        owned,        // this object holds the lock until it is destroyed
        heldByOther,  // another open lock file (another process) holds it
        unavailable,  // the lock file cannot be made or opened: see errorText()
    };

    explicit FileOwnerLock(QString lockFilePath);
    ~FileOwnerLock();
    FileOwnerLock(const FileOwnerLock&) = delete;
    FileOwnerLock& operator=(const FileOwnerLock&) = delete;

    // The lock file for a file: its path with ".lock" added.
    static QString lockFilePathFor(const QString& ownedFilePath);

    // One attempt, without waiting; its folder is made when missing.
    State tryLock();
    State state() const { return state_; }
    const QString& path() const { return path_; }
    QString errorText() const { return error_; }
    // The process id the holder wrote, when the lock is held by another.
    std::optional<qint64> ownerProcessId() const { return ownerPid_; }

private:
    QString path_;
    int fd_ = -1;
    State state_ = State::notTried;
    QString error_;
    std::optional<qint64> ownerPid_;
};

}  // namespace zembo
