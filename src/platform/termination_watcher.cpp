#include "platform/termination_watcher.h"

#include "platform/user_defaults.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace zembo {
namespace {

// The main thread's objects of thread storage are destroyed first thing in
// exit(), before any object of static storage and before any function
// given to atexit(): from there the watcher's listeners save while all they
// use still exists. Only those of the thread's objects first used after
// this one are gone by then. The main thread ends only through exit() (a
// return from main() calls it).
struct ExitNotice {
    TerminationWatcher* watcher = nullptr;
    ~ExitNotice() {
        if (TerminationWatcher* watching = std::exchange(watcher, nullptr)) {
            watching->receiveProcessExit();
        }
    }
};
thread_local ExitNotice tExitNotice;

}  // namespace

TerminationWatcher::TerminationWatcher(QObject* parent) : QObject(parent) {}

TerminationWatcher::~TerminationWatcher() = default;

void TerminationWatcher::watchApplicationQuit() {
    if (auto* app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, &TerminationWatcher::trigger);
    }
}

void TerminationWatcher::receiveTerminationSignal(int signo) {
    lastSignal_ = signo;
    trigger();
    // The handler replaced the signal's default action of ending the
    // process: end it the regular way (does nothing without a running loop).
    QCoreApplication::quit();
}

void TerminationWatcher::receiveProcessExit() {
    endsInExit_ = true;
    trigger();
}

void TerminationWatcher::trigger() {
    if (fired_) {
        return;
    }
    fired_ = true;
    emit willTerminate();
}

ProcessExitWatch::ProcessExitWatch(TerminationWatcher& watcher) : watcher_(watcher) {
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        tExitNotice.watcher = &watcher_;
    }
}

ProcessExitWatch::~ProcessExitWatch() {
    if (tExitNotice.watcher == &watcher_) {
        tExitNotice.watcher = nullptr;
    }
}

void endProcessNow(int status) {
    // What exit() would have written: the streams.
    std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace zembo

#include "moc_termination_watcher.cpp"
