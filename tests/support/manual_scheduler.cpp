#include "manual_scheduler.h"

#include <algorithm>

namespace zembo::testing {

struct ManualScheduler::Delayed final : ScheduledTask {
    double due = 0;
    std::uint64_t sequence = 0;
    std::function<void()> task;
    bool cancelled = false;
    // A task lets go of its work once cancelled or run, as the real
    // scheduler's do: work that holds its own handle would otherwise
    // never be freed.
    void cancel() override {
        cancelled = true;
        task = nullptr;
    }
    bool isCancelled() const override { return cancelled; }
};

void ManualScheduler::post(std::function<void()> task) { posted_.push_back(std::move(task)); }

ScheduledTaskHandle ManualScheduler::after(double seconds, std::function<void()> task) {
    auto delayed = std::make_shared<Delayed>();
    delayed->due = elapsed_ + std::max(0.0, seconds);
    delayed->sequence = sequence_++;
    delayed->task = std::move(task);
    delayed_.push_back(delayed);
    return delayed;
}

void ManualScheduler::runPosted() {
    while (!posted_.empty()) {
        auto task = std::move(posted_.front());
        posted_.pop_front();
        task();
    }
}

void ManualScheduler::advance(double seconds) {
    const double target = elapsed_ + seconds;
    runPosted();
    for (;;) {
        delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(), [](const auto& d) { return d->cancelled; }),
                       delayed_.end());
        auto next = std::min_element(delayed_.begin(), delayed_.end(), [](const auto& a, const auto& b) {
            return a->due != b->due ? a->due < b->due : a->sequence < b->sequence;
        });
        if (next == delayed_.end() || (*next)->due > target + 1e-9) {
            break;
        }
        auto task = *next;
        delayed_.erase(next);
        if (task->due > elapsed_) {
            if (clock_) {
                clock_->advance(task->due - elapsed_);
            }
            elapsed_ = task->due;
        }
        task->cancelled = true;  // ran; a later cancel() is harmless
        const std::function<void()> work = std::move(task->task);
        task->task = nullptr;
        work();
        runPosted();
    }
    if (target > elapsed_) {
        if (clock_) {
            clock_->advance(target - elapsed_);
        }
        elapsed_ = target;
    }
    runPosted();
}

std::size_t ManualScheduler::pendingDelayed() const {
    return static_cast<std::size_t>(
        std::count_if(delayed_.begin(), delayed_.end(), [](const auto& d) { return !d->cancelled; }));
}

std::vector<double> ManualScheduler::pendingDueTimes() const {
    std::vector<double> times;
    for (const auto& d : delayed_) {
        if (!d->cancelled) {
            times.push_back(d->due);
        }
    }
    std::sort(times.begin(), times.end());
    return times;
}

bool ManualScheduler::hasTaskDueAt(double due) const {
    const auto times = pendingDueTimes();
    return std::find(times.begin(), times.end(), due) != times.end();
}

}  // namespace zembo::testing
