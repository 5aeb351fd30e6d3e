#include "platform/scheduler.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QTimerEvent>
#include <atomic>
#include <cmath>
#include <unordered_map>

namespace zembo {
namespace {

class TimerDispatcher;

class TimerTask final : public ScheduledTask, public std::enable_shared_from_this<TimerTask> {
public:
    void cancel() override;
    bool isCancelled() const override { return cancelled_.load(); }

    std::atomic<bool> cancelled_{false};
    // The object whose thread runs the task; set before the handle is
    // handed out.
    QPointer<QObject> home_;
    // Touched on the home's thread only.
    QPointer<TimerDispatcher> dispatcher_;
    int timerId_ = 0;
};

// Every delayed task runs through one object's own timers: a delay costs a
// timer id and a map entry, not a QTimer made and destroyed each time.
class TimerDispatcher final : public QObject {
public:
    using QObject::QObject;

    // One per thread: on the application's thread a child of the
    // application, whichever home needs it first; elsewhere a child of the
    // first home that needs it, made again when that is gone.
    static TimerDispatcher* forThreadOf(QObject* home) {
        static thread_local QPointer<TimerDispatcher> dispatcher;
        if (!dispatcher) {
            QObject* app = QCoreApplication::instance();
            dispatcher = new TimerDispatcher(app && app->thread() == home->thread() ? app : home);
        }
        return dispatcher;
    }

    void start(int ms, std::shared_ptr<TimerTask> handle, std::function<void()> task) {
        const int id = startTimer(ms, Qt::PreciseTimer);
        if (id == 0) {
            return;
        }
        handle->dispatcher_ = this;
        handle->timerId_ = id;
        pending_.emplace(id, Pending{std::move(handle), std::move(task)});
    }

    void drop(int id) {
        const auto it = pending_.find(id);
        if (it == pending_.end()) {
            return;
        }
        killTimer(id);
        it->second.handle->timerId_ = 0;
        pending_.erase(it);
    }

protected:
    void timerEvent(QTimerEvent* event) override {
        const int id = event->timerId();
        killTimer(id);
        const auto it = pending_.find(id);
        if (it == pending_.end()) {
            return;
        }
        // Out of the map before it runs: the task may schedule or cancel others.
        Pending due = std::move(it->second);
        pending_.erase(it);
        due.handle->timerId_ = 0;
        if (!due.handle->isCancelled()) {
            due.task();
        }
    }

private:
    struct Pending {
        std::shared_ptr<TimerTask> handle;
        std::function<void()> task;
    };
    std::unordered_map<int, Pending> pending_;
};

bool onThreadOf(const QObject* home) { return QThread::currentThread() == home->thread(); }

void dropTimer(TimerTask& task) {
    if (task.dispatcher_ && task.timerId_ != 0) {
        task.dispatcher_->drop(task.timerId_);
    }
}

void TimerTask::cancel() {
    cancelled_.store(true);
    QObject* home = home_.data();
    if (!home) {
        return;
    }
    if (onThreadOf(home)) {
        dropTimer(*this);
        return;
    }
    QMetaObject::invokeMethod(
        home, [self = shared_from_this()] { dropTimer(*self); }, Qt::QueuedConnection);
}

}  // namespace

QtScheduler::QtScheduler(QObject* context) : context_(context), hasContext_(true) {}

QObject* QtScheduler::home() const { return hasContext_ ? context_.data() : QCoreApplication::instance(); }

void QtScheduler::post(std::function<void()> task) {
    QObject* home = this->home();
    if (!home) {
        return;
    }
    QMetaObject::invokeMethod(
        home, [task = std::move(task)] { task(); }, Qt::QueuedConnection);
}

ScheduledTaskHandle QtScheduler::after(double seconds, std::function<void()> task) {
    auto handle = std::make_shared<TimerTask>();
    QObject* home = this->home();
    if (!home) {
        return handle;
    }
    handle->home_ = home;
    const int ms = static_cast<int>(std::lround(std::max(0.0, seconds) * 1000.0));
    // The pending task keeps its handle alive, so a caller may drop the handle
    // when it never needs to cancel.
    if (onThreadOf(home)) {
        TimerDispatcher::forThreadOf(home)->start(ms, handle, std::move(task));
        return handle;
    }
    QMetaObject::invokeMethod(
        home,
        [home, ms, strong = handle, task = std::move(task)]() mutable {
            if (!strong->isCancelled()) {
                TimerDispatcher::forThreadOf(home)->start(ms, std::move(strong), std::move(task));
            }
        },
        Qt::QueuedConnection);
    return handle;
}

QtScheduler& QtScheduler::shared() {
    static QtScheduler scheduler;
    return scheduler;
}

}  // namespace zembo
