/*
 * Checks the onboarding tutorial in two parts: how the eight steps are ordered, which page each
 * belongs to and which steps neighbour it, and then the reducer reduceTutorial. The reducer takes
 * the current step (or none) and a command, and returns a TutorialEffects value that says what the
 * caller should write, report, animate and show. The table test compares whole effect values for
 * each command issued from the first, a middle, the last or no step. The walk test feeds each
 * result's step back into the reducer, as the app would, and collects the reported step numbers
 * and pages.
 */
#include "ui/panel/tutorial_flow.h"
#include "ui/overlays/zembo_tutorial_step.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

namespace zembo {
namespace {

using S = ZemboTutorialStep;

// Raw values 0..7 map to steps whose position is one higher, so positions are 1-based. At the
// ends, next of raw 7 and previous of raw 0 are compared with tutorialStepFromRawValue(8) and
// (-1), which are both nullopt.
TEST(ZemboTutorialStepTest, OrderAndPages) {
    // Expected page for each raw value: three usage steps, three speed steps, then two breakdown
    // steps.
    const ZemboPanelView pages[] = {ZemboPanelView::usage,     ZemboPanelView::usage,    ZemboPanelView::usage,
                                    ZemboPanelView::speed,     ZemboPanelView::speed,    ZemboPanelView::speed,
                                    ZemboPanelView::breakdown, ZemboPanelView::breakdown};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const auto step = tutorialStepFromRawValue(i);
        ASSERT_TRUE(step);
        EXPECT_EQ(static_cast<int>(*step), i);
        EXPECT_EQ(position(*step), i + 1);
        EXPECT_EQ(panelView(*step), pages[i]);
        EXPECT_EQ(next(*step), tutorialStepFromRawValue(i + 1));
        EXPECT_EQ(previous(*step), tutorialStepFromRawValue(i - 1));
    }
    EXPECT_EQ(tutorialStepFromRawValue(8), std::nullopt);
    EXPECT_EQ(tutorialStepFromRawValue(-1), std::nullopt);
    EXPECT_EQ(next(S::breakdownSettings), std::nullopt);
    // Going back across a page boundary: the step before the first speed step is the last usage
    // step.
    EXPECT_EQ(previous(S::speedDial), S::usageSwipe);
}

using EffectCapture = TutorialEffects::Capture;

// Builds the step-completed capture, whose step property is the 1-based position as text, e.g. "1"
// when leaving usageProvider.
EffectCapture stepCompleted(const char* number) {
    return {ZemboPostHogEvent::onboardingStepCompleted, {{QStringLiteral("step"), QString::fromLatin1(number)}}};
}

TEST(TutorialFlowTest, CommandsFromEachPosition) {
    const EffectCapture started{ZemboPostHogEvent::onboardingStarted, {}};
    const EffectCapture completed{ZemboPostHogEvent::onboardingCompleted, {}};
    const EffectCapture skipped{ZemboPostHogEvent::onboardingSkipped, {}};

    // Starting writes the first step, reports onboardingStarted, cancels and hides the support
    // prompt and shows the usage page. The table expects this same value for start from any step
    // and for advance with no step shown.
    TutorialEffects start;
    start.writesStep = true;
    start.step = S::usageProvider;
    start.captures = {started};
    start.cancelsSupportPromptTask = true;
    start.hidesSupportPrompt = true;
    start.showsUsagePage = true;

    const auto moveTo = [](S step, std::vector<EffectCapture> captures = {}) {
        TutorialEffects e;
        e.writesStep = true;
        e.step = step;
        e.captures = std::move(captures);
        return e;
    };
    // Finishing and skipping share this effect: a 0.2-second animation and completesTutorial. The
    // step is left at its default, and the walk test below shows that writing it leaves no current
    // step.
    const auto end = [](std::vector<EffectCapture> captures) {
        TutorialEffects e;
        e.writesStep = true;
        e.animationSeconds = 0.2;
        e.captures = std::move(captures);
        e.completesTutorial = true;
        return e;
    };

    struct Case {
        const char* name;
        std::optional<S> current;
        TutorialCommand command;
        TutorialEffects expected;
    };
    // clang-format off
    const Case cases[] = {
        {"start", std::nullopt, TutorialCommand::start, start},
        {"start again mid-way", S::speedMode, TutorialCommand::start, start},
        {"next with none shown starts", std::nullopt, TutorialCommand::advance, start},
        {"next on the first", S::usageProvider, TutorialCommand::advance, moveTo(S::usagePeriods, {stepCompleted("1")})},
        {"next to the speed page", S::usageSwipe, TutorialCommand::advance, moveTo(S::speedDial, {stepCompleted("3")})},
        {"done on the last", S::breakdownSettings, TutorialCommand::advance, end({stepCompleted("8"), completed})},
        {"back to the usage page", S::speedDial, TutorialCommand::retreat, moveTo(S::usageSwipe)},
        {"back on the first", S::usageProvider, TutorialCommand::retreat, {}},
        {"back with none shown", std::nullopt, TutorialCommand::retreat, {}},
        {"skip", S::speedSwipe, TutorialCommand::skip, end({skipped})},
        {"skip with none shown", std::nullopt, TutorialCommand::skip, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // A default-constructed expected value means no effect at all, as for going back from the
        // first step, or going back or skipping with no step shown.
        const TutorialEffects actual = reduceTutorial(c.current, c.command);
        EXPECT_EQ(actual, c.expected) << c.name;
    }
}

TEST(TutorialFlowTest, WalkingThroughReportsEveryStepOnceAndEndsOnTheBreakdownPage) {
    std::optional<S> step;
    std::vector<QString> numbers;
    std::vector<ZemboPanelView> pages;
    // The first press starts from no step, and the loop stops once the step is empty again; 20
    // presses is a cap so a reducer that never finishes can't hang the test.
    for (int clicks = 0; clicks < 20 && (clicks == 0 || step); ++clicks) {
        const TutorialEffects e = reduceTutorial(step, TutorialCommand::advance);
        for (const EffectCapture& c : e.captures) {
            if (c.event == ZemboPostHogEvent::onboardingStepCompleted) numbers.push_back(c.properties.at("step"));
        }
        // Applies the effects as the app would: a written step replaces the current one, so the
        // final press on the last step clears it.
        if (e.writesStep) step = e.step;
        if (step) pages.push_back(panelView(*step));
    }
    EXPECT_EQ(step, std::nullopt);
    // Start reports no step number and each of the eight later advances reports its own, so each
    // number appears once and in order.
    EXPECT_EQ(numbers, (std::vector<QString>{"1", "2", "3", "4", "5", "6", "7", "8"}));
    // pages records the page after each press while a step exists, so its last entry is the page
    // of breakdownSettings.
    EXPECT_EQ(pages.back(), ZemboPanelView::breakdown);
}

}  // namespace
}  // namespace zembo
