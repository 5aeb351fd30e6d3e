/*
 * Drives the panel's speed page through PanelFixture. The tests cover which content the page shows
 * for each period and realtime mode, how vertical swipes switch the realtime mode behind a quiet
 * time, how notification routes and tutorial steps force a period and mode, and which analytics
 * events are captured. SpeedFixture opens the panel on the speed view. Its showPeriod runs the
 * scheduler's posted tasks after each selection, and the event test relies on that. Most tests
 * build a fresh fixture, except where state carried across visits is the point.
 */
#include "panel_fixture.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

namespace zembo {
namespace {

using testing::kSpeedViewed;
using testing::PanelFixture;
using Capture = testing::RecordingProductAnalytics::Capture;
using Mode = RealtimeSpeedMode;
using Step = ZemboTutorialStep;

// The speed page on screen in an open panel.
struct SpeedFixture : PanelFixture {
    // Passing the speed view makes the panel open on this page; page() dereferences speedPage()
    // without a check, so it assumes that page exists.
    explicit SpeedFixture(ZemboTelemetry telemetry = {}) : PanelFixture(std::move(telemetry), ZemboPanelView::speed) {}
    SpeedPanelController& page() { return *panel->speedPage(); }
    // Runs posted tasks after the selection so that work queued by it, such as the history event
    // checked in SpeedPageEvents, has happened before the test looks.
    void showPeriod(SpeedPeriod period) {
        page().setSelectedPeriod(period);
        scheduler.runPosted();
    }
};

// A fresh id per request keeps requests distinct; the tests vary only the view and the detail.
ZemboNotificationRouteRequest route(ZemboPanelView view, std::optional<ZemboNotificationRouteDetail> detail) {
    return {QUuid::createUuid(), view, detail};
}

// Peak and lowest speed stay unset unless given, so rows can test each field on its own.
SpeedSample sample(double download, double upload, std::optional<double> extreme = {},
                   std::optional<double> lowest = {}) {
    SpeedSample s;
    s.download = download;
    s.upload = upload;
    s.extremeSpeed = extreme;
    s.lowestSpeed = lowest;
    return s;
}

// The history chart appears only if some sample of the selected period has a nonzero download,
// upload, peak or lowest value. A missing entry, an empty list and all-zero samples all give the
// empty state, and the content height stays 190 in every case.
TEST(SpeedPageContent, HistoryChartOnlyWhenASampleCarriesData) {
    struct Row {
        const char* name;
        std::optional<std::vector<SpeedSample>> samples;  // none: the period has no entry
        SpeedContent content;
    };
    const Row rows[] = {
        {"no entry", std::nullopt, SpeedContent::emptyState},
        {"empty list", std::vector<SpeedSample>{}, SpeedContent::emptyState},
        {"all zero", std::vector<SpeedSample>{sample(0, 0), sample(0, 0, 0.0, 0.0)}, SpeedContent::emptyState},
        {"download", std::vector<SpeedSample>{sample(0, 0), sample(0.01, 0)}, SpeedContent::historyChart},
        {"upload", std::vector<SpeedSample>{sample(0, 0.01)}, SpeedContent::historyChart},
        {"peak only", std::vector<SpeedSample>{sample(0, 0, 3.0)}, SpeedContent::historyChart},
        {"lowest only", std::vector<SpeedSample>{sample(0, 0, std::nullopt, 0.5)}, SpeedContent::historyChart},
    };
    for (const Row& row : rows) {
        ZemboTelemetry telemetry;
        if (row.samples) {
            telemetry.speedSamplesByPeriod[SpeedPeriod::lastWeek] = *row.samples;
        }
        // Data of another period does not count.
        telemetry.speedSamplesByPeriod[SpeedPeriod::today] = {sample(50, 10)};
        SpeedFixture f(telemetry);
        f.page().setSelectedPeriod(SpeedPeriod::lastWeek);
        EXPECT_EQ(f.page().content(telemetry), row.content) << row.name;
        EXPECT_EQ(f.page().speedContentHeight(), 190) << row.name;
    }
}

// The realtime dial gives the gauge, height 190 and a bottom exclusion of 72 for swipes. The speed
// test mode gives height 236, no exclusion and no realtime content. The chosen mode survives a
// visit to today and back to session, and the switcher is hidden on other periods.
TEST(SpeedPageContent, RealtimeShowsTheDialOrTheSpeedTestWhateverTheRates) {
    SpeedFixture f;  // rates 0, no samples
    EXPECT_EQ(f.page().content(f.panel->telemetry()), SpeedContent::gauge);
    EXPECT_TRUE(f.page().showsRealtimeContent());
    EXPECT_EQ(f.page().speedContentHeight(), 190);
    EXPECT_EQ(f.page().verticalSwipeBottomExclusion(), 72);

    f.page().selectRealtimeMode(Mode::speedTest);
    EXPECT_EQ(f.page().content(f.panel->telemetry()), SpeedContent::speedTest);
    EXPECT_FALSE(f.page().showsRealtimeContent());
    EXPECT_EQ(f.page().speedContentHeight(), 236);
    EXPECT_EQ(f.page().verticalSwipeBottomExclusion(), 0);

    // The mode outlives a visit to another period.
    f.page().setSelectedPeriod(SpeedPeriod::today);
    EXPECT_TRUE(f.page().showsRealtimeContent());
    EXPECT_FALSE(f.page().showsModeSwitcher());
    f.page().setSelectedPeriod(SpeedPeriod::session);
    EXPECT_EQ(f.page().realtimeMode(), Mode::speedTest);
}

// The period name appears lower-cased in the message, so last30Days reads as "30 days". Title,
// button, orange accent and the three symbols are the same for every period.
TEST(SpeedPageContent, EmptyStateNamesThePeriodInLowerCase) {
    struct Row {
        SpeedPeriod period;
        const char* message;
    };
    const Row rows[] = {
        {SpeedPeriod::lastWeek, "No download or upload samples were captured for last week."},
        {SpeedPeriod::today, "No download or upload samples were captured for today."},
        {SpeedPeriod::last30Days, "No download or upload samples were captured for 30 days."},
        {SpeedPeriod::custom, "No download or upload samples were captured for custom."},
    };
    for (const Row& row : rows) {
        const EmptyStateContent empty = speedEmptyState(row.period);
        EXPECT_EQ(empty.message, row.message);
        EXPECT_EQ(empty.title, "No speed data");
        EXPECT_EQ(empty.buttonTitle, "Show today");
        EXPECT_EQ(empty.accent, Color::systemColor(SystemColor::orange));
        EXPECT_EQ(empty.symbols, (QStringList{"speedometer", "wifi.slash", "clock"}));
    }
}

// Waits add up from the last taken swipe: 300 and then 180 makes exactly 480 ms and is refused,
// while 10 more makes 490 and is taken. A swipe asking for the mode already shown still counts as
// taken and restarts the quiet time. The following down swipe at 300 ms is therefore refused, and
// one 481 ms after the taken swipe succeeds.
TEST(SpeedPageSwipe, QuietTimeIsMoreThan480MillisecondsAndEveryTakenSwipeRestartsIt) {
    struct Swipe {
        int waitMs;
        double dy;
        Mode mode;  // after the swipe
    };
    // clang-format off
    const Swipe swipes[] = {
        {0, 1.0, Mode::speedTest},   // down: the speed test
        {300, -1.0, Mode::speedTest},  // too soon, whatever its direction
        {180, -1.0, Mode::speedTest},  // exactly 480 ms after the taken one
        {10, -1.0, Mode::realtime},  // 490 ms
        {481, -1.0, Mode::realtime},   // asks for the mode shown: taken, nothing changes...
        {300, 1.0, Mode::realtime},    // ...but the quiet time started again
        {181, 0.0, Mode::speedTest},   // 481 ms after it; a zero delta counts as down
    };
    // clang-format on
    SpeedFixture f;
    for (const Swipe& swipe : swipes) {
        // The clock advances in seconds, so the milliseconds are divided by 1000.
        f.clock.advance(swipe.waitMs / 1000.0);
        f.page().handleRealtimeModeScroll(swipe.dy);
        EXPECT_EQ(f.page().realtimeMode(), swipe.mode) << "after " << swipe.waitMs << " ms, dy " << swipe.dy;
    }
}

// A swipe on a non-realtime period is ignored without starting the quiet time, so an immediate
// swipe on session is still taken. During a tutorial step the page refuses vertical swipes
// altogether.
TEST(SpeedPageSwipe, NoVerticalSwipeOutsideRealtimeOrDuringTheTutorial) {
    SpeedFixture f;
    f.page().setSelectedPeriod(SpeedPeriod::today);
    f.page().handleRealtimeModeScroll(5);
    f.page().setSelectedPeriod(SpeedPeriod::session);
    EXPECT_EQ(f.page().realtimeMode(), Mode::realtime);
    // The ignored swipe left no quiet time behind.
    f.page().handleRealtimeModeScroll(5);
    EXPECT_EQ(f.page().realtimeMode(), Mode::speedTest);

    // Moving past the quiet time ensures the later refusal comes from the tutorial, not the timer.
    f.clock.advance(1);
    f.panel->setTutorialStep(Step::breakdownOverview);
    f.panel->switchPanel(ZemboPanelView::speed);  // a step elsewhere turns the page's swipes off too
    // Switching panels yields a new page, so the pointer is checked before page() dereferences it.
    ASSERT_NE(f.panel->speedPage(), nullptr);
    EXPECT_FALSE(f.page().acceptsVerticalSwipes());
    f.page().handleRealtimeModeScroll(-5);
    EXPECT_EQ(f.page().realtimeMode(), Mode::realtime);  // a new page starts at the dial
}

// Only a route to the speed view with the speedTestResult detail selects session, switches to the
// speed test and calls the fixture's restore hook once. Any other route leaves lastWeek and the
// dial untouched.
TEST(SpeedPageRoute, OnlyARouteToTheLastSpeedTestResultOpensIt) {
    struct Row {
        const char* name;
        ZemboNotificationRouteRequest request;
        bool opens;
    };
    const Row rows[] = {
        {"speed test result", route(ZemboPanelView::speed, ZemboNotificationRouteDetail::speedTestResult), true},
        {"speed, no detail", route(ZemboPanelView::speed, std::nullopt), false},
        {"speed, activity", route(ZemboPanelView::speed, ZemboNotificationRouteDetail::activityMonitorNetwork), false},
        {"usage page", route(ZemboPanelView::usage, ZemboNotificationRouteDetail::speedTestResult), false},
    };
    for (const Row& row : rows) {
        SpeedFixture f;
        f.page().setSelectedPeriod(SpeedPeriod::lastWeek);
        f.panel->handleRouteRequest(row.request);
        EXPECT_EQ(f.page().selectedPeriod(), row.opens ? SpeedPeriod::session : SpeedPeriod::lastWeek) << row.name;
        EXPECT_EQ(f.page().realtimeMode(), row.opens ? Mode::speedTest : Mode::realtime) << row.name;
        EXPECT_EQ(f.page().showsRealtimeContent(), !row.opens) << row.name;  // the control row hides
        EXPECT_EQ(f.restoreCount, row.opens ? 1 : 0) << row.name;
    }
}

// A held route is not used up: each time the speed page appears it reopens the result and bumps
// restoreCount, even after the dial was picked again.
TEST(SpeedPageRoute, AHeldRouteOpensTheResultAtEveryAppearance) {
    PanelFixture f;
    f.heldRoute = route(ZemboPanelView::speed, ZemboNotificationRouteDetail::speedTestResult);
    f.open();
    EXPECT_EQ(f.restoreCount, 0);  // the usage page does not read it
    for (int visit = 1; visit <= 2; ++visit) {
        f.switchTo(ZemboPanelView::speed);
        EXPECT_EQ(f.panel->speedPage()->realtimeMode(), Mode::speedTest);
        EXPECT_EQ(f.restoreCount, visit);
        f.panel->speedPage()->selectRealtimeMode(Mode::realtime);
        f.switchTo(ZemboPanelView::usage);
    }
}

// The speedMode, speedDial and speedSwipe steps force session and the realtime dial whatever was
// chosen before; other steps keep both period and mode. Clearing the step does not bring back the
// earlier choice.
TEST(SpeedPageTutorial, DialStepsForceRealtimeWithTheDialOthersChangeNothing) {
    struct Row {
        Step step;
        SpeedPeriod period;
        Mode mode;
        bool forced;
    };
    const Row rows[] = {
        {Step::speedMode, SpeedPeriod::thisMonth, Mode::realtime, true},
        {Step::speedDial, SpeedPeriod::session, Mode::speedTest, true},
        {Step::speedSwipe, SpeedPeriod::custom, Mode::speedTest, true},
        {Step::breakdownOverview, SpeedPeriod::thisMonth, Mode::speedTest, false},
        {Step::usageSwipe, SpeedPeriod::session, Mode::speedTest, false},
    };
    for (const Row& row : rows) {
        SpeedFixture f;
        f.page().selectRealtimeMode(row.mode);
        f.page().setSelectedPeriod(row.period);
        f.page().setTutorialStep(row.step);
        EXPECT_EQ(f.page().selectedPeriod(), row.forced ? SpeedPeriod::session : row.period)
            << static_cast<int>(row.step);
        EXPECT_EQ(f.page().realtimeMode(), row.forced ? Mode::realtime : row.mode) << static_cast<int>(row.step);
        // Leaving the tutorial restores nothing.
        f.page().setTutorialStep(std::nullopt);
        EXPECT_EQ(f.page().realtimeMode(), row.forced ? Mode::realtime : row.mode);
    }
}

// When the tutorial switches to the speed page, the held route is applied first (restoreCount 1,
// speed test). The tutorial step then forces the dial, so realtime is what remains.
TEST(SpeedPageTutorial, OnAppearanceTheRouteComesFirstAndTheTutorialWins) {
    PanelFixture f;
    f.heldRoute = route(ZemboPanelView::speed, ZemboNotificationRouteDetail::speedTestResult);
    f.open();
    f.panel->setTutorialStep(Step::speedSwipe);  // switches to the speed page
    SpeedPanelController* page = f.panel->speedPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(f.restoreCount, 1);
    EXPECT_EQ(page->selectedPeriod(), SpeedPeriod::session);
    EXPECT_EQ(page->realtimeMode(), Mode::realtime);
}

// The expected history capture carries the period's display label, for example "Last 90 Days", as
// its period property.
Capture speedHistory(const char* period) {
    return {ZemboPostHogEvent::speedHistoryViewed, {{QStringLiteral("period"), QString::fromUtf8(period)}}};
}

// Opening captures kSpeedViewed once, and each period change except session captures a history
// event with the period's label. Reopening with custom still selected records both the viewed
// event and the custom history event again.
TEST(SpeedPageEvents, ViewedOncePerAppearanceAndHistoryForEveryPeriodButRealtime) {
    SpeedFixture f;
    f.open();
    struct Change {
        SpeedPeriod period;
        std::vector<Capture> events;
    };
    const Change changes[] = {
        {SpeedPeriod::today, {speedHistory("Today")}},
        {SpeedPeriod::last90Days, {speedHistory("Last 90 Days")}},
        {SpeedPeriod::session, {}},
        {SpeedPeriod::custom, {speedHistory("Custom")}},
    };
    EXPECT_EQ(f.analytics.captures, std::vector<Capture>{kSpeedViewed});
    for (const Change& change : changes) {
        f.analytics.clear();
        f.showPeriod(change.period);
        EXPECT_EQ(f.analytics.captures, change.events) << rawValue(change.period).toStdString();
    }
    // Reopened with Custom still selected.
    f.analytics.clear();
    // Captures were cleared before closing, so the expectation holds only if closing itself
    // records nothing.
    f.close();
    f.open();
    EXPECT_EQ(f.analytics.captures, (std::vector<Capture>{kSpeedViewed, speedHistory("Custom")}));
}

// realtimeModeChanged fires only on an actual change: reselecting the shown realtime mode emits
// nothing, and switching to the speed test emits once.
TEST(SpeedPageEvents, ModeSwitcherPickingTheShownModeChangesNothing) {
    SpeedFixture f;
    int changes = 0;
    QObject::connect(&f.page(), &SpeedPanelController::realtimeModeChanged, [&] { ++changes; });
    f.page().selectRealtimeMode(Mode::realtime);
    EXPECT_EQ(changes, 0);
    f.page().selectRealtimeMode(Mode::speedTest);
    EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace zembo
