#pragma once

#include "analytics/zembo_posthog_event.h"
#include "ui/overlays/zembo_tutorial_step.h"

#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace zembo {

// What the user (or the panel) asks of the navigation tutorial.
enum class TutorialCommand {
    start,    // on first appearance, or "Show Tutorial" in a gear menu
    advance,  // the card's Next (Done on the last step)
    retreat,  // the card's Back
    skip,     // the card's Skip
};

// What one command does, in the order the panel carries it out: cancel and
// hide the support prompt, report the captures, store the completion flag
// and send "tutorial_completed", write the step, then show the usage page.
struct TutorialEffects {
    struct Capture {
        ZemboPostHogEvent event;
        std::map<QString, QString> properties;
        bool operator==(const Capture&) const = default;
    };

    // The step written; none ends the tutorial. Meaningful with writesStep.
    std::optional<ZemboTutorialStep> step;
    bool writesStep = false;
    // Seconds of the overlay's ease-in-out when the step is written.
    double animationSeconds = 0.22;
    std::vector<Capture> captures;
    bool cancelsSupportPromptTask = false;
    bool hidesSupportPrompt = false;
    // Stores "Zembo.settings.hasCompletedNavigationTutorial" and sends the
    // Google Analytics "tutorial_completed": a skip completes it too.
    bool completesTutorial = false;
    bool showsUsagePage = false;

    bool operator==(const TutorialEffects&) const = default;
};

// The tutorial's decisions from the step on screen (none when it is not
// running). Starting has no guard: it returns to the first step and reports
// the start again. Back on the first step, and Back, Skip or Next with no
// step shown (Next then starts), change nothing else.
TutorialEffects reduceTutorial(std::optional<ZemboTutorialStep> current, TutorialCommand command);

}  // namespace zembo
