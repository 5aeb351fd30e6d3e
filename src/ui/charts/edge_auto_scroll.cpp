#include "ui/charts/edge_auto_scroll.h"

#include "platform/scheduler.h"

#include <algorithm>
#include <cmath>

namespace zembo {

struct EdgeAutoScroll::Task {
    int direction = 0;
    double maximumOffset = 0.0;
    bool cancelled = false;
    bool finished = false;
    ScheduledTaskHandle sleep;
};

EdgeAutoScroll::EdgeAutoScroll(Scheduler& scheduler) : scheduler_(scheduler) {}

EdgeAutoScroll::~EdgeAutoScroll() { stop(); }

bool EdgeAutoScroll::isTaskRunning() const { return task_ && !task_->cancelled && !task_->finished; }

void EdgeAutoScroll::follow(double hoverX, double viewportWidth, double maximumOffset, bool canScroll) {
    if (!canScroll || !(maximumOffset > 1.0)) {
        stop();
        return;
    }
    const double zone = kEdgeZone * viewportWidth;
    int direction = 0;
    if (hoverX < zone) {
        direction = -1;
    } else if (hoverX > viewportWidth - zone) {
        direction = 1;
    }
    if (direction == direction_) {
        return;
    }
    stop();
    direction_ = direction;
    if (direction == 0) {
        return;
    }
    auto task = std::make_shared<Task>();
    task->direction = direction;
    task->maximumOffset = maximumOffset;
    task_ = task;
    // The task begins on the next turn of the main loop, like any task
    // started from an event handler.
    scheduler_.post([this, task] {
        if (!task->cancelled) {
            step(task);
        }
    });
}

// Runs only while the task is not cancelled (the callers check), so `this`
// is alive: stop() and the destructor cancel the task.
void EdgeAutoScroll::step(const std::shared_ptr<Task>& task) {
    double next = offset_ + task->direction * kStep;
    if (!(next > 0.0)) {
        next = 0.0;
    }
    next = std::min(task->maximumOffset, next);
    if (std::abs(next - offset_) > 0.01) {
        offset_ = next;
        task->sleep = scheduler_.after(kInterval, [this, task] {
            if (!task->cancelled) {
                step(task);
            }
        });
        if (onOffsetChanged) {
            onOffsetChanged();
        }
        return;
    }
    // Already at the start or end; the handle stays until the next stop().
    direction_ = 0;
    task->finished = true;
}

void EdgeAutoScroll::stop() {
    if (task_) {
        task_->cancelled = true;
        if (task_->sleep) {
            task_->sleep->cancel();
        }
    }
    task_.reset();
    direction_ = 0;
}

void EdgeAutoScroll::reset() {
    stop();
    offset_ = 0.0;
}

void EdgeAutoScroll::moveTo(double offset) { offset_ = std::clamp(offset, 0.0, maximumOffset_); }

void EdgeAutoScroll::maximumOffsetChanged(double maximumOffset) {
    maximumOffset_ = std::max(maximumOffset, 0.0);
    offset_ = std::min(maximumOffset_, offset_);
}

}  // namespace zembo
