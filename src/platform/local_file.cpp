#include "platform/local_file.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zembo {

std::unique_ptr<QFile> openLocalFile(const QString& path, LocalFileStatus* status) {
    const auto fail = [status](LocalFileStatus reason) {
        if (status) {
            *status = reason;
        }
        return std::unique_ptr<QFile>();
    };
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a
    // writer; a regular file reads the same either way.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return fail(errno == ENOENT ? LocalFileStatus::missing : LocalFileStatus::unreadable);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(LocalFileStatus::unreadable);
    }
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(LocalFileStatus::unreadable);
    }
    if (status) {
        *status = LocalFileStatus::read;
    }
    return file;
}

LocalFile readLocalFile(const QString& path, qint64 maxBytes) {
    LocalFile result;
    const std::unique_ptr<QFile> file = openLocalFile(path, &result.status);
    if (!file) {
        return result;
    }
    // One byte past the limit tells a file that is too long. The size the
    // file claims is only a first guess: it may grow while it is read.
    const qint64 limit = maxBytes + 1;
    QByteArray bytes(std::min(std::max<qint64>(file->size(), 0) + 1, limit), Qt::Uninitialized);
    qint64 filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() == limit) {
                break;
            }
            bytes.resize(std::min(bytes.size() * 2, limit));
        }
        const qint64 read = file->read(bytes.data() + filled, bytes.size() - filled);
        if (read < 0) {
            result.status = LocalFileStatus::unreadable;
            return result;
        }
        if (read == 0) {
            break;
        }
        filled += read;
    }
    if (filled > maxBytes) {
        result.status = LocalFileStatus::tooLarge;
        return result;
    }
    bytes.truncate(filled);
    result.bytes = std::move(bytes);
    return result;
}

}  // namespace zembo
