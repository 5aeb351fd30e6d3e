/*
 * Turns the step on screen and one command into a TutorialEffects record without changing any
 * state; the panel then carries out its flags and captures. A start always goes back to the first
 * step and asks for the usage page. Next and Back move along next() and previous(). Next past the
 * last step, and Skip, end the tutorial through finish().
 */
#include "ui/panel/tutorial_flow.h"

namespace zembo {
namespace {

constexpr double kStepSeconds = 0.22;
constexpr double kEndSeconds = 0.2;

// Keeps the captures already added, so Next on the last step reports its step completion before
// onboardingCompleted.
TutorialEffects finish(TutorialEffects effects, bool skipped) {
    effects.captures.push_back(
        {skipped ? ZemboPostHogEvent::onboardingSkipped : ZemboPostHogEvent::onboardingCompleted, {}});
    effects.completesTutorial = true;
    effects.writesStep = true;
    effects.step = std::nullopt;
    effects.animationSeconds = kEndSeconds;
    return effects;
}

}  // namespace

TutorialEffects reduceTutorial(std::optional<ZemboTutorialStep> current, TutorialCommand command) {
    TutorialEffects effects;
    // With no step shown there is nothing for *current below to read, so Next acts as a start.
    if (command == TutorialCommand::advance && !current) {
        command = TutorialCommand::start;
    }
    switch (command) {
        case TutorialCommand::start:
            effects.cancelsSupportPromptTask = true;
            effects.hidesSupportPrompt = true;
            effects.captures.push_back({ZemboPostHogEvent::onboardingStarted, {}});
            effects.writesStep = true;
            effects.step = ZemboTutorialStep::usageProvider;
            effects.animationSeconds = kStepSeconds;
            effects.showsUsagePage = true;
            return effects;
        case TutorialCommand::advance:
            effects.captures.push_back({ZemboPostHogEvent::onboardingStepCompleted,
                                        {{QStringLiteral("step"), QString::number(position(*current))}}});
            if (const auto following = next(*current)) {
                effects.writesStep = true;
                effects.step = following;
                effects.animationSeconds = kStepSeconds;
                return effects;
            }
            return finish(std::move(effects), false);
        case TutorialCommand::retreat:
            // Back with no step, or on the first step, writes nothing and returns the empty
            // effects.
            if (current) {
                if (const auto before = previous(*current)) {
                    effects.writesStep = true;
                    effects.step = before;
                    effects.animationSeconds = kStepSeconds;
                }
            }
            return effects;
        // Skip ends only a running tutorial; with no step it changes nothing.
        case TutorialCommand::skip: return current ? finish(std::move(effects), true) : effects;
    }
    return effects;
}

}  // namespace zembo
