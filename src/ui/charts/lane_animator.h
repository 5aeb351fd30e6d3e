#pragma once

#include "ui/kit/motion.h"

#include <QObject>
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

private:
    QObject* owner_;
    std::function<void()> repaint_;
    std::vector<double> values_;
    std::vector<unsigned> generation_;
    unsigned nextGeneration_ = 0;
};

}  // namespace zembo
