#include "platform/termination_watcher.h"

#include "platform/user_defaults.h"

#include <QCoreApplication>
#include <QPointer>
#include <cstdio>
#include <cstdlib>

namespace zembo {

TerminationWatcher::TerminationWatcher(QObject* parent) : QObject(parent) {}

TerminationWatcher::~TerminationWatcher() = default;

TerminationWatcher& TerminationWatcher::shared() {
    static QPointer<TerminationWatcher> watcher;
    if (!watcher) {
        watcher = new TerminationWatcher(QCoreApplication::instance());
        watcher->watchApplicationQuit();
    }
    return *watcher;
}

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

void TerminationWatcher::trigger() {
    if (fired_) {
        return;
    }
    fired_ = true;
    emit willTerminate();
}

void endProcessNow(int status) {
    // What exit() would have written: the settings' atexit flush and the streams.
    UserDefaults::standard().flush();
    std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace zembo

#include "moc_termination_watcher.cpp"
