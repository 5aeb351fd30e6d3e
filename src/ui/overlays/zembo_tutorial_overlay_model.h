#pragma once

#include "ui/overlays/zembo_tutorial_step_content.h"

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>
#include <vector>

namespace zembo {

// The tutorial's fixed colours: the overlay looks the same in light and dark.
namespace tutorialColors {
QColor accent();          // sRGB 0.255, 0.718, 0.871: a light cyan blue
QColor dim();             // black at 58 %
QColor cardBackground();  // sRGB 0.035, 0.035, 0.052 at 96 %
QColor cardBorder();      // white at 10 %
QColor cardShadow();      // black at 28 %
}  // namespace tutorialColors

// The card's texts and controls for a step.
struct TutorialCardContent {
    QString counter;  // "STEP 3 OF 8": the counter is shown upper-cased
    QString title;
    QString message;
    QString symbol;
    bool showsBack = false;
    QString nextTitle;   // "Next", or "Done" on the last step
    QString nextSymbol;  // "arrow.right", or "checkmark"
    bool operator==(const TutorialCardContent&) const = default;
};
TutorialCardContent tutorialCardContent(ZemboTutorialStep step);

// The card's geometry in the overlay, in pixels.
struct TutorialOverlayMetrics {
    static constexpr double kCornerRadius = 20;  // the overlay's own clip
    static constexpr double kCardMaxWidth = 304;
    static constexpr double kInsetX = 16;
    static constexpr double kInsetY = 18;
    static constexpr double kCardPadding = 15;
    static constexpr double kCardSpacing = 12;  // between header, texts and controls
    static constexpr double kCardRadius = 15;
    static constexpr double kHeaderSpacing = 8;
    static constexpr double kTextSpacing = 7;
    static constexpr double kMessageLineSpacing = 2;
    static constexpr double kControlSpacing = 7;
    static constexpr double kCapsuleSpacing = 7;
    static constexpr double kBackSize = 26;
    static constexpr double kSkipPaddingX = 9;
    static constexpr double kSkipHeight = 26;
    static constexpr double kNextPaddingX = 11;
    static constexpr double kNextHeight = 28;
    static constexpr double kNextInnerSpacing = 5;
};

// The card is as wide as the smaller of 304 and the overlay's width less 32.
double tutorialCardWidth(double overlayWidth);
// The card's rectangle, centred across, at the top or the bottom of the
// overlay's inset area by the step.
QRectF tutorialCardRect(ZemboTutorialStep step, QSizeF overlay, double cardHeight);

// The progress capsules, left to right from the row's left edge: the
// current step's is 16 × 5 in white, the others 5 × 5 in white at 22 %.
struct TutorialCapsule {
    QRectF rect;
    bool current = false;
    // How much of the current step's look it has: 1 for the current step's
    // capsule, 0 for the others, in between while a change of step moves.
    double emphasis = 0;
    // White at 22 % for 0 up to opaque white for 1.
    QColor color() const;
};
std::vector<TutorialCapsule> tutorialCapsules(ZemboTutorialStep step, QPointF rowLeftCentre);
// A change of step moves the capsules from the old step's look to the new
// one's over this ease-in-out; `progress` is the share of the way (0..1).
inline constexpr double kCapsuleChangeSeconds = 0.18;
std::vector<TutorialCapsule> tutorialCapsules(ZemboTutorialStep from, ZemboTutorialStep to, double progress,
                                              QPointF rowLeftCentre);

// The controls at the right end of the controls row, given the measured
// widths of the Skip text and of Next's text-and-symbol pair.
struct TutorialControls {
    std::optional<QRectF> back;
    QRectF skip;
    QRectF next;
};
TutorialControls tutorialControls(bool showsBack, const QRectF& row, double skipTextWidth, double nextContentWidth);

// The looping hint: each property swings between its resting value
// (progress 0) and its active value (1).
struct TutorialHintFrame {
    // tap and pulse: the ring (outline) and, for pulse, the inner disc.
    double ringDiameter = 0;
    double ringOpacity = 0;
    double ringScale = 1;
    double discDiameter = 0;
    double discOpacity = 0;
    // The hand's shift from the hint's centre (tap: vertical; the motion
    // kinds: along their travel).
    QPointF handOffset;
};
struct TutorialHintStyle {
    double duration = 0;  // seconds of one swing
    QString hand;         // the hand symbol; none for pulse
    double handSize = 0;
    QString arrow;  // the fixed direction arrow of the motion kinds
    QPointF arrowOffset;
};
TutorialHintStyle tutorialHintStyle(ZemboTutorialGestureKind kind);
TutorialHintFrame tutorialHintFrame(ZemboTutorialGestureKind kind, double progress);
// The progress at a time after the hint started: ease-in-out over the
// kind's duration, each swing reversing the one before, forever.
double tutorialHintProgress(ZemboTutorialGestureKind kind, double seconds);

}  // namespace zembo
