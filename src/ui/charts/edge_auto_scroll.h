#pragma once

#include <functional>
#include <memory>

namespace zembo {

class Scheduler;

// The usage charts' sideways scroll position and the automatic scroll while
// the pointer rests near an edge: within 0.35 of the viewport width from an
// edge the content moves 3 px towards that edge every 30 ms until it
// reaches its start or end. At most one scroll task runs; every start
// cancels the previous one.
class EdgeAutoScroll {
public:
    static constexpr double kEdgeZone = 0.35;
    static constexpr double kStep = 3.0;
    static constexpr double kInterval = 0.03;

    explicit EdgeAutoScroll(Scheduler& scheduler);
    ~EdgeAutoScroll();
    EdgeAutoScroll(const EdgeAutoScroll&) = delete;
    EdgeAutoScroll& operator=(const EdgeAutoScroll&) = delete;

    // How far the content is moved to the left (0 at its start).
    double offset() const { return offset_; }
    // -1 towards the first lane, +1 towards the last, 0 when idle.
    int direction() const { return direction_; }
    bool isTaskRunning() const;

    // A pointer movement at hoverX (viewport coordinates). canScroll says
    // whether the chart may scroll at all (the custom period).
    void follow(double hoverX, double viewportWidth, double maximumOffset, bool canScroll);
    // Cancels a running task and returns to idle; the offset stays.
    void stop();
    // New data: back to the start, idle.
    void reset();
    // Puts the content at the offset at once (kept within the largest
    // offset it was last given), without a task.
    void moveTo(double offset);
    // The content got narrower: never stay scrolled beyond its end.
    void maximumOffsetChanged(double maximumOffset);

    // Called after the task moved the content.
    std::function<void()> onOffsetChanged;

private:
    struct Task;
    void step(const std::shared_ptr<Task>& task);

    Scheduler& scheduler_;
    double offset_ = 0.0;
    double maximumOffset_ = 0.0;
    int direction_ = 0;
    std::shared_ptr<Task> task_;
};

}  // namespace zembo
