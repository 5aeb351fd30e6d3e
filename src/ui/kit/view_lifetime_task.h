#pragma once

#include <functional>
#include <memory>

namespace zembo {

class Scheduler;

// Work that a view starts when it comes on screen: it runs on a later turn
// of the main loop, and only if the view has not gone away in between
// (cancel(), or the task's owner being destroyed, drops it).
class ViewLifetimeTask {
public:
    ViewLifetimeTask() = default;
    ~ViewLifetimeTask() { cancel(); }
    ViewLifetimeTask(const ViewLifetimeTask&) = delete;
    ViewLifetimeTask& operator=(const ViewLifetimeTask&) = delete;

    // Replaces (cancels) a task that has not run yet.
    void start(Scheduler& scheduler, std::function<void()> work);
    void cancel();

private:
    // false while pending; true once run or cancelled.
    std::shared_ptr<bool> token_;
};

}  // namespace zembo
