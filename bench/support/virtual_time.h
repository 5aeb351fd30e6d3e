#pragma once

// Time for a benchmark that runs the whole program: a clock that stands
// still until the scheduler moves it to the next task that falls due, so an
// hour of the program's life (ticks, saves, detections, settings writes)
// runs in as much real time as its work takes.
#include "platform/clock.h"
#include "platform/scheduler.h"

#include <QCoreApplication>
#include <deque>
#include <memory>
#include <mutex>
#include <queue>
#include <vector>

namespace zembo::bench {

class VirtualClock final : public Clock {
public:
    explicit VirtualClock(Date start) : start_(start) {}
    Date now() const override { return start_ + elapsed_; }
    double uptime() const override { return 1000.0 + elapsed_; }
    void advanceTo(double elapsed) {
        if (elapsed > elapsed_) elapsed_ = elapsed;
    }
    double elapsed() const { return elapsed_; }

private:
    Date start_;
    double elapsed_ = 0.0;
};

class VirtualScheduler final : public Scheduler {
public:
    explicit VirtualScheduler(VirtualClock& clock) : clock_(clock) {}

    void post(std::function<void()> task) override {
        std::lock_guard lock(mutex_);
        posted_.push_back(std::move(task));
    }

    ScheduledTaskHandle after(double seconds, std::function<void()> task) override {
        auto entry = std::make_shared<Entry>();
        entry->due = clock_.elapsed() + std::max(0.0, seconds);
        entry->task = std::move(task);
        std::lock_guard lock(mutex_);
        entry->sequence = sequence_++;
        queue_.push(entry);
        return entry;
    }

    // Runs what was posted and the Qt events, then moves the clock to the
    // next delayed task and runs it. False when nothing is left to run.
    bool step() {
        settle();
        std::shared_ptr<Entry> next;
        {
            std::lock_guard lock(mutex_);
            while (!queue_.empty() && queue_.top()->cancelled) queue_.pop();
            if (queue_.empty()) return false;
            next = queue_.top();
            queue_.pop();
        }
        clock_.advanceTo(next->due);
        next->cancelled = true;
        next->task();
        settle();
        return true;
    }

    // Posted tasks and pending Qt events, until none is left.
    void settle() {
        for (;;) {
            QCoreApplication::processEvents();
            std::deque<std::function<void()>> posted;
            {
                std::lock_guard lock(mutex_);
                posted.swap(posted_);
            }
            if (posted.empty()) return;
            for (auto& task : posted) task();
        }
    }

private:
    struct Entry final : ScheduledTask {
        double due = 0;
        std::uint64_t sequence = 0;
        std::function<void()> task;
        bool cancelled = false;
        void cancel() override { cancelled = true; }
        bool isCancelled() const override { return cancelled; }
    };
    struct Later {
        bool operator()(const std::shared_ptr<Entry>& a, const std::shared_ptr<Entry>& b) const {
            return a->due != b->due ? a->due > b->due : a->sequence > b->sequence;
        }
    };

    VirtualClock& clock_;
    std::mutex mutex_;
    std::uint64_t sequence_ = 0;
    std::deque<std::function<void()>> posted_;
    std::priority_queue<std::shared_ptr<Entry>, std::vector<std::shared_ptr<Entry>>, Later> queue_;
};

}  // namespace zembo::bench
