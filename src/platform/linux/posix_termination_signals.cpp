/*
 * Routes SIGTERM, SIGINT and SIGHUP into the Qt event loop. The handlers write the signal number
 * as one byte into a non-blocking pipe, and a QSocketNotifier on the read end calls
 * readSignalPipe, which passes the last signal read to the watcher. A process-wide atomic flag
 * allows a single owner; the destructor restores the default actions, closes both ends and
 * releases the flag.
 */
#include "platform/linux/posix_termination_signals.h"

#include "platform/termination_watcher.h"

#include <QSocketNotifier>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace zembo {
namespace {

constexpr std::array<int, 3> kTerminationSignals = {SIGTERM, SIGINT, SIGHUP};

// The self-pipe: the signal handler writes the signal number to the write
// end, which is all a handler may safely do; the read end wakes the event loop.
int g_signalPipe[2] = {-1, -1};
// Claimed by compare_exchange in watch and released on pipe failure or destruction, so a second
// watcher is refused while one is live.
std::atomic<bool> g_signalsOwned{false};

extern "C" void onTerminationSignal(int signo) {
    // write may change errno, and the interrupted code may be about to read it.
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signo);
    // The pipe is non-blocking, so if it is full the byte is dropped rather than the handler
    // blocking.
    [[maybe_unused]] const auto written = ::write(g_signalPipe[1], &byte, 1);
    errno = savedErrno;
}

}  // namespace

bool PosixTerminationSignals::watch(TerminationWatcher& watcher) {
    // A watcher that is already hooked succeeds again without a second pipe.
    if (watcher.findChild<PosixTerminationSignals*>(QString(), Qt::FindDirectChildrenOnly)) {
        return true;
    }
    bool expected = false;
    if (!g_signalsOwned.compare_exchange_strong(expected, true)) {
        return false;
    }
    if (::pipe2(g_signalPipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        g_signalsOwned.store(false);
        return false;
    }
    // The watcher becomes the QObject parent, so this object is deleted with it.
    new PosixTerminationSignals(watcher);
    return true;
}

PosixTerminationSignals::PosixTerminationSignals(TerminationWatcher& watcher) : QObject(&watcher), watcher_(watcher) {
    notifier_ = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &PosixTerminationSignals::readSignalPipe);

    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes slow system calls interrupted by these signals resume instead of failing
    // with EINTR.
    action.sa_flags = SA_RESTART;
    for (int signo : kTerminationSignals) {
        ::sigaction(signo, &action, nullptr);
    }
}

PosixTerminationSignals::~PosixTerminationSignals() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signo : kTerminationSignals) {
        ::sigaction(signo, &action, nullptr);
    }
    delete notifier_;
    ::close(g_signalPipe[0]);
    ::close(g_signalPipe[1]);
    g_signalPipe[0] = g_signalPipe[1] = -1;
    g_signalsOwned.store(false);
}

void PosixTerminationSignals::readSignalPipe() {
    unsigned char byte = 0;
    int last = 0;
    // The pipe is read until empty; several queued signals collapse into the last one. No signal
    // number is 0, so last == 0 means nothing was read.
    while (::read(g_signalPipe[0], &byte, 1) == 1) {
        last = byte;
    }
    if (last != 0) {
        watcher_.receiveTerminationSignal(last);
    }
}

}  // namespace zembo
