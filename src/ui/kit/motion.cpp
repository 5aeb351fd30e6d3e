/*
 * Turns timings into progress values and runs them on Qt animations. Timing maps elapsed seconds
 * to progress, either through a QEasingCurve over a fixed duration or through a Spring's
 * closed-form motion, whose duration is its settling time. motion::animate drives a linear
 * QVariantAnimation whose value is the elapsed seconds and feeds each value through
 * Timing::progress to the caller's step. A global atomic switch and hold/release, kept as dynamic
 * properties on QObjects, decide whether an animation runs, ends at once or waits paused.
 */
#include "ui/kit/motion.h"

#include <QPointF>
#include <QPointer>
#include <QVariantAnimation>

#include <atomic>
#include <cmath>

namespace zembo {

double Spring::progress(double t) const {
    if (t <= 0.0) return 0.0;
    // A zero or negative response is clamped to avoid dividing by zero. With the defaults (0.55
    // s), omega is about 11.42 rad/s.
    const double omega = 2.0 * M_PI / std::max(response, 1e-6);
    // A negative damping fraction is treated as undamped.
    const double zeta = std::max(dampingFraction, 0.0);
    if (zeta < 1.0) {
        // With the default damping of 0.825 this is about 11.42 × 0.565 ≈ 6.46 rad/s, so the
        // motion overshoots and oscillates while it decays.
        const double damped = omega * std::sqrt(1.0 - zeta * zeta);
        const double decay = std::exp(-zeta * omega * t);
        return 1.0 - decay * (std::cos(damped * t) + (zeta * omega / damped) * std::sin(damped * t));
    }
    if (zeta == 1.0) return 1.0 - std::exp(-omega * t) * (1.0 + omega * t);
    const double root = omega * std::sqrt(zeta * zeta - 1.0);
    const double r1 = -zeta * omega + root;
    const double r2 = -zeta * omega - root;
    // x(0) = 0, x'(0) = 0, towards 1.
    const double c2 = r1 / (r2 - r1);
    // c1 + c2 = -1 makes x(0) = 0, and c1·r1 + c2·r2 = 0 makes x'(0) = 0.
    const double c1 = -1.0 - c2;
    return 1.0 + c1 * std::exp(r1 * t) + c2 * std::exp(r2 * t);
}

double Spring::settlingDuration() const {
    // Walk back from a long horizon to the last moment the motion was still
    // 0.1 % or more away from its target.
    const double step = 1.0 / 240.0;
    // The horizon scales with the response, e.g. 11 s for 0.55 s, with at least 0.2 s.
    const double horizon = 20.0 * std::max(response, 0.01);
    for (double t = horizon; t > 0.0; t -= step) {
        // The first time found from the end that is still 0.1 % off; one step later is the settled
        // time.
        if (std::abs(1.0 - progress(t)) >= 0.001) return std::min(horizon, t + step);
    }
    // Reached only when the motion is within 0.1 % from the first sample on.
    return step;
}

namespace {

QEasingCurve bezier(double x1, double y1, double x2, double y2) {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1.0, 1.0));
    return curve;
}

std::atomic<bool> motionEnabled{true};

// Dynamic properties: a held root; an animation made here; one that waits for its root's release.
constexpr char kHeldProperty[] = "zembo.motion.held";
constexpr char kMotionProperty[] = "zembo.motion";
constexpr char kWaitingProperty[] = "zembo.motion.waiting";

void wait(QVariantAnimation* animation) {
    animation->pause();
    animation->setProperty(kWaitingProperty, true);
}

// The animations made here under `root`, guarded: ending one may delete another.
QList<QPointer<QVariantAnimation>> motionAnimations(QObject* root) {
    QList<QPointer<QVariantAnimation>> found;
    for (QVariantAnimation* animation : root->findChildren<QVariantAnimation*>()) {
        if (animation->property(kMotionProperty).toBool()) found.append(animation);
    }
    return found;
}

}  // namespace

Timing Timing::linear(double seconds) {
    Timing timing;
    timing.curve_ = QEasingCurve(QEasingCurve::Linear);
    timing.seconds_ = seconds;
    return timing;
}

// The standard ease curves as cubic Béziers through (0,0) and (1,1).
Timing Timing::easeIn(double seconds) {
    Timing timing = linear(seconds);
    timing.curve_ = bezier(0.42, 0.0, 1.0, 1.0);
    return timing;
}

Timing Timing::easeOut(double seconds) {
    Timing timing = linear(seconds);
    timing.curve_ = bezier(0.0, 0.0, 0.58, 1.0);
    return timing;
}

