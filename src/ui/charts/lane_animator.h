#pragma once

#include "ui/kit/motion.h"

#include <QObject>
#include <QPointF>
#include <optional>
#include <functional>
#include <vector>

namespace zembo {

// Per-lane values on screen (a bar's height, its opacity) that move to new
// targets over a timing. A lane started by a newer animation is left alone
// by older ones, so overlapping changes never fight.
class LaneAnimator {
public:
    explicit LaneAnimator(QObject* owner, std::function<void()> repaint)
        : owner_(owner), repaint_(std::move(repaint)) {}

    const std::vector<double>& values() const { return values_; }
    double value(std::size_t lane) const { return lane < values_.size() ? values_[lane] : 0.0; }

    // Shows the targets at once (new data, first showing).
    void snap(const std::vector<double>& targets);
    // Moves the given lanes to their targets; the others keep their value.
    void animate(const std::vector<double>& targets, const std::vector<std::size_t>& lanes, const Timing& timing);
    // Puts the given lanes on their targets at once; the others keep their value.
    void jump(const std::vector<double>& targets, const std::vector<std::size_t>& lanes);

private:
    // Makes the lanes a new move's own, so older moves leave them alone; its
    // generation, or none where the targets were snapped to (another count)
    // or no lane moves.
    std::optional<unsigned> claim(const std::vector<double>& targets, const std::vector<std::size_t>& lanes);

    QObject* owner_;
    std::function<void()> repaint_;
    std::vector<double> values_;
    std::vector<unsigned> generation_;
    unsigned nextGeneration_ = 0;
};

// A bar chart's bars on screen: each lane's height and whether it is
// dimmed (drawn at 0.3 opacity), moving to new targets with the chart's
// timings. A lane whose dimming changed moves its opacity (and, where the
// chart says so, its height) on the dimming timing; other height changes
// use the height timing.
class BarLanes {
public:
    struct Timings {
        Timing dimming;
        Timing height;
        bool dimmingMovesHeight;
    };

    // The heights and the opacities each call theirs after every step:
    // a height moves only its bar, an opacity its bar and its label.
    BarLanes(QObject* owner, std::function<void()> heightsMoved, std::function<void()> opacitiesMoved, Timings timings);

    // New targets; without animate (new data) they show at once. A height
    // that moves by less than `smallestShownMove` (a device pixel) jumps:
    // its frames would look alike and each would cost a paint.
    void sync(const std::vector<double>& heights, const std::vector<bool>& dimmed, bool animate,
              double smallestShownMove);
    double height(std::size_t lane) const { return heights_.value(lane); }
    double opacity(std::size_t lane) const { return opacities_.value(lane); }
    bool isDimmed(std::size_t lane) const { return lane < dimmed_.size() && dimmed_[lane]; }

private:
    Timings timings_;
    LaneAnimator heights_;
    LaneAnimator opacities_;
    std::vector<bool> dimmed_;
};

// A line chart's hover marker: it glides from one point to the next over
// 0.12 s; appearing and vanishing are immediate.
class HoverMarker {
public:
    HoverMarker(QObject* owner, std::function<void()> repaint) : owner_(owner), repaint_(std::move(repaint)) {}

    void moveTo(const std::optional<QPointF>& target);
    const std::optional<QPointF>& point() const { return point_; }

private:
    QObject* owner_;
    std::function<void()> repaint_;
    std::optional<QPointF> point_;
    unsigned generation_ = 0;
};

}  // namespace zembo
