#pragma once

// A FIFO where a program expects one of its files. Opening it for reading
// the ordinary way waits for a writer, forever: a read that must not block
// is run beside it, and when it has not come back after a generous while
// the FIFO is opened for writing and closed again, which lets a blocked
// reader go on (to an empty file) so that the test fails instead of hanging.

#include <QFile>
#include <QString>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace zembo::testing {

inline bool makeFifo(const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }

// Runs `read`; true when it returned without the FIFO's help.
inline bool returnsWithoutAWriter(const QString& fifoPath, const std::function<void()>& read) {
    auto done = std::async(std::launch::async, read);
    if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready) {
        done.get();
        return true;
    }
    const int fd = ::open(QFile::encodeName(fifoPath).constData(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) {
        ::close(fd);
    }
    done.get();
    return false;
}

}  // namespace zembo::testing
