#include "ui/charts/usage_history_card.h"

#include "chart_test_environment.h"
#include "motion_probe.h"
#include "qt_printers.h"
#include "ui/charts/chart_tooltip_window.h"
#include "ui/charts/usage_bar_chart.h"
#include "ui/charts/usage_line_chart.h"
#include "ui/kit/motion.h"
#include "ui/kit/scale_fade.h"

#include <QScreen>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace zembo {
namespace {

UsageSample usage(int hour, double gigabytes) {
    return UsageSample{QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0')),
                       static_cast<std::uint64_t>(gigabytes * 1e9), 0, std::nullopt, std::nullopt};
}

// Today in twelve two-hour blocks; the scale is 2.5 GB.
std::vector<UsageSample> today(double scale = 1.0) {
    const double gb[] = {0.1, 0, 0.3, 0.4, 0.5, 0.6, 0.7, 2.0, 1.0, 0.5, 0.2, 0.1};
    std::vector<UsageSample> samples;
    for (int i = 0; i < 12; ++i) samples.push_back(usage(i * 2, gb[i] * scale));
    return samples;
}

class UsageHistoryCardTest : public ::testing::Test {
protected:
    testing::ChartTestEnvironment env;
    UsageHistoryCard card{env.environment};

    void SetUp() override {
        card.setData(UsagePeriod::today, 6.4, today());
        card.resize(316, card.sizeHint().height());
        card.show();
        env.scheduler.runPosted();
    }

    // The lane centre of a sample in the bar chart (plot 282 wide, lanes 23.5).
    static QPointF bar(int index, double y = 60) { return {(index + 0.5) * 282.0 / 12.0, y}; }
    QRect expectedFrame() const {
        const QWidget* area = card.chartArea();
        return keptInArea(chartTooltipFrame(*card.hover().anchor, area->size(), area->mapToGlobal(QPointF(0, 0))),
                          card.screen()->availableGeometry());
    }
};

TEST_F(UsageHistoryCardTest, TooltipWindowIsMadeOnFirstHoverThenMovedRefilledAndHidden) {
    ASSERT_TRUE(card.barChart());
    EXPECT_EQ(card.tooltipBridge()->window(), nullptr);

    testing::movePointer(card.barChart(), bar(7));
    EXPECT_EQ(card.hover().sampleId, "14-");
    EXPECT_EQ(card.hover().anchor, QPointF(7.5 * 23.5, 76 - 2.0 / 2.5 * 76));
    EXPECT_EQ(card.tooltipBridge()->window(), nullptr);  // applied on the next turn
    env.scheduler.runPosted();
    ChartTooltipWindow* window = card.tooltipBridge()->window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->geometry(), expectedFrame());
    EXPECT_EQ(window->card().content().title, "14:00 - 16:00");
    EXPECT_EQ(window->card().content().titleFigure, "2 GB");
    EXPECT_TRUE(window->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));

    testing::movePointer(card.barChart(), bar(3));
    env.scheduler.runPosted();
    EXPECT_EQ(card.tooltipBridge()->window(), window);  // the same window, moved and refilled
    EXPECT_EQ(window->geometry(), expectedFrame());
    EXPECT_EQ(window->card().content().title, "06:00 - 08:00");

    testing::movePointer(card.barChart(), bar(1));  // a sample without traffic
    env.scheduler.runPosted();
    EXPECT_FALSE(card.hover().sampleId);
    EXPECT_FALSE(window->isVisible());

    testing::movePointer(card.barChart(), bar(8));
    env.scheduler.runPosted();
    EXPECT_TRUE(window->isVisible());
    testing::leavePointer(card.barChart());
    env.scheduler.runPosted();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(card.hover(), ChartHoverState{});
}

// The panel under a tray icon in a screen's corner puts the chart at the
// screen's edge: the tooltip over a bar at the edge stays on the screen.
// Without a compositor its window is cut to the card's rounded corners.
TEST_F(UsageHistoryCardTest, TheTooltipStaysOnTheScreenOverABarAtItsEdge) {
    env.desktop.composited = false;
    const QRect area = card.screen()->availableGeometry();
    struct Case {
        const char* name;
        QPoint cardTopLeft;
        int barIndex;
    };
    const Case cases[] = {
        {"right-most bar at the right edge", {area.right() + 1 - card.width(), area.top() + 200}, 11},
        {"left-most bar at the left edge", {area.left(), area.top() + 200}, 0},
        {"tallest bar at the top edge", {area.left() + 200, area.top()}, 7},
    };
    for (const Case& c : cases) {
        card.move(c.cardTopLeft);
        testing::movePointer(card.barChart(), bar(c.barIndex));
        env.scheduler.runPosted();
        ChartTooltipWindow* window = card.tooltipBridge()->window();
        ASSERT_NE(window, nullptr) << c.name;
        EXPECT_TRUE(window->isVisible()) << c.name;
        EXPECT_TRUE(area.contains(window->geometry())) << c.name << ": " << ::testing::PrintToString(window->geometry())
                                                       << " in " << ::testing::PrintToString(area);
        EXPECT_FALSE(window->mask().contains(QPoint(0, 0))) << c.name;
        EXPECT_TRUE(window->mask().contains(QPoint(window->width() / 2, 0))) << c.name;
        testing::leavePointer(card.barChart());
        env.scheduler.runPosted();
    }
}

