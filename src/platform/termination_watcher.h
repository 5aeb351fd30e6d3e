#pragma once

#include <QObject>

class QSocketNotifier;

namespace zembo {

// The application's will-terminate notice. It fires, on the main thread and
// at most once per watcher, when the Qt application is about to quit or when
// the process receives SIGTERM, SIGINT or SIGHUP (a logout, `kill`, Ctrl-C),
// so that state can be saved before the process ends. After a signal the
// watcher also asks the application to quit, since the signal's default
// action (ending the process) no longer happens.
class TerminationWatcher : public QObject {
    Q_OBJECT
public:
    // A watcher with no hooks of its own; trigger() fires it (tests).
    explicit TerminationWatcher(QObject* parent = nullptr);
    ~TerminationWatcher() override;

    // The process-wide watcher, hooked to aboutToQuit and to the three
    // signals. Created on first use; needs a QCoreApplication.
    static TerminationWatcher& shared();

    // Follows QCoreApplication::aboutToQuit.
    void watchApplicationQuit();
    // Handles SIGTERM, SIGINT and SIGHUP through a self-pipe: the handler
    // only writes a byte, and the main thread's event loop does the rest.
    // Only one watcher in the process can own the signals; returns false
    // when another does or the pipe cannot be made.
    bool watchTerminationSignals();

    // Fires the notice now (once).
    void trigger();
    bool hasFired() const { return fired_; }
    // The last signal received, or 0.
    int lastSignal() const { return lastSignal_; }

signals:
    void willTerminate();

private:
    void readSignalPipe();

    bool fired_ = false;
    int lastSignal_ = 0;
    bool ownsSignals_ = false;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace zembo
