#pragma once

#include <QEasingCurve>

#include <functional>

class QObject;
class QVariantAnimation;

namespace zembo {

// A spring by its response (seconds for one period of the undamped motion)
// and damping fraction (1 = critically damped, below 1 overshoots).
struct Spring {
    double response = 0.55;
    double dampingFraction = 0.825;

    // The share of the way from start to target reached after the given
    // seconds: 0 at the start, tending to 1 (above 1 while it overshoots).
    double progress(double seconds) const;
    // When the motion has come within 0.1 % of the target for good.
    double settlingDuration() const;
};

// How a change moves: an easing curve over a duration, or a spring. Every
// view animates through this type, so one switch can turn all motion off.
class Timing {
public:
    static Timing linear(double seconds);
    static Timing easeIn(double seconds);
    static Timing easeOut(double seconds);
    static Timing easeInOut(double seconds);
    // A cubic Bézier timing curve from (0,0) to (1,1) through the two control points.
    static Timing timingCurve(double x1, double y1, double x2, double y2, double seconds);
    static Timing spring(double response, double dampingFraction);
    // The same timing repeated without end, always from the start (no reversal).
    Timing repeatingForever() const;

    double duration() const;
    bool repeats() const { return repeats_; }
    // Progress (see Spring::progress) at the given seconds since the start.
    double progress(double seconds) const;

private:
    Timing() = default;
    QEasingCurve curve_;
    double seconds_ = 0.0;
    bool isSpring_ = false;
    Spring spring_;
    bool repeats_ = false;
};

namespace motion {

// The one switch: while off, every animation jumps to its end at once (a
// repeating one stays at its start), for tests and screenshots.
bool enabled();
void setEnabled(bool enabled);

// Runs an animation owned by `owner` (stopped when the owner goes): calls
// step(progress) on every frame with the timing's progress, and finished()
// at the end. The caller maps progress onto its own values. With motion off,
// calls step(1) and finished() (a repeating timing: step(0) only) before
// returning, and returns nullptr.
QVariantAnimation* animate(QObject* owner, const Timing& timing, std::function<void(double progress)> step,
                           std::function<void()> finished = {});

// A view off screen (the closed panel) holds its motion: while `root` is
// held, an animation owned by it or by anything under it ends at once, as
// with motion off, except a repeating one, which waits paused (one started
// meanwhile waits at its start). Holding ends or pauses the animations
// running under `root` at that moment; releasing lets the waiting ones run
// on. Both are idempotent.
void hold(QObject* root);
void release(QObject* root);
bool isHeld(const QObject* owner);

// from + (to - from) * progress.
inline double interpolate(double from, double to, double progress) { return from + (to - from) * progress; }

}  // namespace motion
}  // namespace zembo
