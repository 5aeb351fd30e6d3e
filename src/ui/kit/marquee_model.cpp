/*
 * Decides whether a text wider than its container scrolls, and works out the looping offset and
 * when its next device pixel shows. Each width or text change stops the animation and asks the
 * scheduler to start it again after kStartDelay. moveTo keeps the exact offset but reports a
 * change only when the rounded device-pixel offset moves, so callers repaint only then.
 */
#include "ui/kit/marquee_model.h"

#include <algorithm>
#include <cmath>

namespace zembo {

MarqueeModel::MarqueeModel(double repeatGap, Scheduler& scheduler) : repeatGap_(repeatGap), scheduler_(scheduler) {}

// A container of zero or negative width never scrolls.
bool MarqueeModel::shouldScroll() const { return textWidth_ > containerWidth_ && containerWidth_ > 0.0; }

MarqueeModel::State MarqueeModel::state() const {
    if (!shouldScroll()) return State::still;
    return isAnimating_ ? State::scrolling : State::waiting;
}

double MarqueeModel::cycleDuration() const { return std::max(cycleDistance() / kSpeed, kMinimumCycle); }

int MarqueeModel::toDevicePixels(double points, double devicePixelRatio) {
    return static_cast<int>(std::lround(points * devicePixelRatio));
}

// At ratio 2, offsets of -10.3 and -10.4 both round to -21 pixels, so the second returns false.
bool MarqueeModel::moveTo(double offset, double devicePixelRatio) {
    offset_ = offset;
    const int pixels = toDevicePixels(offset, devicePixelRatio);
    if (pixels == deviceOffset_) return false;
    deviceOffset_ = pixels;
    return true;
}

double MarqueeModel::offsetAt(double elapsed) const {
    const double duration = cycleDuration();
    // Elapsed time wraps into the current cycle; negative times count as its start.
    const double within = std::fmod(std::max(elapsed, 0.0), duration);
    return -cycleDistance() * within / duration;
}

double MarqueeModel::secondsToNextPixel(double elapsed, double devicePixelRatio) const {
    const double duration = cycleDuration();
    const double within = std::fmod(std::max(elapsed, 0.0), duration);
    const double pixelsPerSecond = cycleDistance() / duration * devicePixelRatio;
    // Offsets round to the nearest pixel: the next one shows from the next
    // half pixel on.
    const double nextEdge = (std::floor(within * pixelsPerSecond + 0.5) + 0.5) / pixelsPerSecond;
    // Capped at the cycle's end, where the offset wraps to zero. At 30 pixels per second and 0.1 s
    // in: floor(3 + 0.5) + 0.5 = 3.5 pixels, at 0.1167 s, so about 0.0167 s remain.
    return std::min(nextEdge, duration) - within;
}

void MarqueeModel::setTextWidth(double width) {
    textWidth_ = width;
    restartAnimation();
}

void MarqueeModel::setContainerWidth(double width) {
    containerWidth_ = width;
    restartAnimation();
}

void MarqueeModel::textChanged() { restartAnimation(); }

void MarqueeModel::restartAnimation() {
    setAnimating(false);
    if (!shouldScroll()) return;
    // The callback holds only a weak reference to self_, so it does nothing once that is released,
    // and it checks shouldScroll again since the widths may have changed meanwhile.
    std::weak_ptr<MarqueeModel*> weak = self_;
    scheduler_.after(kStartDelay, [weak] {
        const auto alive = weak.lock();
        if (!alive) return;
        MarqueeModel* model = *alive;
        if (model->shouldScroll()) model->setAnimating(true);
    });
}

void MarqueeModel::setAnimating(bool animating) {
    // The listener is told only on a real change.
    if (isAnimating_ == animating) return;
    isAnimating_ = animating;
    if (onAnimatingChanged_) onAnimatingChanged_(animating);
}

}  // namespace zembo
