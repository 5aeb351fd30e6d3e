/*
 * Tests the model behind the usage line chart. UsageLineChartLayout::make turns a plot width, a
 * sample count, a scroll flag and a scroll offset into lane widths, a content width and a maximum
 * offset. The free functions then take that layout and a sample series and return point positions,
 * the hovered lane and its anchor, marker and label emphasis, and a text signature of what is
 * plotted. Every test builds its layout directly, so no widget is created.
 */
#include "ui/charts/usage_line_chart_model.h"

#include "chart_samples.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

namespace zembo {
namespace {

using testing::sample;
using testing::usageSeries;

// Each case fixes the plot width at 300, and the maximum offset is the content width less that
// width. For example, 10 scrollable lanes of 48 give 480, so the maximum offset is 180. Four lanes
// fill the plot at 75 each, with nothing left to scroll. Forty lanes that are not scrollable share
// the 300 at 7.5 each.
TEST(UsageLineChartModelTest, LanesAndScrolling) {
    struct Case {
        int count;
        bool scrollable;
        double laneWidth, contentWidth, maximumOffset;
    };
    // clang-format off
    const Case cases[] = {
        {10, true, 48, 480, 180}, {14, true, 48, 672, 372},  {15, true, 42, 630, 330},
        {31, true, 42, 1302, 1002}, {32, true, 36, 1152, 852}, {4, true, 75, 300, 0},
        {40, false, 7.5, 300, 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        const auto layout = UsageLineChartLayout::make(300, c.count, c.scrollable, 0);
        EXPECT_DOUBLE_EQ(layout.lanes.laneWidth, c.laneWidth) << c.count;
        EXPECT_DOUBLE_EQ(layout.lanes.contentWidth, c.contentWidth) << c.count;
        EXPECT_DOUBLE_EQ(layout.window.maximumOffset, c.maximumOffset) << c.count;
        // A half-lane inset on each side puts the first and last points at their lane centres, not
        // at the plot's edges.
        EXPECT_DOUBLE_EQ(layout.horizontalInset, c.laneWidth / 2) << c.count;
    }
}

TEST(UsageLineChartModelTest, PointsSitInTheMiddleOfTheirLanes) {
    const auto ten = usageSeries(10, 500'000'000);
    // The third argument is the maxValue. At 0.5 GB under a maxValue of 1, each point sits halfway
    // down the 68-pixel plot, at y 34. Its x is half a lane plus i lanes: 24 + 48i.
    const auto points = usageLinePoints(ten, UsageLineChartLayout::make(300, 10, true, 0), 1);
    ASSERT_EQ(points.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_DOUBLE_EQ(points[static_cast<std::size_t>(i)].x(), 24 + 48 * i);
        EXPECT_DOUBLE_EQ(points[static_cast<std::size_t>(i)].y(), 34);
    }
    // A single sample sits in the middle; an all-zero series on the bottom edge;
    // above maxValue on the top edge; with maxValue 0 any traffic is on top.
    const auto single = usageLinePoints(usageSeries(1), UsageLineChartLayout::make(300, 1, false, 0), 5);
    // Under a maxValue of 5, the single default sample rises a fifth of the 68-pixel height above
    // the bottom edge.
    EXPECT_EQ(single, (std::vector<QPointF>{{150, 68 - 68.0 / 5}}));
    const auto zeros = usageLinePoints(usageSeries(3, 0), UsageLineChartLayout::make(300, 3, false, 0), 1);
    EXPECT_EQ(zeros, (std::vector<QPointF>{{50, 68}, {150, 68}, {250, 68}}));
    const auto high = usageLinePoints({sample("a", 5'000'000'000), sample("b", 1000)},
                                      UsageLineChartLayout::make(300, 2, false, 0), 0);
    EXPECT_EQ(high[0].y(), 0);
    EXPECT_EQ(high[1].y(), 0);
}

// Twelve lanes across 300 are 25 wide, so lane 3 spans 75 to just under 100, with its centre at
// 87.5. Hits reach from y 0 down to y 92, which includes the label row below the 68-pixel plot.
TEST(UsageLineChartModelTest, HoverPicksTheLaneUnderThePointer) {
    auto twelve = usageSeries(12, 0);
    twelve[3].receivedBytes = 500'000'000;
    const auto layout = UsageLineChartLayout::make(300, 12, false, 0);
    struct Case {
        QPointF point;
        bool hits;
    };
    // clang-format off
    const Case cases[] = {
        {{75, 10}, true},   {{99.99, 10}, true}, {{87.5, 80}, true},  // the label row counts as its lane
        {{87.5, 92}, true}, {{100, 10}, false},  {{74.9, 10}, false},  // neighbours have no traffic
        {{87.5, 92.1}, false}, {{87.5, -0.1}, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        const auto hover = usageLineHover(layout, twelve, 1, c.point);
        ASSERT_EQ(hover.has_value(), c.hits) << c.point.x() << "," << c.point.y();
        if (hover) {
            // Each hit anchors at the centre of lane 3, halfway down the plot, because 500 MB
            // against a maxValue of 1 is half the height.
            EXPECT_EQ(*hover, (ChartHover{"3-", {87.5, 34}}));
        }
    }
    // An empty series: the placeholder is never hit.
    EXPECT_FALSE(usageLineHover(UsageLineChartLayout::make(300, 1, false, 0), drawnUsageSamples({}), 1, {150, 40}));
}

TEST(UsageLineChartModelTest, ScrolledAnchorStaysInTheViewport) {
    const auto ten = usageSeries(10);
    // Offset 100: the last lane (centre 456) at viewport x 356, beyond the 300 wide viewport.
    const auto layout = UsageLineChartLayout::make(300, 10, true, 100);
    // Viewport x 299 plus offset 100 gives content x 399, which lies in lane 8. That lane's
    // centre, 408, maps to viewport x 308, so the anchor is held at the right edge, 300.
    const auto hover = usageLineHover(layout, ten, 1, {299, 30});
    ASSERT_TRUE(hover);
    EXPECT_EQ(hover->sampleId, "8-");  // content 399: lane 8 (384..432)
    EXPECT_EQ(hover->anchor, QPointF(300, 0));
    // Viewport x 10 plus offset 100 gives content x 110, in lane 2 (96 to 144). Its centre, 120,
    // maps to viewport x 20, which is already inside the viewport.
    EXPECT_EQ(usageLineHover(layout, ten, 1, {10, 30})->anchor, QPointF(20, 0));  // lane 2, centre 120 - 100
}

// Two samples share the id "a-". The marker goes to the one with traffic, not to the first one in
// the list.
TEST(UsageLineChartModelTest, MarkerAndLabelEmphasis) {
    auto drawn = std::vector<UsageSample>{sample("a", 0), sample("a", 5), sample("b", 7)};
    EXPECT_EQ(usageLineMarkerIndex(drawn, QStringLiteral("a-")), 1);  // first with traffic
    EXPECT_EQ(usageLineMarkerIndex(drawn, QStringLiteral("c-")), std::nullopt);
    EXPECT_EQ(usageLineMarkerIndex(drawn, std::nullopt), std::nullopt);
    EXPECT_EQ(usageLineLabelOpacity(drawn[2], std::nullopt), 1);
    EXPECT_EQ(usageLineLabelOpacity(drawn[2], QStringLiteral("b-")), 1);
    // While another id is hovered, every other label is dimmed to 0.35. Without a hover, or on its
    // own id, a label stays fully opaque.
    EXPECT_EQ(usageLineLabelOpacity(drawn[2], QStringLiteral("a-")), 0.35);
}

TEST(UsageLineChartModelTest, PlotSignatureChangesWithBytesAndScale) {
    const auto s = std::vector<UsageSample>{sample("a", 1, 2), sample("b", 30, 0)};
    // The signature joins the two byte counts of each sample with "|" and then appends the scale.
    // Whole numbers carry a trailing ".0", and very small scales switch to exponent form.
    EXPECT_EQ(usageLinePlotSignature(s, 2), "1:2|30:0|2.0");
    EXPECT_EQ(usageLinePlotSignature(s, 0.25), "1:2|30:0|0.25");
    EXPECT_EQ(usageLinePlotSignature({}, 0.0001), "|0.0001");
    EXPECT_EQ(usageLinePlotSignature({}, 0.00001), "|1e-05");
    EXPECT_EQ(usageLinePlotSignature({}, 2000), "|2000.0");
    auto relabelled = s;
    relabelled[0].label = QStringLiteral("z");
    // Labels are left out of the signature, so a relabelled series counts as the same plot.
    EXPECT_EQ(usageLinePlotSignature(relabelled, 2), usageLinePlotSignature(s, 2));
}

}  // namespace
}  // namespace zembo