Timing Timing::easeInOut(double seconds) {
    Timing timing = linear(seconds);
    timing.curve_ = bezier(0.42, 0.0, 0.58, 1.0);
    return timing;
}

Timing Timing::timingCurve(double x1, double y1, double x2, double y2, double seconds) {
    Timing timing = linear(seconds);
    timing.curve_ = bezier(x1, y1, x2, y2);
    return timing;
}

Timing Timing::spring(double response, double dampingFraction) {
    Timing timing;
    timing.isSpring_ = true;
    timing.spring_ = Spring{response, dampingFraction};
    // The spring's duration is its settling time, after which progress() snaps to exactly 1.
    timing.seconds_ = timing.spring_.settlingDuration();
    return timing;
}

Timing Timing::repeatingForever() const {
    Timing timing = *this;
    timing.repeats_ = true;
    return timing;
}

double Timing::duration() const { return seconds_; }

double Timing::progress(double seconds) const {
    // Past the settling time the spring reports exactly 1, so the last frame lands on the target.
    if (isSpring_) return seconds >= seconds_ ? 1.0 : spring_.progress(seconds);
    // A zero-length curve timing is already at its end.
    if (seconds_ <= 0.0) return 1.0;
    return curve_.valueForProgress(std::clamp(seconds / seconds_, 0.0, 1.0));
}

namespace motion {

bool enabled() { return motionEnabled.load(); }
void setEnabled(bool on) { motionEnabled.store(on); }

bool isHeld(const QObject* owner) {
    // Walks up the parent chain, so holding any ancestor holds everything beneath it.
    for (const QObject* object = owner; object; object = object->parent()) {
        if (object->property(kHeldProperty).toBool()) return true;
    }
    return false;
}

void hold(QObject* root) {
    if (!root || root->property(kHeldProperty).toBool()) return;
    root->setProperty(kHeldProperty, true);
    for (const QPointer<QVariantAnimation>& animation : motionAnimations(root)) {
        if (!animation || animation->state() != QAbstractAnimation::Running) continue;
        // A loop count of -1 means it repeats forever.
        if (animation->loopCount() < 0) {
            wait(animation);
        } else {
            // Its last step and its end, at once.
            animation->setCurrentTime(animation->totalDuration());
        }
    }
}

void release(QObject* root) {
    if (!root || !root->property(kHeldProperty).toBool()) return;
    // Setting an empty QVariant removes the dynamic property.
    root->setProperty(kHeldProperty, QVariant());
    for (const QPointer<QVariantAnimation>& animation : motionAnimations(root)) {
        // An animation under another still-held ancestor keeps waiting.
        if (!animation || !animation->property(kWaitingProperty).toBool() || isHeld(animation)) continue;
        animation->setProperty(kWaitingProperty, QVariant());
        animation->resume();
    }
}

QVariantAnimation* animate(QObject* owner, const Timing& timing, std::function<void(double)> step,
                           std::function<void()> finished) {
    const bool held = isHeld(owner);
    // Off, zero-length, or a finite timing under a held root: no animation is made.
    if (!enabled() || timing.duration() <= 0.0 || (held && !timing.repeats())) {
        if (timing.repeats()) {
            step(0.0);
            return nullptr;
        }
        step(1.0);
        if (finished) finished();
        return nullptr;
    }
    auto* animation = new QVariantAnimation(owner);
    const double seconds = timing.duration();
    animation->setStartValue(0.0);
    // The animation's value is elapsed seconds. Easing happens in Timing::progress, so Qt's own
    // curve stays linear.
    animation->setEndValue(seconds);
    // Qt durations are whole milliseconds: 0.3335 s becomes 334 ms.
    animation->setDuration(static_cast<int>(std::lround(seconds * 1000.0)));
    animation->setEasingCurve(QEasingCurve::Linear);
    animation->setLoopCount(timing.repeats() ? -1 : 1);
    QObject::connect(animation, &QVariantAnimation::valueChanged, animation,
                     [timing, step](const QVariant& value) { step(timing.progress(value.toDouble())); });
    // The end also sends step(1), so a curve that stops short of 1 still lands on the target.
    QObject::connect(animation, &QVariantAnimation::finished, animation, [step, finished] {
        step(1.0);
        if (finished) finished();
    });
    animation->setProperty(kMotionProperty, true);
    // Qt deletes the animation when it stops.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    // Here held implies repeating, so it starts paused at its beginning until release().
    if (held) {
        wait(animation);
        step(0.0);
    }
    return animation;
}

}  // namespace motion
}  // namespace zembo
