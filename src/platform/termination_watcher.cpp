#include "platform/termination_watcher.h"

#include "platform/logging.h"

#include <QCoreApplication>
#include <QPointer>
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
std::atomic<bool> g_signalsOwned{false};

extern "C" void onTerminationSignal(int signo) {
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signo);
    [[maybe_unused]] const auto written = ::write(g_signalPipe[1], &byte, 1);
    errno = savedErrno;
}

}  // namespace

TerminationWatcher::TerminationWatcher(QObject* parent) : QObject(parent) {}

TerminationWatcher::~TerminationWatcher() {
    if (!ownsSignals_) {
        return;
    }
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

TerminationWatcher& TerminationWatcher::shared() {
    static QPointer<TerminationWatcher> watcher;
    if (!watcher) {
        watcher = new TerminationWatcher(QCoreApplication::instance());
        watcher->watchApplicationQuit();
        if (!watcher->watchTerminationSignals()) {
            qCWarning(zemboLog) << "Termination signals are not watched; only a regular quit saves state";
        }
    }
    return *watcher;
}

void TerminationWatcher::watchApplicationQuit() {
    if (auto* app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, &TerminationWatcher::trigger);
    }
}

bool TerminationWatcher::watchTerminationSignals() {
    if (ownsSignals_) {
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
    ownsSignals_ = true;
    notifier_ = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationWatcher::readSignalPipe);

    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signo : kTerminationSignals) {
        ::sigaction(signo, &action, nullptr);
    }
    return true;
}

void TerminationWatcher::readSignalPipe() {
    unsigned char byte = 0;
    bool received = false;
    while (::read(g_signalPipe[0], &byte, 1) == 1) {
        lastSignal_ = byte;
        received = true;
    }
    if (!received) {
        return;
    }
    trigger();
    // The handler replaced the signal's default action of ending the
    // process: end it the regular way (does nothing without a running loop).
    QCoreApplication::quit();
}

void TerminationWatcher::trigger() {
    if (fired_) {
        return;
    }
    fired_ = true;
    emit willTerminate();
}

}  // namespace zembo
