#pragma once

#include <QObject>

namespace zembo {

// The application's will-terminate notice. It fires, on the main thread and
// at most once per watcher, when the Qt application is about to quit or when
// the process receives a termination signal (the Linux backend,
// PosixTerminationSignals, hands them over), so that state can be saved
// before the process ends. After a signal the watcher also asks the
// application to quit, since the signal's default action (ending the
// process) no longer happens.
class TerminationWatcher : public QObject {
    Q_OBJECT
public:
    // A watcher with no hooks of its own; trigger() fires it (tests).
    explicit TerminationWatcher(QObject* parent = nullptr);
    ~TerminationWatcher() override;

    // The process-wide watcher, hooked to aboutToQuit. Created on first
    // use; needs a QCoreApplication.
    static TerminationWatcher& shared();

    // Follows QCoreApplication::aboutToQuit.
    void watchApplicationQuit();
    // A termination signal arrived (main thread): fires and quits.
    void receiveTerminationSignal(int signo);

    // Fires the notice now (once).
    void trigger();
    bool hasFired() const { return fired_; }
    // The last signal received, or 0.
    int lastSignal() const { return lastSignal_; }

signals:
    void willTerminate();

private:
    bool fired_ = false;
    int lastSignal_ = 0;
};

// Ends the process with `status` once the program's own objects are gone
// and what it keeps has been written (the will-terminate notice has run):
// the standard user defaults and streams are flushed, and Qt's own teardown
// is skipped. That teardown waits for every host-name lookup still under
// way, which nothing can cancel: a resolver that does not answer would hold
// a logout for the whole of its time-out, though nothing is left to save.
[[noreturn]] void endProcessNow(int status);

}  // namespace zembo
