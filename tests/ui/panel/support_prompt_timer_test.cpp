/*
 * Drives a full panel whose stored record already meets every support prompt threshold, and checks
 * the five-second timer. Opening on the usage page arms a task on the fixture's scheduler; when it
 * fires, the prompt shows, one viewed event is logged and the display count is stored. An
 * interruption within the five seconds cancels the task, a period change or a return to the usage
 * page restarts it, and a shut gate arms nothing. The tutorial tests check how commands move the
 * step and the page, and that the completion report goes through a posted task that is dropped
 * once the panel is gone.
 */
#include "panel_fixture.h"
#include "recording_analytics_tracker.h"

#include "platform/settings_keys.h"
#include "ui/panel/support_prompt_record.h"

#include <gtest/gtest.h>

namespace zembo {
namespace {

using testing::PanelFixture;

constexpr double kOneDay = 86'400;

// A panel whose user completed the tutorial long ago and has used it enough
// for the prompt: 20 openings on 7 days, first seen 30 days back.
struct EligiblePanel : PanelFixture {
    bool settingsVisible = false;

    explicit EligiblePanel(bool hasSupportPage = true) : PanelFixture({}, ZemboPanelView::usage, hasSupportPage) {
        // Clock at day 100 and first seen at day 70 give 30 days of age, well past the minimum, so
        // age never decides these tests.
        clock.setNow(Date(100 * kOneDay));
        defaults.setBool(keys::settings::hasCompletedNavigationTutorial, true);
        // These raw key strings must match the names the record code reads through
        // keys::supportPrompt, or the panel would see an empty record.
        defaults.setInteger("Zembo.supportPrompt.openCount", 20);
        defaults.setIntegerList("Zembo.supportPrompt.activeDays", {1, 2, 3, 4, 5, 6, 7});
        defaults.setDate("Zembo.supportPrompt.firstSeen", Date(70 * kOneDay));
        // The settings window is read through this callback, so flipping settingsVisible later
        // changes what the panel sees.
        panel->setSettingsWindowVisibility([this] { return settingsVisible; });
    }
    bool shown() const { return panel->isSupportPromptPresented(); }
    std::size_t viewed() const { return analytics.count(ZemboPostHogEvent::supportOverlayViewed); }
};

// At 4.9 s nothing shows; the next 0.1 s reaches exactly 5 s and the prompt appears. The task is
// then cleared and the display count is 1. Reopening 120 s later, past the one-minute quiet time,
// finds the 90-day snooze and arms nothing.
TEST(SupportPromptTimer, ShownFiveSecondsAfterOpeningOnTheUsagePage) {
    EligiblePanel f;
    f.open();
    EXPECT_TRUE(f.panel->hasSupportPromptTask());
    f.scheduler.advance(4.9);
    EXPECT_FALSE(f.shown());
    f.scheduler.advance(0.1);
    EXPECT_TRUE(f.shown());
    EXPECT_EQ(f.viewed(), 1u);
    EXPECT_FALSE(f.panel->hasSupportPromptTask());
    EXPECT_EQ(f.defaults.integerOr("Zembo.supportPrompt.displayCount", 0), 1);
    // Snoozed for 90 days: the next opening arms nothing.
    f.close();
    f.clock.advance(120);
    f.open();
    EXPECT_FALSE(f.panel->hasSupportPromptTask());
}

// Each interruption comes at 3 s, then the clock runs 10 s more, well past the five-second mark.
// No prompt, no viewed event and no display-count key may appear, so the count is written only by
// a real showing. The settings and suppression cases change state without any call on the panel.
TEST(SupportPromptTimer, EachCancellationWithinTheFiveSeconds) {
    struct Case {
        const char* name;
        void (*interrupt)(EligiblePanel&);
    };
    const Case cases[] = {
        {"speed page", [](EligiblePanel& f) { f.switchTo(ZemboPanelView::speed); }},
        {"panel closed", [](EligiblePanel& f) { f.close(); }},
        {"settings window", [](EligiblePanel& f) { f.settingsVisible = true; }},
        {"speed test running", [](EligiblePanel& f) { f.panel->handleSpeedTestPhaseChange(SpeedTestPhase::running); }},
        {"tutorial", [](EligiblePanel& f) { f.panel->runTutorial(TutorialCommand::start); }},
        {"support chosen elsewhere",
         [](EligiblePanel& f) { f.defaults.setBool(keys::supportPrompt::suppressed, true); }},
    };
    for (const Case& c : cases) {
        EligiblePanel f;
        f.open();
        f.scheduler.advance(3);
        c.interrupt(f);
        f.scheduler.advance(10);
        EXPECT_FALSE(f.shown()) << c.name;
        EXPECT_EQ(f.viewed(), 0u) << c.name;
        EXPECT_FALSE(f.defaults.contains("Zembo.supportPrompt.displayCount")) << c.name;
    }
}

// After a period change at 3 s, another 3 s (6 s since opening) shows nothing, while 2 more, 5 s
// after the change, shows the prompt. Leaving for the speed page and coming back likewise needs a
// full five seconds counted from the return.
TEST(SupportPromptTimer, APeriodChangeOrAReturnToTheUsagePageRestartsTheFiveSeconds) {
    EligiblePanel f;
    f.open();
    f.scheduler.advance(3);
    f.selectPeriod(UsagePeriod::today);
    f.scheduler.advance(3);
    EXPECT_FALSE(f.shown());
    f.scheduler.advance(2);
    EXPECT_TRUE(f.shown());

    EligiblePanel g;
    g.open();
    g.scheduler.advance(3);
    g.switchTo(ZemboPanelView::speed);
    g.scheduler.advance(3);
    g.switchTo(ZemboPanelView::usage);
    g.scheduler.advance(4.9);
    EXPECT_FALSE(g.shown());
    g.scheduler.advance(0.1);
    EXPECT_TRUE(g.shown());
}

// A visible settings window at opening arms nothing, while a finished speed test still arms. A
// count of 19 never shows, and without a support page nothing arms even though the record
// qualifies.
TEST(SupportPromptTimer, NothingIsArmedWhileAGateIsShut) {
    {
        EligiblePanel f;
        f.settingsVisible = true;
        f.open();
        EXPECT_FALSE(f.panel->hasSupportPromptTask());
    }
    {
        EligiblePanel f;  // a finished speed test does not block
        f.panel->handleSpeedTestPhaseChange(SpeedTestPhase::complete);
        f.open();
        EXPECT_TRUE(f.panel->hasSupportPromptTask());
    }
    {
        EligiblePanel f;
        f.defaults.setInteger("Zembo.supportPrompt.openCount", 19);
        f.open();
        f.scheduler.advance(10);
        EXPECT_FALSE(f.shown());
    }
    {
        EligiblePanel f(false);  // no support page configured
        f.open();
        EXPECT_FALSE(f.panel->hasSupportPromptTask());
        f.scheduler.advance(10);
        EXPECT_FALSE(f.shown());
    }
}

// Start jumps from breakdown to the usage page and hides a shown prompt. Three advances reach the
// speed dial step on the speed page sliding forward, and one retreat returns to the usage swipe
// step sliding backward. Skip clears the step, sets a 0.2 s animation and stores completion.
// Analytics get start, one step-completed per advance (none for the retreat) and skipped.
TEST(PanelTutorialFlow, StartNextBackSkipDriveTheStepThePageAndTheRecord) {
    PanelFixture f;
    testing::RecordingAnalyticsTracker tracker;
    f.panel->setAnalyticsTracker(&tracker);
    f.switchTo(ZemboPanelView::breakdown);
    f.panel->setSupportPromptPresented(true);

    f.panel->runTutorial(TutorialCommand::start);
    EXPECT_EQ(f.panel->tutorialStep(), ZemboTutorialStep::usageProvider);
    EXPECT_EQ(f.panel->panelView(), ZemboPanelView::usage);
    EXPECT_FALSE(f.panel->isSupportPromptPresented());

    for (int i = 0; i < 3; ++i) f.panel->runTutorial(TutorialCommand::advance);
    EXPECT_EQ(f.panel->tutorialStep(), ZemboTutorialStep::speedDial);
    EXPECT_EQ(f.panel->panelView(), ZemboPanelView::speed);
    EXPECT_EQ(f.panel->transitionDirection(), PanelTransitionDirection::forward);
    f.panel->runTutorial(TutorialCommand::retreat);
    EXPECT_EQ(f.panel->tutorialStep(), ZemboTutorialStep::usageSwipe);
    EXPECT_EQ(f.panel->panelView(), ZemboPanelView::usage);
    EXPECT_EQ(f.panel->transitionDirection(), PanelTransitionDirection::backward);

    f.panel->runTutorial(TutorialCommand::skip);
    EXPECT_EQ(f.panel->tutorialStep(), std::nullopt);
    EXPECT_EQ(f.panel->tutorialAnimationSeconds(), 0.2);
    EXPECT_TRUE(f.panel->hasCompletedNavigationTutorial());
    EXPECT_TRUE(tracker.events.empty());  // sent from its own task
    f.scheduler.runPosted();
    EXPECT_EQ(tracker.names(), std::vector<QString>{"tutorial_completed"});
    EXPECT_EQ(f.analytics.events(),
              (std::vector{ZemboPostHogEvent::onboardingStarted, ZemboPostHogEvent::onboardingStepCompleted,
                           ZemboPostHogEvent::onboardingStepCompleted, ZemboPostHogEvent::onboardingStepCompleted,
                           ZemboPostHogEvent::onboardingSkipped}));

    // A finish with no step shown is ignored.
    f.analytics.clear();
    // The second skip has no step to finish: no analytics and no further tracker event.
    f.panel->runTutorial(TutorialCommand::skip);
    f.scheduler.runPosted();
    EXPECT_TRUE(f.analytics.captures.empty());
    EXPECT_EQ(tracker.events.size(), 1u);
}

// The report is sent from its own task: a panel gone by then sends nothing,
// as its tracker may be gone too.
TEST(PanelTutorialFlow, AReportStillQueuedWhenThePanelIsGoneIsDropped) {
    PanelFixture f;
    testing::RecordingAnalyticsTracker tracker;
    f.panel->setAnalyticsTracker(&tracker);
    f.panel->runTutorial(TutorialCommand::start);
    f.panel->runTutorial(TutorialCommand::skip);
    // The panel is destroyed while the report is still queued, so running the posted tasks reaches
    // no tracker.
    f.panel.reset();
    f.scheduler.runPosted();
    EXPECT_TRUE(tracker.events.empty());
}

}  // namespace
}  // namespace zembo
