#pragma once

#include "speedtest/speed_test_result.h"
#include "telemetry/model/zembo_panel_view.h"
#include "ui/overlays/zembo_tutorial_step.h"

#include <functional>
#include <optional>

namespace zembo {

// The panel's state that decides whether the support prompt may be armed
// (and, five seconds later, shown).
struct SupportPromptConditions {
    bool isPanelOpen = false;
    bool isSupportPromptPresented = false;
    bool hasCompletedNavigationTutorial = false;
    std::optional<ZemboTutorialStep> tutorialStep;
    ZemboPanelView panelView = ZemboPanelView::usage;
    bool isSettingsWindowVisible = false;
    SpeedTestPhase speedTestPhase = SpeedTestPhase::idle;
};

// The prompt waits this long on the usage page before it shows.
inline constexpr double kSupportPromptDelaySeconds = 5;

// Whether to arm the timer: an open panel on the usage page, no prompt or
// tutorial on screen, the tutorial completed once, no settings window, no
// speed test running, and then the record's eligibility, asked last.
bool maySupportPromptArm(const SupportPromptConditions& conditions, const std::function<bool()>& eligible);

// Whether the armed timer may show the prompt when it fires. The tutorial
// flag and the prompt itself are not asked again: only the timer shows the
// prompt, and starting the tutorial cancels the timer.
bool maySupportPromptShow(const SupportPromptConditions& conditions, const std::function<bool()>& eligible);

}  // namespace zembo
