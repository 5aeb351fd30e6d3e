#include "ui/charts/lane_animator.h"

namespace zembo {

void LaneAnimator::snap(const std::vector<double>& targets) {
    values_ = targets;
    generation_.assign(targets.size(), ++nextGeneration_);
    repaint_();
}

void LaneAnimator::animate(const std::vector<double>& targets, const std::vector<std::size_t>& lanes,
                           const Timing& timing) {
    if (values_.size() != targets.size()) {
        snap(targets);
        return;
    }
    if (lanes.empty()) {
        return;
    }
    const unsigned generation = ++nextGeneration_;
    std::vector<double> from;
    for (std::size_t lane : lanes) {
        from.push_back(values_[lane]);
        generation_[lane] = generation;
    }
    motion::animate(owner_, timing, [this, lanes, from, targets, generation](double progress) {
        if (values_.size() != targets.size()) {
            return;  // new data took over
        }
        for (std::size_t i = 0; i < lanes.size(); ++i) {
            if (generation_[lanes[i]] == generation) {
                values_[lanes[i]] = motion::interpolate(from[i], targets[lanes[i]], progress);
            }
        }
        repaint_();
    });
}

}  // namespace zembo