TEST_F(UsageHistoryCardTest, QueuedUpdatesApplyInOrderAndTheTooltipGoesWithTheChart) {
    testing::movePointer(card.barChart(), bar(7));
    testing::movePointer(card.barChart(), bar(5));
    const QRect second = expectedFrame();
    testing::leavePointer(card.barChart());
    env.scheduler.runPosted();
    ChartTooltipWindow* window = card.tooltipBridge()->window();
    ASSERT_NE(window, nullptr);  // made by the first, moved by the second, hidden by the last
    EXPECT_EQ(window->geometry(), second);
    EXPECT_FALSE(window->isVisible());

    testing::movePointer(card.barChart(), bar(7));
    env.scheduler.runPosted();
    ASSERT_TRUE(window->isVisible());
    card.hide();  // the panel switched to another view
    EXPECT_FALSE(window->isVisible());
    // A hover that arrives while the card is hidden hides instead of showing.
    card.setHover(ChartHoverState{QStringLiteral("14-"), QPointF(10, 10)});
    env.scheduler.runPosted();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(UsageHistoryCardTest, TheTooltipWindowDiesWithTheCard) {
    auto owned = std::make_unique<UsageHistoryCard>(env.environment);
    owned->setData(UsagePeriod::today, 6.4, today());
    owned->resize(316, owned->sizeHint().height());
    owned->show();
    testing::movePointer(owned->barChart(), bar(7));
    env.scheduler.runPosted();
    QPointer<QWidget> window = owned->tooltipBridge()->window();
    ASSERT_TRUE(window);
    testing::movePointer(owned->barChart(), bar(6));  // queued, then the card goes
    owned.reset();
    env.scheduler.runPosted();
    EXPECT_FALSE(window);
}

TEST_F(UsageHistoryCardTest, IdenticalDataResetsNothing) {
    testing::movePointer(card.barChart(), bar(7));
    env.scheduler.runPosted();
    const ChartHoverState hovered = card.hover();
    card.setData(UsagePeriod::today, 6.4, today());
    card.setAnimationTrigger(0);
    env.scheduler.runPosted();
    EXPECT_EQ(card.hover(), hovered);
    EXPECT_TRUE(card.tooltipBridge()->window()->isVisible());
    EXPECT_EQ(card.barChart()->fillProgress(), 1);

    // New byte counts for the same series keep the hover too; another series clears it.
    card.setData(UsagePeriod::today, 6.5, today(1.01));
    EXPECT_EQ(card.hover().sampleId, hovered.sampleId);
    auto shorter = today();
    shorter.pop_back();
    card.setData(UsagePeriod::today, 6.4, shorter);
    env.scheduler.runPosted();
    EXPECT_EQ(card.hover(), ChartHoverState{});
    EXPECT_FALSE(card.tooltipBridge()->window()->isVisible());
}

// A new figure that moves a bar by less than a device pixel puts it there
// at once, as the frames of a glide would all look alike; a larger move
// glides.
TEST_F(UsageHistoryCardTest, ABarMovedLessThanAPixelJumpsAndOneMovedMoreGlides) {
    const testing::MotionOn motion;
    auto nudged = today();
    nudged[7].receivedBytes += 10'000'000;  // 0.01 of 2.5 GB: 0.3 px
    card.setData(UsagePeriod::today, 6.4, nudged);
    EXPECT_EQ(testing::finishAnimations(*card.barChart()), 0);
    auto grown = nudged;
    grown[7].receivedBytes += 200'000'000;  // 6 px
    card.setData(UsagePeriod::today, 6.4, grown);
    EXPECT_GT(testing::finishAnimations(*card.barChart()), 0);
}

TEST_F(UsageHistoryCardTest, TheLineGlidesOnNewFiguresAndRisesOnlyForANewSeries) {
    card.setStyle(SpeedChartStyle::line);
    UsageLineChart* line = card.lineChart();
    ASSERT_NE(line, nullptr);
    const ChartValueVector shown = line->displayedValues();
    ASSERT_EQ(shown, usageChartValues(today()));

    motion::setEnabled(true);  // watch the start of each animation
    card.setData(UsagePeriod::today, 6.4, today());
    EXPECT_EQ(line->displayedValues(), shown);  // nothing restarted
    card.setData(UsagePeriod::today, 6.4 * 1.5, today(1.5));
    EXPECT_EQ(line->displayedValues(), shown);  // the glide starts from what is drawn
    auto longer = today();
    longer.push_back(usage(24, 0.1));
    card.setData(UsagePeriod::today, 6.5, longer);
    EXPECT_EQ(line->displayedValues(), ChartValueVector{std::vector<double>(13, 0.0)});  // rises from the bottom
    motion::setEnabled(false);
}

TEST_F(UsageHistoryCardTest, DoubleClickClearsTheHoverThenTogglesTheStyle) {
    QSignalSpy styles(&card, &UsageHistoryCard::styleChanged);
    testing::movePointer(card.barChart(), bar(7));
    env.scheduler.runPosted();
    testing::doubleClick(card.barChart(), bar(7));
    EXPECT_EQ(card.style(), SpeedChartStyle::line);
    EXPECT_EQ(card.hover(), ChartHoverState{});
    EXPECT_NE(card.lineChart(), nullptr);
    env.scheduler.runPosted();
    EXPECT_FALSE(card.tooltipBridge()->window()->isVisible());

    testing::doubleClick(card.chartArea(), QPointF(5, 5));  // an empty part of the area
    env.scheduler.runPosted();
    EXPECT_EQ(card.style(), SpeedChartStyle::bar);
    ASSERT_EQ(styles.count(), 2);
    EXPECT_EQ(styles[0][0].value<SpeedChartStyle>(), SpeedChartStyle::line);
    // Bars, line, bars: the line came into view once.
    EXPECT_EQ(env.analytics.captures, (std::vector<testing::RecordingProductAnalytics::Capture>{
                                          {ZemboPostHogEvent::lineGraphViewed, {{"screen", "usage"}}}}));
}

TEST_F(UsageHistoryCardTest, ABarLineSwapShrinksTheOldChartAndGrowsTheNewOne) {
    testing::MotionOn motion;
    card.setStyle(SpeedChartStyle::line);
    // The incoming chart starts small and clear; the outgoing one's picture
    // lies over it, at full size, until the swap moves.
    UsageLineChart* line = card.lineChart();
    ASSERT_NE(line, nullptr);
    auto* arriving = qobject_cast<ScaleFadeEffect*>(line->graphicsEffect());
    ASSERT_NE(arriving, nullptr);
    EXPECT_EQ(arriving->progress(), 0.0);
    EXPECT_EQ(arriving->scale(), 0.985);
    EXPECT_EQ(card.barChart(), nullptr);

    EXPECT_GT(testing::finishAnimations(card), 0);
    EXPECT_EQ(line->graphicsEffect(), nullptr);
}

TEST_F(UsageHistoryCardTest, APeriodChangeClearsTheHover) {
    testing::movePointer(card.barChart(), bar(7));
    card.setData(UsagePeriod::today, 6.4, today());
    EXPECT_TRUE(card.hover().sampleId);
    card.setData(UsagePeriod::yesterday, 6.4, today());
    EXPECT_EQ(card.hover(), ChartHoverState{});
}

TEST_F(UsageHistoryCardTest, ANewTriggerRegrowsTheBarsFromZero) {
    card.setAnimationTrigger(5);
    EXPECT_EQ(card.barChart()->fillProgress(), 0);
    env.scheduler.runPosted();
    EXPECT_EQ(card.barChart()->fillProgress(), 1);
}

TEST_F(UsageHistoryCardTest, CustomBarsOpenOnTheirLatestDataAndScrollWhileThePointerRestsAtAnEdge) {
    // Twenty days, the last eight of them quiet.
    std::vector<UsageSample> days;
    for (int d = 1; d <= 20; ++d) days.push_back(usage(d, d <= 12 ? 0.5 : 0));
    card.setData(UsagePeriod::custom, 6, days);
    UsageBarChart* bars = card.barChart();
    ASSERT_EQ(bars->currentLayout().window.maximumOffset, 20 * 42 - 282);
    EXPECT_DOUBLE_EQ(bars->edgeScroll().offset(), 12 * 42 - 282);  // day 12 at the plot's right edge
    testing::movePointer(bars, QPointF(2, 40));
    env.scheduler.advance(0.3);
    EXPECT_DOUBLE_EQ(bars->edgeScroll().offset(), 12 * 42 - 282 - 33);  // 11 steps of 3
    testing::leavePointer(bars);
    env.scheduler.advance(1);
    EXPECT_DOUBLE_EQ(bars->edgeScroll().offset(), 12 * 42 - 282 - 33);
    // The same series with new figures stays where the user left it; a new
    // series opens on its latest data again.
    days[11] = usage(12, 0.8);
    card.setData(UsagePeriod::custom, 6.3, days);
    EXPECT_DOUBLE_EQ(bars->edgeScroll().offset(), 12 * 42 - 282 - 33);
    days.pop_back();
    days[18] = usage(19, 0.2);
    card.setData(UsagePeriod::custom, 6.5, days);
    EXPECT_DOUBLE_EQ(bars->edgeScroll().offset(), 19 * 42 - 282);
}

}  // namespace
}  // namespace zembo
