#pragma once

#include <QPointer>
#include <functional>
#include <memory>

class QObject;

namespace zembo {

// A handle to a delayed task; cancel() is safe to call at any time, also after
// the task ran or when the scheduler is gone.
class ScheduledTask {
public:
    virtual ~ScheduledTask() = default;
    virtual void cancel() = 0;
    virtual bool isCancelled() const = 0;
};
using ScheduledTaskHandle = std::shared_ptr<ScheduledTask>;

// Where work that must run on the main thread goes: "soon" (a queued call on
// the event loop) or "after N seconds" (cancellable).
class Scheduler {
public:
    virtual ~Scheduler() = default;
    // Runs the task on the main thread after the current work returns.
    // May be called from any thread.
    virtual void post(std::function<void()> task) = 0;
    // Runs the task on the main thread after the given number of seconds.
    virtual ScheduledTaskHandle after(double seconds, std::function<void()> task) = 0;
};

// The real scheduler on the Qt event loop of the main thread, or of the
// thread of a context object for work that lives on a thread of its own
// (there "main thread" above reads "the context's thread"; tasks are
// dropped once the context is gone).
class QtScheduler final : public Scheduler {
public:
    QtScheduler() = default;
    explicit QtScheduler(QObject* context);

    void post(std::function<void()> task) override;
    ScheduledTaskHandle after(double seconds, std::function<void()> task) override;
    static QtScheduler& shared();

private:
    // Where tasks run: the context, or the application.
    QObject* home() const;

    QPointer<QObject> context_;
    bool hasContext_ = false;
};

}  // namespace zembo
