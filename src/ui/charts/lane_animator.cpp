/*
 * Animates per-lane values by tagging each lane with the generation of the move that last claimed
 * it. A running animation writes only the lanes that still carry its generation, so a newer
 * animate, jump or snap takes them over. BarLanes turns dimmed flags into opacities and sends each
 * lane's height change to the dimming timing, the height timing or an immediate jump. HoverMarker
 * uses one counter the same way, so only the latest glide writes the point.
 */
#include "ui/charts/lane_animator.h"

#include <cmath>

namespace zembo {

void LaneAnimator::snap(const std::vector<double>& targets) {
    values_ = targets;
    // Snapping gives every lane one fresh generation, so no animation still running writes them
    // again.
    generation_.assign(targets.size(), ++nextGeneration_);
    repaint_();
}

std::optional<unsigned> LaneAnimator::claim(const std::vector<double>& targets, const std::vector<std::size_t>& lanes) {
    // A different lane count means the old values cannot pair with the new targets, so they snap
    // and the caller skips the move.
    if (values_.size() != targets.size()) {
        snap(targets);
        return std::nullopt;
    }
    if (lanes.empty()) {
        return std::nullopt;
    }
    const unsigned generation = ++nextGeneration_;
    for (std::size_t lane : lanes) generation_[lane] = generation;
    return generation;
}

void LaneAnimator::animate(const std::vector<double>& targets, const std::vector<std::size_t>& lanes,
                           const Timing& timing) {
    const std::optional<unsigned> claimed = claim(targets, lanes);
    if (!claimed) return;
    const unsigned generation = *claimed;
    std::vector<double> from;
    for (std::size_t lane : lanes) from.push_back(values_[lane]);
    // The frame lambda copies the lanes, starting values and targets, so each frame interpolates
    // from where this move began; for example, from 40 to 80 at progress 0.5 gives 60.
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

void LaneAnimator::jump(const std::vector<double>& targets, const std::vector<std::size_t>& lanes) {
    if (!claim(targets, lanes)) return;
    for (std::size_t lane : lanes) values_[lane] = targets[lane];
    repaint_();
}

BarLanes::BarLanes(QObject* owner, std::function<void()> heightsMoved, std::function<void()> opacitiesMoved,
                   Timings timings)
    : timings_(std::move(timings)),
      heights_(owner, std::move(heightsMoved)),
      opacities_(owner, std::move(opacitiesMoved)) {}

void BarLanes::sync(const std::vector<double>& heights, const std::vector<bool>& dimmed, bool animate,
                    double smallestShownMove) {
    std::vector<double> opacities;
    for (const bool dim : dimmed) {
        opacities.push_back(dim ? 0.3 : 1.0);
    }
    // A changed bar count leaves no old lane to pair with a new one, so heights, opacities and
    // dimming all snap.
    if (!animate || dimmed.size() != dimmed_.size()) {
        heights_.snap(heights);
        opacities_.snap(opacities);
        dimmed_ = dimmed;
        return;
    }
    std::vector<std::size_t> dimChanged;
    std::vector<std::size_t> heightChanged;
    std::vector<std::size_t> heightNudged;
    for (std::size_t i = 0; i < dimmed.size(); ++i) {
        const bool dimChange = dimmed[i] != dimmed_[i];
        if (dimChange) {
            dimChanged.push_back(i);
        }
        // Where dimming moves height, a lane whose dimming changed leaves its height to the
        // dimming animation below. Example at device pixel ratio 2: a move of 0.3 is under 0.5 and
        // jumps.
        if (heights[i] != heights_.value(i) && !(dimChange && timings_.dimmingMovesHeight)) {
            (std::abs(heights[i] - heights_.value(i)) < smallestShownMove ? heightNudged : heightChanged).push_back(i);
        }
    }
    dimmed_ = dimmed;
    opacities_.animate(opacities, dimChanged, timings_.dimming);
    if (timings_.dimmingMovesHeight) {
        heights_.animate(heights, dimChanged, timings_.dimming);
    }
    heights_.animate(heights, heightChanged, timings_.height);
    heights_.jump(heights, heightNudged);
}

void HoverMarker::moveTo(const std::optional<QPointF>& target) {
    const unsigned generation = ++generation_;
    if (point_ && target && *point_ != *target) {
        const QPointF from = *point_;
        const QPointF to = *target;
        motion::animate(owner_, Timing::easeOut(0.12), [this, from, to, generation](double progress) {
            if (generation == generation_) {
                point_ = from + (to - from) * progress;
                repaint_();
            }
        });
        return;
    }
    point_ = target;
    repaint_();
}

}  // namespace zembo
