/*
 * Tests TrayPanelController through PanelFixture, which supplies the clock, scheduler, telemetry
 * store, defaults and recording analytics. It covers page switches and their slide direction,
 * swipes with wrap-round and a quiet time, and tutorial steps that force pages. It also covers
 * opening and closing, which feed the support prompt record and gate what the views hear, the
 * three prompt actions, and the analytics logged per page and period. Page-viewed events come from
 * posted tasks that report only if the page is still shown and the panel is open when they run.
 */
#include "panel_fixture.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

namespace zembo {
namespace {

using testing::kSpeedViewed;
using testing::kUsageViewed;
using testing::PanelFixture;
using Capture = testing::RecordingProductAnalytics::Capture;
using Direction = PanelTransitionDirection;
using View = ZemboPanelView;

// The raw key lets the test set and read the stored tutorial flag directly.
constexpr auto kCompletedKey = "Zembo.settings.hasCompletedNavigationTutorial";

// Page order is usage, speed, breakdown: a later page slides forward, an earlier one backward, and
// the same page gives no direction.
TEST(PanelSwitch, DirectionFollowsPageOrderAndSameViewIsNoChange) {
    struct Row {
        View from, to;
        std::optional<Direction> direction;
    };
    // clang-format off
    const Row rows[] = {
        {View::usage, View::usage, std::nullopt},          {View::usage, View::speed, Direction::forward},
        {View::usage, View::breakdown, Direction::forward}, {View::speed, View::usage, Direction::backward},
        {View::speed, View::speed, std::nullopt},          {View::speed, View::breakdown, Direction::forward},
        {View::breakdown, View::usage, Direction::backward}, {View::breakdown, View::speed, Direction::backward},
        {View::breakdown, View::breakdown, std::nullopt},
    };
    // clang-format on
    for (const Row& row : rows) {
        EXPECT_EQ(switchDirection(row.from, row.to), row.direction)
            << rawValue(row.from).toStdString() << " -> " << rawValue(row.to).toStdString();
    }
}

// Switching to the page already shown emits no change and keeps the backward direction left by the
// previous switch.
TEST(PanelSwitch, SwitchingToTheShownViewKeepsDirectionAndSendsNothing) {
    PanelFixture f;
    f.switchTo(View::speed);
    f.switchTo(View::usage);
    ASSERT_EQ(f.panel->transitionDirection(), Direction::backward);
    int changes = 0;
    QObject::connect(f.panel.get(), &TrayPanelController::panelViewChanged, [&] { ++changes; });

    f.panel->switchPanel(View::usage);

    EXPECT_EQ(changes, 0);
    EXPECT_EQ(f.panel->transitionDirection(), Direction::backward);
}

// Writing the view directly computes no direction, so the forward direction from the last switch
// stays even though usage is the earlier page.
TEST(PanelSwitch, AppWriteOfTheViewSlidesInTheDirectionSetLast) {
    PanelFixture f;
    f.switchTo(View::speed);             // forward
    f.panel->setPanelView(View::usage);  // a notification route: earlier page, yet no direction of its own
    EXPECT_EQ(f.panel->panelView(), View::usage);
    EXPECT_EQ(f.panel->transitionDirection(), Direction::forward);
}

// A negative dx moves to the next page and a positive or zero dx to the previous, wrapping at both
// ends. The slide direction then follows page order between the two pages rather than the gesture,
// so wrapping from usage to breakdown slides forward.
TEST(PanelSwipe, WrapsRoundAndSlidesByPageOrderNotByGesture) {
    struct Row {
        View shown;
        double dx;
        View target;
        Direction direction;
    };
    // clang-format off
    const Row rows[] = {
        {View::usage, 3.5, View::breakdown, Direction::forward},   // wraps back, slides forward
        {View::usage, 0.0, View::breakdown, Direction::forward},   // zero counts as positive
        {View::usage, -3.5, View::speed, Direction::forward},
        {View::speed, 5.0, View::usage, Direction::backward},
        {View::speed, -5.0, View::breakdown, Direction::forward},
        {View::breakdown, -5.0, View::usage, Direction::backward},  // wraps on, slides backward
        {View::breakdown, 5.0, View::speed, Direction::backward},
    };
    // clang-format on
    for (const Row& row : rows) {
        PanelFixture f({}, row.shown);
        f.panel->handlePanelSwipe(row.dx);
        EXPECT_EQ(f.panel->panelView(), row.target) << rawValue(row.shown).toStdString() << " dx " << row.dx;
        EXPECT_EQ(f.panel->transitionDirection(), row.direction) << rawValue(row.shown).toStdString();
    }
}

// A swipe is taken only when more than 480 ms have passed since the last taken one. Waits of 0,
// 480, 1, 300, 180, 1 and 5000 ms give taken, refused (exactly 480), taken (481), refused (300),
// refused (480 since the taken one), taken (481) and taken.
TEST(PanelSwipe, QuietTimeAfterAnAcceptedSwipeIsMoreThan480Milliseconds) {
    // Each step waits so many milliseconds after the previous one, then swipes to the next page.
    struct Step {
        int waitMs;
        bool taken;
    };
    // clang-format off
    const Step steps[] = {
        {0, true},
        {480, false},  // exactly the quiet time: too soon
        {1, true},     // 481 ms after the taken one
        {300, false},
        {180, false},  // 480 ms after the taken one; the ignored swipe did not extend the wait
        {1, true},
        {5000, true},
    };
    // clang-format on
    PanelFixture f;
    View expected = View::usage;
    for (const Step& step : steps) {
        f.clock.advance(step.waitMs / 1000.0);
        // A dx of -1 asks for the next page every time.
        f.panel->handlePanelSwipe(-1);
        if (step.taken) {
            expected = next(expected);
        }
        EXPECT_EQ(f.panel->panelView(), expected) << "after waiting " << step.waitMs << " ms";
    }
}

// While the prompt shows, a swipe is ignored and starts no quiet time, so the swipe right after
// hiding it is taken with the clock unmoved. The clock then moves 1 s before the tutorial case, so
// only the tutorial step can explain that refusal.
TEST(PanelSwipe, IgnoredWhileAnOverlayShowsWithoutStartingAQuietTime) {
    PanelFixture f;
    f.panel->setSupportPromptPresented(true);
    f.panel->handlePanelSwipe(-1);
    EXPECT_EQ(f.panel->panelView(), View::usage);

    f.panel->setSupportPromptPresented(false);
    f.panel->handlePanelSwipe(-1);
    EXPECT_EQ(f.panel->panelView(), View::speed);

    f.clock.advance(1);
    f.panel->setTutorialStep(ZemboTutorialStep::speedMode);
    f.panel->handlePanelSwipe(-1);
    EXPECT_EQ(f.panel->panelView(), View::speed);
}

// From breakdown, each step jumps to the page it explains and turns off horizontal swipes;
// clearing the step stays on that page and turns swipes back on.
TEST(PanelTutorial, AStepShowsThePageItExplainsAndNoneLeavesThePage) {
    struct Row {
        ZemboTutorialStep step;
        View page;
    };
    // clang-format off
    const Row rows[] = {
        {ZemboTutorialStep::usageProvider, View::usage},      {ZemboTutorialStep::usagePeriods, View::usage},
        {ZemboTutorialStep::usageSwipe, View::usage},         {ZemboTutorialStep::speedDial, View::speed},
        {ZemboTutorialStep::speedMode, View::speed},          {ZemboTutorialStep::speedSwipe, View::speed},
        {ZemboTutorialStep::breakdownOverview, View::breakdown}, {ZemboTutorialStep::breakdownSettings, View::breakdown},
    };
    // clang-format on
    for (const Row& row : rows) {
        PanelFixture f({}, View::breakdown);
        f.panel->setTutorialStep(row.step);
        EXPECT_EQ(f.panel->panelView(), row.page) << static_cast<int>(row.step);
        EXPECT_FALSE(f.panel->acceptsHorizontalSwipes());
        f.panel->setTutorialStep(std::nullopt);
        EXPECT_EQ(f.panel->panelView(), row.page);
        EXPECT_TRUE(f.panel->acceptsHorizontalSwipes());
    }
}

// On the first opening, with the tutorial incomplete, the tutorial starts and no opening is
// counted; the skip stores completion. Reopening 120 s later counts one opening at the current
// time, and a second open report while already open adds nothing. Onboarding starts only once
// because completion is now stored.
TEST(PanelWindow, OpeningsCountForTheSupportPromptOnlyOnceTheTutorialIsDone) {
    PanelFixture f;
    f.defaults.setBool(kCompletedKey, false);
    f.open();
    EXPECT_TRUE(f.countedOpens.empty());
    ASSERT_EQ(f.panel->tutorialStep(), ZemboTutorialStep::usageProvider);  // the first appearance starts it
    f.panel->runTutorial(TutorialCommand::skip);
    ASSERT_EQ(f.firstSeenDates.size(), 1u);

    f.close();
    EXPECT_TRUE(f.defaults.boolOr(kCompletedKey, false));  // the skip stored it
    f.clock.advance(120);
    f.open();
    f.panel->handlePanelOpen();  // a second report while open
    EXPECT_EQ(f.countedOpens, std::vector<Date>{f.clock.now()});
    EXPECT_EQ(f.analytics.count(ZemboPostHogEvent::onboardingStarted), 1u);
    EXPECT_EQ(f.firstSeenDates.size(), 2u);  // asked at every appearance; the record keeps the first
    EXPECT_TRUE(f.panel->isPanelOpen());
}

TEST(PanelWindow, ClosingHidesThePromptAndCloseWhileClosedIsHarmless) {
    PanelFixture f;
    f.open();
    f.panel->setSupportPromptPresented(true);
    // Closing hides a shown prompt; a second close while closed leaves the panel closed without
    // error.
    f.panel->handlePanelClose();
    EXPECT_FALSE(f.panel->isPanelOpen());
    EXPECT_FALSE(f.panel->isSupportPromptPresented());
    f.panel->handlePanelClose();
    EXPECT_FALSE(f.panel->isPanelOpen());
}

// While the window is closed its views hear of no published value, yet the
// panel's own decisions follow each one; the next opening hands the views
// the latest value, once.
TEST(PanelWindow, ClosedViewsHearNoValueWhileTheDecisionsFollowEach) {
    // Two values published while closed reach no view, yet telemetry holds the latest 0.6 and the
    // chart trigger rose once for the switch to today. Two will-open calls deliver that value
    // once, and the open call adds nothing. While open each publish is heard, and a reopening with
    // nothing new sends nothing.
    PanelFixture f;
    f.open();
    int heard = 0;
    QObject::connect(f.panel.get(), &TrayPanelController::telemetryChanged, [&] { ++heard; });
    f.close();
    ZemboTelemetry value;
    value.sessionUsedGB = 0.5;
    f.store.publish(value);
    value.selectedPeriod = UsagePeriod::today;
    value.sessionUsedGB = 0.6;
    f.store.publish(value);
    EXPECT_EQ(heard, 0);
    EXPECT_DOUBLE_EQ(f.panel->telemetry().sessionUsedGB, 0.6);
    EXPECT_EQ(f.panel->usageChartAnimationTrigger(), 1);  // the calendar period's observer ran

    f.panel->handlePanelWillOpen();
    f.panel->handlePanelWillOpen();
    EXPECT_EQ(heard, 1);
    f.panel->handlePanelOpen();
    EXPECT_EQ(heard, 1);
    f.store.publish(value);
    EXPECT_EQ(heard, 2);
    f.close();
    f.open();  // nothing came meanwhile
    EXPECT_EQ(heard, 2);
}

// Each action logs exactly its own event with no properties, then hides the prompt. Support opens
// the page once; remind later neither opens the page nor suppresses; dismissing permanently stores
// suppressed as true and opens nothing.
TEST(SupportPromptActions, EachSendsItsEventThenActsAndHidesThePrompt) {
    struct Row {
        void (TrayPanelController::*action)();
        ZemboPostHogEvent event;
        bool opensSupportPage;
        bool suppresses;
    };
    // clang-format off
    const Row rows[] = {
        {&TrayPanelController::handleSupportPromptSupport, ZemboPostHogEvent::supportZemboOverlayClicked, true,
         false},
        {&TrayPanelController::handleSupportPromptRemindLater,
         ZemboPostHogEvent::supportOverlayRemindLaterClicked, false, false},
        {&TrayPanelController::handleSupportPromptDismissPermanently,
         ZemboPostHogEvent::supportOverlayCloseClicked, false, true},
    };
    // clang-format on
    for (const Row& row : rows) {
        PanelFixture f;
        f.panel->setSupportPromptPresented(true);
        (f.panel.get()->*row.action)();
        EXPECT_EQ(f.analytics.captures, (std::vector<Capture>{{row.event, {}}}));
        EXPECT_EQ(f.supportPagesOpened, row.opensSupportPage ? 1 : 0);
        EXPECT_EQ(f.defaults.boolValue("Zembo.supportPrompt.suppressed"),
                  row.suppresses ? std::optional<bool>(true) : std::nullopt);
        EXPECT_FALSE(f.panel->isSupportPromptPresented());
    }
}

// The expected history capture carries the period's display label under the "period" property.
Capture usageHistory(const char* period) {
    return {ZemboPostHogEvent::usageHistoryViewed, {{QStringLiteral("period"), QString::fromUtf8(period)}}};
}

// Each opening logs the usage page once. Any period but session also logs the history with its
// label, and reopening logs the same pair again.
TEST(UsagePageEvents, ViewedOncePerAppearanceWithTheHistoryOfALongerPeriod) {
    struct Row {
        UsagePeriod period;
        std::vector<Capture> events;
    };
    const Row rows[] = {
        {UsagePeriod::session, {kUsageViewed}},
        {UsagePeriod::thirtyMinutes, {kUsageViewed, usageHistory("30 mins")}},
        {UsagePeriod::last90Days, {kUsageViewed, usageHistory("Last 90 Days")}},
    };
    for (const Row& row : rows) {
        ZemboTelemetry telemetry;
        telemetry.selectedPeriod = row.period;
        PanelFixture f(telemetry);
        f.open();
        EXPECT_EQ(f.analytics.captures, row.events) << rawValue(row.period).toStdString();

        f.analytics.clear();
        f.close();
        f.open();
        EXPECT_EQ(f.analytics.captures, row.events) << "reopened";
    }
}

// Changing to any period but session logs the history, and choosing the period already selected
// logs nothing. The chart trigger rises only for today, yesterday and the last 30 days (1, 2, then
// 3), not for session or one hour.
TEST(UsagePageEvents, PeriodChangesReportHistoryAndReplayTheChartForCalendarPeriods) {
    PanelFixture f;
    f.open();
    f.analytics.clear();
    struct Step {
        UsagePeriod period;
        std::vector<Capture> events;
        int trigger;
    };
    const Step steps[] = {
        {UsagePeriod::today, {usageHistory("Today")}, 1},
        {UsagePeriod::yesterday, {usageHistory("Yesterday")}, 2},
        {UsagePeriod::session, {}, 2},
        {UsagePeriod::hour, {usageHistory("1 hour")}, 2},
        {UsagePeriod::hour, {}, 2},  // no change, no observer
        {UsagePeriod::last30Days, {usageHistory("Last 30 Days")}, 3},
    };
    for (const Step& step : steps) {
        f.selectPeriod(step.period);
        EXPECT_EQ(f.analytics.captures, step.events) << rawValue(step.period).toStdString();
        EXPECT_EQ(f.panel->usageChartAnimationTrigger(), step.trigger) << rawValue(step.period).toStdString();
        f.analytics.clear();
    }
}

// Asking for today's usage writes today back into the panel's telemetry as the selected period.
TEST(UsagePageEvents, ShowTodayWritesTodayBack) {
    PanelFixture f;
    f.open();
    f.panel->showTodayUsage();
    EXPECT_EQ(f.panel->telemetry().selectedPeriod, UsagePeriod::today);
}

// Usage and speed each log a viewed event on every return; the switch to breakdown adds none here.
TEST(PanelEvents, EachPageReportsItselfAgainWhenSwitchedBackTo) {
    PanelFixture f;
    f.open();
    f.switchTo(View::speed);
    f.switchTo(View::breakdown);
    f.switchTo(View::usage);
    EXPECT_EQ(f.analytics.captures, (std::vector<Capture>{kUsageViewed, kSpeedViewed, kUsageViewed}));
}

// The usage page's viewed task is still queued when the panel switches to speed, so it reports
// nothing when run and only the speed page is logged.
TEST(PanelEvents, APageLeftBeforeItsViewedTaskRanIsNotReported) {
    PanelFixture f;
    f.panel->handlePanelOpen();
    f.panel->switchPanel(View::speed);
    f.scheduler.runPosted();
    EXPECT_EQ(f.analytics.captures, std::vector<Capture>{kSpeedViewed});
}

// With the panel closed, switches and period changes log nothing even after every posted task has
// run.
TEST(PanelEvents, NothingIsReportedWhileThePanelIsClosed) {
    PanelFixture f;
    f.switchTo(View::speed);
    f.selectPeriod(UsagePeriod::today);
    f.scheduler.runPosted();
    EXPECT_TRUE(f.analytics.captures.empty());
}

}  // namespace
}  // namespace zembo
