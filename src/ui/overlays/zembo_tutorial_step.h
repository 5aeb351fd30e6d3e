#pragma once

#include "telemetry/model/zembo_panel_view.h"

#include <array>
#include <optional>

namespace zembo {

// The steps of the first-run navigation tutorial, in the order it shows them.
enum class ZemboTutorialStep {
    usageProvider = 0,
    usagePeriods = 1,
    usageSwipe = 2,
    speedDial = 3,
    speedMode = 4,
    speedSwipe = 5,
    breakdownOverview = 6,
    breakdownSettings = 7,
};

// clang-format off
inline constexpr std::array<ZemboTutorialStep, 8> kAllTutorialSteps = {
    ZemboTutorialStep::usageProvider, ZemboTutorialStep::usagePeriods,      ZemboTutorialStep::usageSwipe,
    ZemboTutorialStep::speedDial,     ZemboTutorialStep::speedMode,         ZemboTutorialStep::speedSwipe,
    ZemboTutorialStep::breakdownOverview, ZemboTutorialStep::breakdownSettings,
};
// clang-format on
inline constexpr int kTutorialStepCount = static_cast<int>(kAllTutorialSteps.size());

// The animated hint a step shows (the tutorial overlay draws it).
enum class ZemboTutorialGestureKind { tap, horizontalScroll, horizontalSwipe, verticalSwipe, pulse };

// The step of a stored or reported number; none outside 0 to 7.
constexpr std::optional<ZemboTutorialStep> tutorialStepFromRawValue(int rawValue) {
    if (rawValue < 0 || rawValue >= kTutorialStepCount) {
        return std::nullopt;
    }
    return kAllTutorialSteps[static_cast<std::size_t>(rawValue)];
}

// The step after this one; none after the last.
constexpr std::optional<ZemboTutorialStep> next(ZemboTutorialStep step) {
    return tutorialStepFromRawValue(static_cast<int>(step) + 1);
}
// The step before this one; none before the first.
constexpr std::optional<ZemboTutorialStep> previous(ZemboTutorialStep step) {
    return tutorialStepFromRawValue(static_cast<int>(step) - 1);
}
// 1 for the first step to 8 for the last, as the card counts them.
constexpr int position(ZemboTutorialStep step) { return static_cast<int>(step) + 1; }

// The page a step explains: the panel shows it while the step is on screen.
ZemboPanelView panelView(ZemboTutorialStep step);

}  // namespace zembo
