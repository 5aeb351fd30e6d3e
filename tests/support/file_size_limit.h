#pragma once

// A full disk without privileges: while it lives, a write that would make
// a regular file of this process longer than the limit fails (EFBIG), as a
// write to a full file system fails, and a write that fits does not. The
// signal the kernel also sends for it (SIGXFSZ, which would end the
// process) is ignored meanwhile. Only files grow against it: standard
// output and error are pipes or terminals under a test runner.

#include <csignal>
#include <sys/resource.h>

namespace zembo::testing {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        limited.rlim_cur = bytes;
        active_ = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // Whether the limit is in force (a hard limit below it refuses it).
    bool active() const { return active_; }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = SIG_DFL;
    bool active_ = false;
};

}  // namespace zembo::testing
