/*
 * Tests the usage history card's model functions. These cover rounding the value axis up to a
 * fixed step table, choosing the chart's maximum from the samples and a total, the header text and
 * looking up the hovered sample by id. LineGraphViewTracker records the lineGraphViewed analytics
 * event from a task posted to a manual scheduler. The event is recorded only if the line style is
 * still shown when that task runs, and only once for each time the line appears. ChartHoverState
 * keeps the hovered id and its anchor together, and toggled flips between bar and line.
 */
#include "ui/charts/history_card_model.h"
#include "ui/charts/usage_history_card_model.h"

#include "manual_scheduler.h"
#include "qt_printers.h"
#include "recording_product_analytics.h"

#include <gtest/gtest.h>

namespace zembo {
namespace {

// Converts gigabytes to bytes with a factor of 1e9, truncating any fraction.
UsageSample gb(const QString& label, double gigabytes) {
    return UsageSample{label, static_cast<std::uint64_t>(gigabytes * 1e9), 0, std::nullopt, std::nullopt};
}

// The ceiling is the smallest entry in kUsageAxisSteps that is at least the value. Zero and
// negative values get the floor of 0.0001. Above 1000 the value rounds up to the next multiple of
// 1000, so 4321 gives 5000 and 1e6 + 1 gives 1,001,000.
TEST(UsageHistoryCardModelTest, AxisCeilingSteps) {
    // clang-format off
    const std::pair<double, double> cases[] = {
        {0, 0.0001},    {-5, 0.0001},  {0.0001, 0.0001}, {0.00011, 0.00025}, {0.3, 0.5},  {1, 1},
        {1.2, 2.5},     {7, 10},       {730, 1000},      {1000, 1000},        {1000.5, 2000}, {4321, 5000},
        {1e6 + 1, 1'001'000},
    };
    // clang-format on
    for (const auto& [value, ceiling] : cases) {
        EXPECT_DOUBLE_EQ(usageAxisCeiling(value), ceiling) << value;
    }
    // The step lookup depends on the table being in ascending order.
    EXPECT_TRUE(std::is_sorted(kUsageAxisSteps.begin(), kUsageAxisSteps.end()));
}

// Each case rounds up with usageAxisCeiling. A total of 2 over four non-empty samples gives 2 / 4
// = 0.5, which beats the peak's 0.25. With a single non-empty sample the whole total is used, so 2
// becomes 2.5 and 3 becomes 5.
TEST(UsageHistoryCardModelTest, ChartMaxValue) {
    struct Case {
        const char* name;
        std::vector<UsageSample> samples;
        double total;
        double expected;
    };
    const Case cases[] = {
        {"no samples: the total's ceiling", {}, 3, 5},
        {"all zero", {gb("a", 0), gb("b", 0)}, 0, 0.0001},
        {"one sample of 3 GB", {gb("a", 3), gb("b", 0)}, 3, 5},
        {"the average beats the peak", {gb("a", 0.2), gb("b", 0.2), gb("c", 0.1), gb("d", 0.05)}, 2, 0.5},
        {"one non-empty sample: the whole total", {gb("a", 0.2), gb("b", 0)}, 2, 2.5},
        {"above 1000", {gb("a", 1234.5)}, 1234.5, 2000},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(usageChartMaxValue(c.samples, c.total), c.expected) << c.name;
    }
}

TEST(UsageHistoryCardModelTest, HeaderAndHoveredSample) {
    EXPECT_EQ(usageHistoryHeader(UsagePeriod::last30Days), "Usage • 30 Days");
    EXPECT_EQ(usageHistoryHeader(UsagePeriod::today), "Usage • Today");

    // Two samples share the id "y-", and the first one (2 GB) is returned. An unknown id or no id
    // gives nullopt.
    auto twins = std::vector<UsageSample>{gb("x", 1), gb("y", 2), gb("y", 3)};
    EXPECT_EQ(hoveredUsageSample(twins, QStringLiteral("y-"))->receivedBytes, 2'000'000'000u);
    EXPECT_FALSE(hoveredUsageSample(twins, QStringLiteral("z-")));
    EXPECT_FALSE(hoveredUsageSample(twins, std::nullopt));
}

class LineGraphViewTrackerTest : public ::testing::Test {
protected:
    testing::ManualScheduler scheduler;
    testing::RecordingProductAnalytics analytics;
    // Every capture from this tracker carries the screen value "usage".
    LineGraphViewTracker tracker{analytics, scheduler, QStringLiteral("usage")};
};

// Two captures are expected. The first is the line shown before the first run. A second
// chartShown(line) while the line is already up adds nothing, and the next one comes only after
// bar is shown again.
TEST_F(LineGraphViewTrackerTest, OncePerAppearanceOfTheLine) {
    tracker.chartShown(SpeedChartStyle::bar);
    tracker.chartShown(SpeedChartStyle::line);  // double-click
    scheduler.runPosted();
    tracker.chartShown(SpeedChartStyle::line);  // a re-render keeps the same line
    tracker.chartShown(SpeedChartStyle::bar);
    tracker.chartShown(SpeedChartStyle::line);
    scheduler.runPosted();
    const testing::RecordingProductAnalytics::Capture expected{ZemboPostHogEvent::lineGraphViewed,
                                                               {{"screen", "usage"}}};
    EXPECT_EQ(analytics.captures, (std::vector{expected, expected}));
}

// Posted tasks check whether the line is still shown. Switching back to bar or calling chartHidden
// before runPosted cancels the capture.
TEST_F(LineGraphViewTrackerTest, NothingWhenTheLineLeavesBeforeTheTaskRuns) {
    tracker.chartShown(SpeedChartStyle::line);
    tracker.chartShown(SpeedChartStyle::bar);  // two quick double-clicks
    scheduler.runPosted();
    tracker.chartShown(SpeedChartStyle::line);
    tracker.chartHidden();  // the panel switched away
    scheduler.runPosted();
    EXPECT_TRUE(analytics.captures.empty());

    tracker.chartShown(SpeedChartStyle::line);  // shown again later
    scheduler.runPosted();
    EXPECT_EQ(analytics.count(ZemboPostHogEvent::lineGraphViewed), 1u);
}

// set stores the id and anchor together, and clear resets both to empty.
TEST(ChartHoverStateTest, IdAndAnchorTravelTogether) {
    ChartHoverState state;
    state.set(ChartHover{"a-", {3, 4}});
    EXPECT_EQ(state.sampleId, "a-");
    EXPECT_EQ(state.anchor, QPointF(3, 4));
    state.clear();
    EXPECT_FALSE(state.sampleId);
    EXPECT_FALSE(state.anchor);
    EXPECT_EQ(toggled(SpeedChartStyle::bar), SpeedChartStyle::line);
    EXPECT_EQ(toggled(SpeedChartStyle::line), SpeedChartStyle::bar);
}

}  // namespace
}  // namespace zembo
