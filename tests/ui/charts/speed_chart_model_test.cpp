/*
 * Checks the speed chart's model functions: which samples count as carrying data, the bar layout
 * per period, bar heights and hit testing, the line chart's points and nearest-point hover, and
 * the line's data signature and emphasis. Samples come from the shared helpers. Hover results name
 * a sample by its id, which is the label followed by "-".
 */
#include "ui/charts/speed_chart_model.h"

#include "chart_samples.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

namespace zembo {
namespace {

using testing::speed;
using testing::speedSeries;

// Any non-zero download, upload, peak or lowest speed counts as data; extremes set to zero do not.
// An empty series is drawn as one placeholder that carries no data.
TEST(SpeedChartModelTest, HasData) {
    SpeedSample peakOnly = speed("a", 0);
    peakOnly.extremeSpeed = 3;
    SpeedSample lowestOnly = speed("b", 0);
    lowestOnly.lowestSpeed = 0.5;
    SpeedSample zeros = speed("c", 0);
    zeros.extremeSpeed = 0;
    zeros.lowestSpeed = 0;
    EXPECT_TRUE(speed("d", 0, 1).carriesData());
    EXPECT_TRUE(peakOnly.carriesData());
    EXPECT_TRUE(lowestOnly.carriesData());
    EXPECT_FALSE(zeros.carriesData());
    const auto placeholder = drawnSpeedSamples({});
    ASSERT_EQ(placeholder.size(), 1u);
    EXPECT_EQ(placeholder[0].id(), "---");
    EXPECT_FALSE(placeholder[0].carriesData());
}

// Each 300 wide row leaves a 272 plot. Lanes split it evenly, except custom with 10 samples, which
// keeps 58 px lanes and so gives 580 px of scrolling content. The radii fit 0.38 of the bar, at
// most 8: 12 gives 4.56, and 34 gives 8.
TEST(SpeedChartModelTest, BarLayoutTable) {
    struct Case {
        SpeedPeriod period;
        double width;
        int count;
        double plotWidth, laneWidth, contentWidth, barWidth, radius;
    };
    const Case cases[] = {
        {SpeedPeriod::today, 300, 12, 272, 272.0 / 12, 272, 12, 4.56},
        {SpeedPeriod::thisWeek, 300, 7, 272, 272.0 / 7, 272, 0.46 * 272 / 7, 0.38 * 0.46 * 272 / 7},
        {SpeedPeriod::thisMonth, 300, 4, 272, 68, 272, 34, 8},
        {SpeedPeriod::custom, 300, 3, 272, 272.0 / 3, 272, 34, 8},
        {SpeedPeriod::custom, 300, 10, 272, 58, 580, 31.32, 8},
        {SpeedPeriod::session, 300, 30, 272, 272.0 / 30, 272, 12, 4.56},
        {SpeedPeriod::last90Days, 20, 1, 1, 1, 1, 20, 7.6},  // narrower than 29: a plot of 1
    };
    for (const auto& c : cases) {
        const auto layout = SpeedBarChartLayout::make(c.period, c.width, c.count);
        const std::string name = rawValue(c.period).toStdString() + " x" + std::to_string(c.count);
        EXPECT_DOUBLE_EQ(layout.plotWidth, c.plotWidth) << name;
        EXPECT_DOUBLE_EQ(layout.lanes.laneWidth, c.laneWidth) << name;
        EXPECT_DOUBLE_EQ(layout.lanes.contentWidth, c.contentWidth) << name;
        EXPECT_NEAR(layout.barWidth, c.barWidth, 1e-9) << name;
        EXPECT_NEAR(layout.cornerRadius, c.radius, 1e-9) << name;
    }
}

TEST(SpeedChartModelTest, BarHeightsAndAnchors) {
    struct Case {
        double download;
        double height;
    };
    // Heights fit 76 px per 150 Mbps of download, with no cap above (300 gives 152). A sample with
    // data gets at least 18: 10 Mbps would be about 5 px but draws 18.
    const Case cases[] = {{75, 38}, {150, 76}, {300, 152}, {10, 18}, {0, 0}};
    const auto layout = SpeedBarChartLayout::make(SpeedPeriod::thisMonth, 300, 4);  // lanes 68, bars 34
    for (const auto& c : cases) {
        const auto drawn = std::vector<SpeedSample>{speed("a", c.download)};
        EXPECT_DOUBLE_EQ(speedBarHeight(drawn[0]), c.height) << c.download;
        // The hover point sits at x 34, the first lane's centre. The anchor is the bar's top, 76 −
        // height, so a 300 Mbps bar anchors above the plot at −76.
        const auto hover = speedBarHover(layout, {speed("a", c.download), speed("b", 1)}, {34, 10}, 0);
        if (c.download > 0) {
            ASSERT_TRUE(hover) << c.download;
            EXPECT_EQ(hover->anchor, QPointF(34, 76 - c.height)) << c.download;
        } else {
            EXPECT_FALSE(hover);
        }
    }
    // Data only through the upload still gets the 18 px bar.
    EXPECT_DOUBLE_EQ(speedBarHeight(speed("u", 0, 5)), 18);
}

TEST(SpeedChartModelTest, BarHitTestEdgesOverlapAndScroll) {
    const auto drawn = speedSeries(4);
    const auto layout = SpeedBarChartLayout::make(SpeedPeriod::thisMonth, 300, 4);  // centres 34, 102, ...; bars 34
    // The first bar spans x 17 up to but not including 51, and its y range stops before the
    // baseline at 76.
    EXPECT_EQ(speedBarHover(layout, drawn, {17, 0}, 0)->sampleId, "0-");            // left edge inside
    EXPECT_EQ(speedBarHover(layout, drawn, {51, 10}, 0), std::nullopt);             // right edge outside
    EXPECT_EQ(speedBarHover(layout, drawn, {34, 76.5}, 0), std::nullopt);           // label row
    EXPECT_EQ(speedBarHover(layout, drawn, {34, 76}, 0), std::nullopt);             // bottom edge

    // Overlapping bars (lanes 9.07, bars 12): the lower index wins.
    const auto crowded = SpeedBarChartLayout::make(SpeedPeriod::today, 300, 30);
    // At x 10 the point hits both bar 0 (centre 4.53, reaching to 10.53) and bar 1 (starting at
    // 7.6).
    EXPECT_EQ(speedBarHover(crowded, speedSeries(30), {10, 10}, 0)->sampleId, "0-");

    // Scrolled custom content: anchor = lane centre + offset, kept within the plot.
    const auto custom = SpeedBarChartLayout::make(SpeedPeriod::custom, 300, 10);  // lanes 58, plot 272
    // The point is in content coordinates. x 320 falls in lane 5 (290 to 348, centre 319), and the
    // anchor shifts by the offset to 119. The next two cases clamp −71 up to 0 and 319 down to the
    // plot's 272.
    EXPECT_DOUBLE_EQ(speedBarHover(custom, speedSeries(10), {320, 10}, -200)->anchor.x(), 319 - 200);
    EXPECT_DOUBLE_EQ(speedBarHover(custom, speedSeries(10), {30, 10}, -100)->anchor.x(), 0);
    EXPECT_DOUBLE_EQ(speedBarHover(custom, speedSeries(10), {310, 10}, 0)->anchor.x(), 272);
}

TEST(SpeedChartModelTest, DimmingSparesSamplesWithoutData) {
    const std::optional<QString> hovered = QStringLiteral("a-");
    // Only a sample that has data and is not the hovered one dims; with nothing hovered, none
    // dims.
    EXPECT_TRUE(isSpeedSampleDimmed(speed("b", 5), hovered));
    EXPECT_FALSE(isSpeedSampleDimmed(speed("a", 5), hovered));
    EXPECT_FALSE(isSpeedSampleDimmed(speed("b", 0), hovered));
    EXPECT_FALSE(isSpeedSampleDimmed(speed("b", 5), std::nullopt));
}

TEST(SpeedChartModelTest, LinePointsAreUnclamped) {
    const auto points = speedLinePoints(300, 68, {speed("a", 75), speed("b", 150), speed("c", 300), speed("d", 0)});
    // x steps by 300 / 3 = 100 and y = 68 − download × 68 / 150, so 300 Mbps lands at −68, above
    // the plot. A lone sample sits at x 0.
    EXPECT_EQ(points, (std::vector<QPointF>{{0, 34}, {100, 0}, {200, -68}, {300, 68}}));
    EXPECT_EQ(speedLinePoints(300, 68, {speed("a", 75)}), (std::vector<QPointF>{{0, 34}}));
}

TEST(SpeedChartModelTest, LineHoverPicksTheNearestPoint) {
    auto five = speedSeries(5);
    five[4].download = 0;
    const auto layout = SpeedLineChartLayout::make(300, 5, false);  // step 75
    struct Case {
        QPointF point;
        std::optional<QString> id;
    };
    // clang-format off
    const Case cases[] = {
        {{37.5, 10}, "1-"},  {{37.4, 10}, "0-"},  {{0, 91}, "0-"},  // the label row still hovers
        {{300, 10}, std::nullopt},                                 // nearest has no data
        {{262.6, 10}, std::nullopt},  {{262.4, 10}, "3-"},
        {{-0.1, 10}, std::nullopt},   {{150, 92.1}, std::nullopt}, {{300.1, 10}, std::nullopt},
    };
    // clang-format on
    for (const auto& c : cases) {
        // The step is 300 / 4 = 75, and x 37.5, the midpoint, goes to the later sample. Only the
        // nearest sample is tried, so near 300 nothing hovers because the last sample has no data.
        // Points outside 0 to 300 by 0 to 92 miss.
        const auto hover = speedLineHover(layout, five, c.point, 0);
        EXPECT_EQ(hover ? std::optional(hover->sampleId) : std::nullopt, c.id) << c.point.x() << "," << c.point.y();
    }
    EXPECT_EQ(speedLineHover(layout, five, {80, 10}, 0)->anchor, QPointF(75, 34));

    // One sample with data: anywhere hovers it, anchored at x 0.
    const auto oneLayout = SpeedLineChartLayout::make(300, 1, false);
    // An upload-only sample has no download height, so its anchor sits at the bottom, y 68.
    EXPECT_EQ(speedLineHover(oneLayout, {speed("x", 0, 4)}, {250, 50}, 0)->anchor, QPointF(0, 68));
    // The placeholder of an empty series has no data.
    EXPECT_FALSE(speedLineHover(oneLayout, drawnSpeedSamples({}), {150, 40}, 0));

    // Scrollable: 10 samples in 300 give lanes of 58, content 580, step 64.44.
    const auto scroll = SpeedLineChartLayout::make(300, 10, true);
    EXPECT_DOUBLE_EQ(scroll.lanes.contentWidth, 580);
    // Content x 580 is the last point (9 × 64.44); with the offset −280 its anchor lands at 300.
    const auto far = speedLineHover(scroll, speedSeries(10), {580, 10}, -280);
    EXPECT_EQ(far->sampleId, "9-");
    EXPECT_DOUBLE_EQ(far->anchor.x(), 300);
}

TEST(SpeedChartModelTest, LineSignatureAndEmphasis) {
    auto s = std::vector<SpeedSample>{speed("9", 12.349, 0.5), speed("10", -1.239, 0)};
    // Each entry is label:download:upload in hundredths, cut toward zero (1234.9 gives 1234,
    // −123.9 gives −123), and entries are joined with "|".
    EXPECT_EQ(speedLineDataSignature(s), "9:1234:50|10:-123:0");
    auto tiny = s;
    tiny[0].download = 12.3449;  // the same whole hundredths
    EXPECT_EQ(speedLineDataSignature(tiny), speedLineDataSignature(s));
    EXPECT_EQ(speedLineDataSignature({}), "");

    auto drawn = std::vector<SpeedSample>{speed("a", 0), speed("a", 5), speed("b", 0)};
    // The marker goes to the first sample with that id that carries data, skipping the empty "a"
    // at index 0.
    EXPECT_EQ(speedLineMarkerIndex(drawn, QStringLiteral("a-")), 1);
    EXPECT_EQ(speedLineMarkerIndex(drawn, QStringLiteral("b-")), std::nullopt);  // no data: no marker
    // Labels fade to 0.35 whenever another id is hovered, even for a sample without data, unlike
    // bar dimming.
    EXPECT_EQ(speedLineLabelOpacity(drawn[2], QStringLiteral("a-")), 0.35);
    EXPECT_EQ(speedLineLabelOpacity(drawn[2], std::nullopt), 1);
}

}  // namespace
}  // namespace zembo
