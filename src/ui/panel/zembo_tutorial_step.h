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

inline constexpr std::array<ZemboTutorialStep, 8> kAllTutorialSteps = {
    ZemboTutorialStep::usageProvider, ZemboTutorialStep::usagePeriods,      ZemboTutorialStep::usageSwipe,
    ZemboTutorialStep::speedDial,     ZemboTutorialStep::speedMode,         ZemboTutorialStep::speedSwipe,
    ZemboTutorialStep::breakdownOverview, ZemboTutorialStep::breakdownSettings,
};

// The step after this one; none after the last.
std::optional<ZemboTutorialStep> next(ZemboTutorialStep step);

// The page a step explains: the panel shows it while the step is on screen.
ZemboPanelView panelView(ZemboTutorialStep step);

}  // namespace zembo
