#pragma once

#include <QObject>

namespace zembo {

// The application's will-terminate notice. It fires, on the main thread and
// at most once per watcher, when the Qt application is about to quit, when
// the process receives a termination signal (the Linux backend,
// PosixTerminationSignals, hands them over) or, while a ProcessExitWatch
// lives, when it ends through exit(), so that state can be saved before the
// process ends. After a signal the watcher also asks the application to
// quit, since the signal's default action (ending the process) no longer
// happens.
class TerminationWatcher : public QObject {
    Q_OBJECT
public:
    // A watcher with no hooks of its own; trigger() fires it (tests).
    explicit TerminationWatcher(QObject* parent = nullptr);
    ~TerminationWatcher() override;

    // Follows QCoreApplication::aboutToQuit.
    void watchApplicationQuit();
    // A termination signal arrived (main thread): fires and quits.
    void receiveTerminationSignal(int signo);
    // The process is ending through exit() on the main thread (see
    // ProcessExitWatch): fires; nothing quits, as exit() goes on from here.
    void receiveProcessExit();

    // Fires the notice now (once).
    void trigger();
    bool hasFired() const { return fired_; }
    // The last signal received, or 0.
    int lastSignal() const { return lastSignal_; }
    // Whether the process is ending through exit(): the event loop runs no
    // more, and what other threads would do next may never happen.
    bool endsInExit() const { return endsInExit_; }

signals:
    void willTerminate();

private:
    bool fired_ = false;
    int lastSignal_ = 0;
    bool endsInExit_ = false;
};

// While one lives, a process that ends through exit() on the main thread
// fires the watcher first, before exit() destroys anything. Qt's X11 plugin
// ends the program that way, with exit(1) from inside the event loop, when
// the display connection breaks (an X server that ends before it signals
// its clients, or one that crashes): no quit and no signal comes then. Made
// on the main thread (elsewhere it watches nothing); of two, the newer
// watches, and none once it goes.
class ProcessExitWatch {
public:
    explicit ProcessExitWatch(TerminationWatcher& watcher);
    ~ProcessExitWatch();
    ProcessExitWatch(const ProcessExitWatch&) = delete;
    ProcessExitWatch& operator=(const ProcessExitWatch&) = delete;

private:
    TerminationWatcher& watcher_;
};

// Ends the process with `status` once the program's own objects are gone
// and what it keeps has been written (the will-terminate notice has run):
// the streams are flushed, and Qt's own teardown
// is skipped. That teardown waits for every host-name lookup still under
// way, which nothing can cancel: a resolver that does not answer would hold
// a logout for the whole of its time-out, though nothing is left to save.
[[noreturn]] void endProcessNow(int status);

}  // namespace zembo
