#pragma once

#include "platform/scheduler.h"

#include <functional>
#include <memory>

namespace zembo {

// The decisions of the marquee: when a text scrolls, how far one cycle goes,
// how long it takes and when the scrolling starts. The widget feeds it the
// two measured widths and the text changes; it says what to show.
class MarqueeModel {
public:
    static constexpr double kStartDelay = 0.45;   // seconds after a restart
    static constexpr double kSpeed = 24.0;        // points per second
    static constexpr double kMinimumCycle = 5.5;  // seconds
    // The fade while scrolling: clear at 0, opaque from 8 % to 84 %, clear at 100 %.
    static constexpr double kFadeInEnd = 0.08;
    static constexpr double kFadeOutStart = 0.84;

    enum class State { still, waiting, scrolling };

    explicit MarqueeModel(double repeatGap, Scheduler& scheduler);

    double textWidth() const { return textWidth_; }
    double containerWidth() const { return containerWidth_; }
    double repeatGap() const { return repeatGap_; }
    bool isAnimating() const { return isAnimating_; }

    // The text is wider than a strip that has a width (both strict).
    bool shouldScroll() const;
    State state() const;
    // One cycle's distance (text width plus gap) and duration.
    double cycleDistance() const { return textWidth_ + repeatGap_; }
    double cycleDuration() const;
    // The row's offset while animating, at the start of a cycle: 0 or -distance.
    double targetOffset() const { return isAnimating_ ? -cycleDistance() : 0.0; }

    // The row's current offset in points, and in whole device pixels (the
    // row is drawn at whole pixels, so a frame between two of them would
    // show nothing new).
    double offset() const { return offset_; }
    int deviceOffset() const { return deviceOffset_; }
    static int toDevicePixels(double points, double devicePixelRatio);
    // Moves the row; true when it lands on another device pixel, the only
    // move worth a repaint.
    bool moveTo(double offset, double devicePixelRatio);
    // The row's offset `elapsed` seconds into scrolling (the cycles loop),
    // and the seconds from then until it lands on another device pixel:
    // the row is moved only then, once per pixel, not at the display's rate.
    double offsetAt(double elapsed) const;
    double secondsToNextPixel(double elapsed, double devicePixelRatio) const;

    // A new measured text width, the strip's width (on appearance or when it
    // changes), or a changed text: each restarts the animation.
    void setTextWidth(double width);
    void setContainerWidth(double width);
    void textChanged();

    // Stops scrolling and, when the text is too wide, schedules the start in
    // 0.45 s; a start that finds the text fitting by then does nothing.
    // Scheduled starts are never cancelled.
    void restartAnimation();

    // Called whenever isAnimating changes.
    void setOnAnimatingChanged(std::function<void(bool)> handler) { onAnimatingChanged_ = std::move(handler); }

private:
    void setAnimating(bool animating);

    double textWidth_ = 0.0;
    double containerWidth_ = 0.0;
    double repeatGap_;
    bool isAnimating_ = false;
    double offset_ = 0.0;
    int deviceOffset_ = 0;
    Scheduler& scheduler_;
    std::function<void(bool)> onAnimatingChanged_;
    std::shared_ptr<MarqueeModel*> self_ = std::make_shared<MarqueeModel*>(this);
};

}  // namespace zembo
