#pragma once

#include "platform/scheduler.h"
#include "fake_clock.h"

#include <deque>
#include <vector>

namespace zembo::testing {

// Runs posted and delayed tasks only when a test says so; advancing moves
// the fake clock with it, so no test ever sleeps.
class ManualScheduler final : public Scheduler {
public:
    explicit ManualScheduler(FakeClock* clock = nullptr) : clock_(clock) {}

    void post(std::function<void()> task) override;
    ScheduledTaskHandle after(double seconds, std::function<void()> task) override;

    // Runs posted tasks (and the ones they post) until none is left.
    void runPosted();
    // Moves time forward, running every posted task and every delayed task
    // that falls due, in the order of their due times.
    void advance(double seconds);
    double elapsed() const { return elapsed_; }
    // Delayed tasks still waiting (not cancelled).
    std::size_t pendingDelayed() const;
    std::vector<double> pendingDueTimes() const;
    // A delayed task waits to run at that time.
    bool hasTaskDueAt(double due) const;

private:
    struct Delayed;
    FakeClock* clock_;
    double elapsed_ = 0.0;
    std::uint64_t sequence_ = 0;
    std::deque<std::function<void()>> posted_;
    std::vector<std::shared_ptr<Delayed>> delayed_;
};

}  // namespace zembo::testing
