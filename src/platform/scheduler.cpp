#include "platform/scheduler.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <cmath>

namespace zembo {
namespace {

class TimerTask final : public ScheduledTask {
public:
    void cancel() override {
        cancelled_.store(true);
        QPointer<QTimer> timer = timer_;
        if (timer) {
            QMetaObject::invokeMethod(timer, [timer] {
                if (timer) {
                    timer->stop();
                    timer->deleteLater();
                }
            }, Qt::QueuedConnection);
        }
    }
    bool isCancelled() const override { return cancelled_.load(); }

    std::atomic<bool> cancelled_{false};
    QPointer<QTimer> timer_;
};

}  // namespace

void QtScheduler::post(std::function<void()> task) {
    auto* app = QCoreApplication::instance();
    if (!app) {
        return;
    }
    QMetaObject::invokeMethod(app, [task = std::move(task)] { task(); }, Qt::QueuedConnection);
}

ScheduledTaskHandle QtScheduler::after(double seconds, std::function<void()> task) {
    auto handle = std::make_shared<TimerTask>();
    auto* app = QCoreApplication::instance();
    if (!app) {
        return handle;
    }
    const int ms = static_cast<int>(std::lround(std::max(0.0, seconds) * 1000.0));
    // The pending task keeps its handle alive, so a caller may drop the handle
    // when it never needs to cancel.
    QMetaObject::invokeMethod(app, [ms, strong = handle, task = std::move(task)] {
        if (strong->isCancelled()) {
            return;
        }
        auto* timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        strong->timer_ = timer;
        QObject::connect(timer, &QTimer::timeout, timer, [timer, strong, task] {
            timer->deleteLater();
            if (!strong->isCancelled()) {
                task();
            }
        });
        timer->start(ms);
    }, Qt::QueuedConnection);
    return handle;
}

QtScheduler& QtScheduler::shared() {
    static QtScheduler scheduler;
    return scheduler;
}

}  // namespace zembo
