#pragma once

#include "ui/kit/motion.h"

#include <QPointer>
#include <QVariantAnimation>
#include <functional>
#include <optional>

namespace zembo {

// A number a view draws that moves to each new target along a timing,
// starting from wherever it stands (a new target mid-way retargets without
// a jump). Without a timing, or with motion off, it jumps.
class AnimatedValue {
public:
    // `changed` runs after every step (the view repaints there).
    AnimatedValue(QObject* owner, double initial, std::function<void()> changed)
        : owner_(owner), value_(initial), target_(initial), changed_(std::move(changed)) {}

    double value() const { return value_; }
    double target() const { return target_; }

    void moveTo(double target, std::optional<Timing> timing = std::nullopt) {
        if (running_) {
            running_->stop();
            running_ = nullptr;
        }
        target_ = target;
        if (!timing) {
            set(target);
            return;
        }
        const double from = value_;
        running_ = motion::animate(owner_, *timing,
                                   [this, from, target](double p) { set(motion::interpolate(from, target, p)); });
    }

private:
    void set(double value) {
        value_ = value;
        if (changed_) {
            changed_();
        }
    }

    QObject* owner_;
    double value_;
    double target_;
    std::function<void()> changed_;
    QPointer<QVariantAnimation> running_;
};

}  // namespace zembo
