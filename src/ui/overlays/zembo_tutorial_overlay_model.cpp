/*
 * Supplies what the tutorial overlay shows, as plain functions of a step, sizes and progress
 * values: the card's texts and symbols, its width and placement, the progress capsules, the row of
 * buttons and the hint's motion. Hint animation works in two stages: tutorialHintProgress turns
 * seconds into an eased swing position, and tutorialHintFrame maps that position to ring, disc and
 * hand values for the gesture kind.
 */
#include "ui/overlays/zembo_tutorial_overlay_model.h"

#include "ui/kit/motion.h"

#include <algorithm>
#include <cmath>

namespace zembo {

namespace tutorialColors {
QColor accent() { return QColor::fromRgbF(0.255f, 0.718f, 0.871f); }
QColor dim() { return QColor::fromRgbF(0, 0, 0, 0.58f); }
QColor cardBackground() { return QColor::fromRgbF(0.035f, 0.035f, 0.052f, 0.96f); }
QColor cardBorder() { return QColor::fromRgbF(1, 1, 1, 0.10f); }
QColor cardShadow() { return QColor::fromRgbF(0, 0, 0, 0.28f); }
}  // namespace tutorialColors

TutorialCardContent tutorialCardContent(ZemboTutorialStep step) {
    TutorialCardContent content;
    // The counter is uppercased, so position 2 gives "STEP 2 OF " followed by the step count.
    content.counter = QStringLiteral("Step %1 of %2").arg(position(step)).arg(kTutorialStepCount).toUpper();
    content.title = title(step);
    content.message = message(step);
    content.symbol = symbolName(step);
    content.showsBack = position(step) > 1;
    // A step with no next step is the last, and shows "Done" with a checkmark in place of "Next"
    // with an arrow.
    const bool last = !next(step);
    content.nextTitle = last ? QStringLiteral("Done") : QStringLiteral("Next");
    content.nextSymbol = last ? QStringLiteral("checkmark") : QStringLiteral("arrow.right");
    return content;
}

double tutorialCardWidth(double overlayWidth) {
    using M = TutorialOverlayMetrics;
    // The card is capped at kCardMaxWidth and otherwise fills the width between the side insets.
    // The outer max keeps a very narrow overlay from giving a negative width.
    return std::max(0.0, std::min(M::kCardMaxWidth, overlayWidth - 2 * M::kInsetX));
}

QRectF tutorialCardRect(ZemboTutorialStep step, QSizeF overlay, double cardHeight) {
    using M = TutorialOverlayMetrics;
    const double width = tutorialCardWidth(overlay.width());
    const double x = (overlay.width() - width) / 2;
    // The card is inset from the top or from the bottom by the same kInsetY, depending on the
    // step.
    const double y = showsCardAtTop(step) ? M::kInsetY : overlay.height() - M::kInsetY - cardHeight;
    return {x, y, width, cardHeight};
}

QColor TutorialCapsule::color() const {
    QColor white(Qt::white);
    // The alpha runs linearly from 0.22 at emphasis 0 to 1 at emphasis 1; an emphasis of 0.5 gives
    // 0.61.
    white.setAlphaF(static_cast<float>(std::clamp(0.22 + (1.0 - 0.22) * emphasis, 0.0, 1.0)));
    return white;
}

std::vector<TutorialCapsule> tutorialCapsules(ZemboTutorialStep step, QPointF rowLeftCentre) {
    return tutorialCapsules(step, step, 1.0, rowLeftCentre);
}

std::vector<TutorialCapsule> tutorialCapsules(ZemboTutorialStep from, ZemboTutorialStep to, double progress,
                                              QPointF rowLeftCentre) {
    std::vector<TutorialCapsule> capsules;
    double x = rowLeftCentre.x();
    for (const ZemboTutorialStep each : kAllTutorialSteps) {
        // The step being left gets 1 − progress and the step being entered gets progress. When
        // from equals to, both terms add up to 1. At 0.25, the old capsule is 5 + 11 × 0.75 =
        // 13.25 wide and the new one 7.75, which sum to 16 + 5. So the row's total length stays
        // the same throughout the change.
        const double emphasis = (each == from ? 1.0 - progress : 0.0) + (each == to ? progress : 0.0);
        const double width = 5 + (16 - 5) * emphasis;
        // Each capsule is 5 high, centred on the row's middle.
        capsules.push_back({QRectF(x, rowLeftCentre.y() - 2.5, width, 5), each == to, emphasis});
        x += width + TutorialOverlayMetrics::kCapsuleSpacing;
    }
    return capsules;
}

TutorialControls tutorialControls(bool showsBack, const QRectF& row, double skipTextWidth, double nextContentWidth) {
    using M = TutorialOverlayMetrics;
    TutorialControls controls;
    const double nextWidth = nextContentWidth + 2 * M::kNextPaddingX;
    const double skipWidth = skipTextWidth + 2 * M::kSkipPaddingX;
    const double cy = row.center().y();
    // The controls are placed from the right edge leftward: Next, then Skip, then Back, each
    // separated by kControlSpacing and centred on the row.
    controls.next = QRectF(row.right() - nextWidth, cy - M::kNextHeight / 2, nextWidth, M::kNextHeight);
    controls.skip = QRectF(controls.next.left() - M::kControlSpacing - skipWidth, cy - M::kSkipHeight / 2, skipWidth,
                           M::kSkipHeight);
    if (showsBack) {
        controls.back = QRectF(controls.skip.left() - M::kControlSpacing - M::kBackSize, cy - M::kBackSize / 2,
                               M::kBackSize, M::kBackSize);
    }
    return controls;
}

TutorialHintStyle tutorialHintStyle(ZemboTutorialGestureKind kind) {
    using G = ZemboTutorialGestureKind;
    switch (kind) {
        case G::tap: return {1.05, QStringLiteral("hand.tap.fill"), 28, {}, {}};
        case G::horizontalScroll:
            return {1.2, QStringLiteral("hand.draw.fill"), 34, QStringLiteral("arrow.left.and.right"), {0, -34}};
        case G::horizontalSwipe:
            return {
                1.2, QStringLiteral("hand.point.up.left.fill"), 34, QStringLiteral("arrow.left.and.right"), {0, -34}};
        case G::verticalSwipe:
            return {1.2, QStringLiteral("hand.point.up.left.fill"), 34, QStringLiteral("arrow.up.and.down"), {-34, 0}};
        case G::pulse: return {1.25, {}, 0, {}, {}};
    }
    // This is reached only for a value outside the listed kinds.
    return {};
}

TutorialHintFrame tutorialHintFrame(ZemboTutorialGestureKind kind, double progress) {
    using G = ZemboTutorialGestureKind;
    // At progress 0 each value is the resting one, and at progress 1 the active one.
    const auto mix = [progress](double rest, double active) { return rest + (active - rest) * progress; };
    TutorialHintFrame frame;
    switch (kind) {
        case G::tap:
            frame.ringDiameter = mix(24, 58);
            frame.ringOpacity = mix(0.48, 0.08);
            frame.ringScale = mix(0.82, 1.08);
            frame.handOffset = {0, mix(4, -4)};
            break;
        case G::horizontalScroll:
        case G::horizontalSwipe: frame.handOffset = {mix(-18, 18), 0}; break;
        case G::verticalSwipe: frame.handOffset = {0, mix(-20, 20)}; break;
        case G::pulse:
            frame.ringDiameter = mix(88, 140);
            frame.ringOpacity = mix(0.42, 0.05);
            frame.discDiameter = mix(74, 92);
            frame.discOpacity = mix(0.18, 0.08);
            break;
    }
    return frame;
}

double tutorialHintProgress(ZemboTutorialGestureKind kind, double seconds) {
    const double duration = tutorialHintStyle(kind).duration;
    // No time, or a zero duration, gives the resting position and avoids dividing by zero.
    if (seconds <= 0 || duration <= 0) {
        return 0;
    }
    const double swings = seconds / duration;
    const double swing = std::floor(swings);
    double within = swings - swing;
    // Odd swings run back from the active value to the resting one.
    if (static_cast<long long>(swing) % 2 == 1) {
        within = 1 - within;
    }
    // The position within each swing is eased, so each swing starts and ends slowly.
    return Timing::easeInOut(1).progress(within);
}

}  // namespace zembo
