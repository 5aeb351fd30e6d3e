/*
 * Tests the pure layout and hit-test functions behind the usage bar chart.
 * UsageBarChartLayout::make turns a period, widget width, sample count and scroll offset into
 * plot, lane, bar and scroll-window sizes. The hover, height and dimming functions then work from
 * that layout together with the drawn samples and a max value. Further checks cover the scroll
 * window's fades, the data signature that decides when chart data counts as changed, and axis
 * labels that follow the usage unit setting.
 */
#include "ui/charts/usage_bar_chart_model.h"

#include "platform/user_defaults.h"
#include "chart_samples.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

namespace zembo {
namespace {

using testing::sample;
using testing::usageSeries;

// A width of 334 leaves a 300-wide plot, so 34 px go to the value column, and 134 leaves 100. The
// content width is count × lane and the maximum offset is content − plot. For example, 10 lanes of
// 48 give 480 − 300 = 180. Four samples of 75 exactly fill the plot and do not scroll.
TEST(UsageBarChartModelTest, LayoutOfLanesBarsAndScrolling) {
    struct Case {
        const char* name;
        UsagePeriod period;
        double width;
        int count;
        // The corner radius is 0.38 × bar width with a cap of 8. So 20.88 gives 7.9344 and 12
        // gives 4.56, while bars of 24 stop at 8.
        double plotWidth, laneWidth, contentWidth, barWidth, cornerRadius, maximumOffset;
    };
    const Case cases[] = {
        {"custom, 10 samples scroll", UsagePeriod::custom, 334, 10, 300, 48, 480, 24, 8, 180},
        {"custom, 40 samples use 36 lanes", UsagePeriod::custom, 334, 40, 300, 36, 1440, 20.88, 7.9344, 1140},
        {"custom, 15 samples use 42 lanes", UsagePeriod::custom, 334, 15, 300, 42, 630, 24, 8, 330},
        {"custom, 4 samples share the plot", UsagePeriod::custom, 334, 4, 300, 75, 300, 24, 8, 0},
        {"today never scrolls", UsagePeriod::today, 134, 12, 100, 100.0 / 12, 100, 12, 4.56, 0},
        {"narrow chart keeps a plot of 1", UsagePeriod::thisMonth, 20, 1, 1, 1, 1, 20, 7.6, 0},
    };
    for (const auto& c : cases) {
        // The last argument is the scroll offset, which is 0 here so each layout starts at the
        // left.
        const auto layout = UsageBarChartLayout::make(c.period, c.width, c.count, 0);
        EXPECT_DOUBLE_EQ(layout.plotWidth, c.plotWidth) << c.name;
        EXPECT_DOUBLE_EQ(layout.lanes.laneWidth, c.laneWidth) << c.name;
        EXPECT_DOUBLE_EQ(layout.lanes.contentWidth, c.contentWidth) << c.name;
        EXPECT_NEAR(layout.barWidth, c.barWidth, 1e-9) << c.name;
        EXPECT_NEAR(layout.cornerRadius, c.cornerRadius, 1e-9) << c.name;
        EXPECT_DOUBLE_EQ(layout.window.maximumOffset, c.maximumOffset) << c.name;
        // A layout counts as scrollable only when the maximum offset exceeds 1. The 4-sample and
        // today cases therefore stay fixed.
        EXPECT_EQ(layout.window.scrollable, c.maximumOffset > 1) << c.name;
    }
}

// The viewport is always 300 wide. The requested offset is clamped to 0..(content − 300), so 400
// becomes 180 and −20 becomes 0. A leading fade shows when scrolled in and a trailing fade when
// more content lies to the right. A maximum offset of only 1.5 is scrollable but shows no fades.
TEST(UsageBarChartModelTest, FadesFollowTheScrollPosition) {
    struct Case {
        double contentWidth;
        double offset;
        double visible;
        bool scrollable, leading, trailing;
    };
    // clang-format off
    const Case cases[] = {
        {480, 0, 0, true, false, true},      {480, 90, 90, true, true, true},
        {480, 180, 180, true, true, false},  {480, 400, 180, true, true, false},  // beyond the end
        {480, -20, 0, true, false, true},    {301.5, 0, 0, true, false, false},   // max 1.5: no fades
        {301.5, 1.5, 1.5, true, false, false}, {300, 50, 0, false, false, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        // When content is no wider than the viewport (300 of 300), the window is not scrollable
        // and the visible offset stays 0 even when 50 is asked for.
        const ChartScrollWindow w = chartScrollWindow(c.contentWidth, 300, c.offset);
        EXPECT_DOUBLE_EQ(w.visibleOffset, c.visible) << c.contentWidth << " @" << c.offset;
        EXPECT_EQ(w.scrollable, c.scrollable) << c.contentWidth << " @" << c.offset;
        EXPECT_EQ(w.leadingFade, c.leading) << c.contentWidth << " @" << c.offset;
        EXPECT_EQ(w.trailingFade, c.trailing) << c.contentWidth << " @" << c.offset;
    }
}

// Each period maps a lane width to a bar width by its own rule. For custom, lane 20 gives 0.58 ×
// 20 = 11.6, while lane 5 rises to 10 and lane 48 stops at 24.
TEST(UsageBarChartModelTest, BarWidthTable) {
    struct Case {
        UsagePeriod period;
        double lane;
        double width;
    };
    // clang-format off
    const Case cases[] = {
        {UsagePeriod::session, 40, 16.8},     {UsagePeriod::today, 10, 12},        {UsagePeriod::thisYear, 100, 22},
        {UsagePeriod::thirtyMinutes, 2, 12},  {UsagePeriod::hour, 50, 21},         {UsagePeriod::yesterday, 60, 22},
        {UsagePeriod::thisWeek, 40, 18.4},    {UsagePeriod::lastWeek, 20, 14},     {UsagePeriod::last30Days, 80, 26},
        {UsagePeriod::thisMonth, 50, 27},     {UsagePeriod::lastMonth, 10, 20},    {UsagePeriod::last90Days, 90, 34},
        {UsagePeriod::custom, 20, 11.6},      {UsagePeriod::custom, 5, 10},        {UsagePeriod::custom, 48, 24},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_NEAR(usageBarWidth(c.period, c.lane), c.width, 1e-9)
            << rawValue(c.period).toStdString() << " " << c.lane;
    }
}

TEST(UsageBarChartModelTest, HeightsAndDimming) {
    // With a max of 1, half of 1e9 bytes takes half of the 76 px plot height, giving 38.
    EXPECT_DOUBLE_EQ(usageBarHeight(sample("a", 500'000'000), 1), 38);
    EXPECT_DOUBLE_EQ(usageBarHeight(sample("a", 1), 1), 18);  // any traffic gets 18
    EXPECT_DOUBLE_EQ(usageBarHeight(sample("a", 0), 1), 0);
    // A max of 0 is treated as 1000 bytes. So 2000 bytes give 2 × 76 = 152, which is taller than
    // the plot.
    EXPECT_DOUBLE_EQ(usageBarHeight(sample("a", 2000), 0), 152);  // max 0 counts as 1000 bytes; not capped

    // The hovered id "b-" matches the sample labelled "b". Every other sample with traffic is
    // dimmed.
    const std::optional<QString> hovered = QStringLiteral("b-");
    EXPECT_TRUE(isUsageBarDimmed(sample("a", 5), hovered));
    EXPECT_FALSE(isUsageBarDimmed(sample("b", 5), hovered));
    EXPECT_FALSE(isUsageBarDimmed(sample("a", 0), hovered));  // no traffic: never dimmed
    EXPECT_FALSE(isUsageBarDimmed(sample("a", 5), std::nullopt));
}

TEST(UsageBarChartModelTest, HoverHitsTracksAtTheirEdges) {
    // today, plot 300 wide, 3 lanes of 100, bars 22 wide centred at 50, 150, 250.
    const auto drawn = std::vector<UsageSample>{sample("0", 500'000'000), sample("1", 0), sample("2", 1)};
    // With a width of 334 for today and 3 samples, the plot is 300 wide. The 22-wide bar centred
    // at 50 covers x 39..61, and the hit area is the full track from y 0 to 76, not just the drawn
    // bar.
    const auto layout = UsageBarChartLayout::make(UsagePeriod::today, 334, 3, 0);
    struct Case {
        QPointF point;
        std::optional<int> index;
    };
    // clang-format off
    const Case cases[] = {
        {{39, 0}, 0},             // left and top edge are inside
        {{60.99, 75.99}, 0},
        {{61, 10}, std::nullopt},  // right edge is outside
        {{50, 76}, std::nullopt},  // bottom edge is outside
        {{50, 80}, std::nullopt},  // over the labels
        {{50, -1}, std::nullopt},
        {{150, 40}, std::nullopt},  // a sample without traffic
        {{250, 70}, 2},
        {{400, 40}, std::nullopt},
    };
    // clang-format on
    for (const auto& c : cases) {
        // A max value of 1 scales the bars as in the height test, so 500 MB reaches y 38.
        const auto hover = usageBarHover(layout, drawn, 1, c.point);
        ASSERT_EQ(hover.has_value(), c.index.has_value()) << c.point.x() << "," << c.point.y();
        if (hover) {
            EXPECT_EQ(hover->sampleId, drawn[static_cast<std::size_t>(*c.index)].id());
        }
    }
    // Anchors: the top of the full-height bar; the minimum bar for a tiny sample.
    EXPECT_EQ(usageBarHover(layout, drawn, 1, {50, 40})->anchor, QPointF(50, 38));
    // One byte still draws the minimum bar of 18, so the anchor sits at 76 − 18 = 58.
    EXPECT_EQ(usageBarHover(layout, drawn, 1, {250, 40})->anchor, QPointF(250, 58));
    // With maxValue 0, 1000 bytes fill the plot: above that the anchor lies above it.
    EXPECT_EQ(usageBarHover(layout, drawn, 0, {50, 40})->anchor, QPointF(50, 76 - 38'000'000.0));
}

// An empty series is drawn as a single "--" placeholder lane, which has no traffic and cannot be
// hovered.
TEST(UsageBarChartModelTest, HoverEdgeCases) {
    // The placeholder of an empty series: one lane, nothing to hit.
    const auto placeholder = drawnUsageSamples({});
    ASSERT_EQ(placeholder.size(), 1u);
    EXPECT_EQ(placeholder[0].label, "--");
    const auto one = UsageBarChartLayout::make(UsagePeriod::today, 334, 1, 0);
    EXPECT_FALSE(usageBarHover(one, placeholder, 1, {150, 40}));

    // Overlapping bars (lanes 8.33 wide, bars 12): the lower index wins.
    const auto twelve = usageSeries(12);
    // Twelve lanes of 8.33 hold 12-wide bars. x = 9 falls in bar 0 (−1.83..10.17) and in bar 1
    // (6.5..18.5), and the first match is kept.
    const auto narrow = UsageBarChartLayout::make(UsagePeriod::today, 134, 12, 0);
    EXPECT_EQ(usageBarHover(narrow, twelve, 1, {9, 40})->sampleId, "0-");

    // Bars partly out of view aim the tooltip at the viewport's edge.
    const auto many = usageSeries(10);
    const auto atStart = UsageBarChartLayout::make(UsagePeriod::custom, 334, 10, 0);
    // Bar 6's centre at 312 lies past the 300-wide plot, so the anchor x is clamped to the
    // viewport edge at 300.
    const auto right = usageBarHover(atStart, many, 1, {300, 40});  // lane 6: 300..324, centre 312
    ASSERT_TRUE(right);
    EXPECT_EQ(right->sampleId, "6-");
    EXPECT_EQ(right->anchor, QPointF(300, 0));
    const auto scrolled = UsageBarChartLayout::make(UsagePeriod::custom, 334, 10, 170);
    // At offset 170, screen x 0 is content x 170, which is inside bar 3. Its centre of 168 maps to
    // screen −2, so the anchor is clamped to 0.
    const auto left = usageBarHover(scrolled, many, 1, {0, 40});  // lane 3: 156..180, centre 168
    ASSERT_TRUE(left);
    EXPECT_EQ(left->sampleId, "3-");
    EXPECT_EQ(left->anchor.x(), 0);
    EXPECT_EQ(usageBarHover(scrolled, many, 1, {90, 40})->sampleId, "5-");  // content 260, lane 5
}

// The signature is made of the period name, the count, the first label and range label, and the
// last label and range label, joined by "|". Bytes, the middle samples and marker times are left
// out, so changes there keep the same signature.
TEST(UsageBarChartModelTest, DataSignatureIgnoresBytesAndTheMiddle) {
    auto a = std::vector<UsageSample>{sample("Mon", 1), sample("Tue", 2), sample("Wed", 3)};
    a[0].rangeLabel = QStringLiteral("Jan 1");
    const QString base = usageChartDataSignature(UsagePeriod::thisWeek, a);
    EXPECT_EQ(base, "This Week|3|Mon|Jan 1|Wed|");
    // An empty series keeps every field but leaves the label slots empty.
    EXPECT_EQ(usageChartDataSignature(UsagePeriod::custom, {}), "Custom|0||||");

    auto bytes = a;
    bytes[0].receivedBytes = 99;
    bytes[1].label = QStringLiteral("X");
    bytes[2].markerTime = QStringLiteral("12:00");
    EXPECT_EQ(usageChartDataSignature(UsagePeriod::thisWeek, bytes), base);

    auto last = a;
    last[2].rangeLabel = QStringLiteral("r");
    EXPECT_NE(usageChartDataSignature(UsagePeriod::thisWeek, last), base);
    EXPECT_NE(usageChartDataSignature(UsagePeriod::lastWeek, a), base);
}

// A fresh UserDefaults uses automatic units, which switches to MB below 1 GB. Setting the usage
// units key to "gigabytes" forces decimal GB. Each array lists the top, middle and zero labels.
TEST(UsageBarChartModelTest, AxisLabelsFollowTheUnitSetting) {
    UserDefaults defaults;
    EXPECT_EQ(usageAxisLabels(2, defaults), (std::array<QString, 3>{"2 GB", "1 GB", "0"}));
    EXPECT_EQ(usageAxisLabels(0.5, defaults), (std::array<QString, 3>{"500 MB", "250 MB", "0"}));
    defaults.setString("Zembo.settings.usageUnits", "gigabytes");
    EXPECT_EQ(usageAxisLabels(0.5, defaults), (std::array<QString, 3>{"0.5 GB", "0.25 GB", "0"}));
}

}  // namespace
}  // namespace zembo
