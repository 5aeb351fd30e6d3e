#pragma once

#include <QObject>

class QSocketNotifier;

namespace zembo {

class TerminationWatcher;

// SIGTERM, SIGINT and SIGHUP (a logout, `kill`, Ctrl-C) handled through a
// self-pipe: the handler only writes the signal's number, and the main
// thread's event loop hands it to the watcher, which fires its
// will-terminate notice and quits the application. Only one watcher in the
// process can own the signals; the default actions come back when that
// watcher is destroyed.
class PosixTerminationSignals final : public QObject {
public:
    // Hooks the signals to the watcher; false when another watcher owns
    // them or the pipe cannot be made.
    static bool watch(TerminationWatcher& watcher);
    ~PosixTerminationSignals() override;

private:
    explicit PosixTerminationSignals(TerminationWatcher& watcher);
    void readSignalPipe();

    TerminationWatcher& watcher_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace zembo
