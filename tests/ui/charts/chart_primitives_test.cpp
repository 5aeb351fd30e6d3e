/*
 * Checks the chart building blocks. It covers ChartValueVector arithmetic, equality and
 * interpolation, and ChartSeriesTransition moving displayed values toward a target. It also covers
 * the geometry helpers that turn values in a frame into line points, smooth cubic paths, dot rects
 * and bottom-up bars. Last come chartLanes and indicesWithin, which choose the lanes or points a
 * scrolled viewport must paint. Each case uses frames and values whose results can be worked out
 * by hand.
 */
#include "ui/charts/chart_lanes.h"
#include "ui/charts/chart_primitives.h"
#include "ui/charts/chart_value_vector.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zembo {
namespace {

using V = std::vector<double>;

TEST(ChartValueVectorTest, ArithmeticPadsTheShorterOperandWithZeros) {
    struct Case {
        V a;
        char op;
        V b;
        V expected;
    };
    const Case cases[] = {
        {{1, 2}, '+', {10}, {11, 2}},
        {{1}, '-', {1, 2, 3}, {0, -2, -3}},
        {{}, '+', {4, 5}, {4, 5}},
        {{4, 5}, '-', {}, {4, 5}},
        {{}, '+', {}, {}},
    };
    for (const auto& c : cases) {
        const ChartValueVector a{c.a};
        const ChartValueVector b{c.b};
        // Missing entries count as 0: {1} - {1, 2, 3} becomes {1 - 1, 0 - 2, 0 - 3}.
        const ChartValueVector result = c.op == '+' ? a + b : a - b;
        EXPECT_EQ(result.values, c.expected);
        ChartValueVector inPlace = a;
        // The compound operators must give the same vector as the binary ones.
        c.op == '+' ? inPlace += b : inPlace -= b;
        EXPECT_EQ(inPlace, result);
    }
}

TEST(ChartValueVectorTest, ScaleMagnitudeAndStrictEquality) {
    ChartValueVector v{{3, -4}};
    // 3 squared plus -4 squared is 25.
    EXPECT_DOUBLE_EQ(v.magnitudeSquared(), 25);
    EXPECT_EQ(v.scale(0.5).values, (V{1.5, -2}));
    EXPECT_EQ(ChartValueVector::zero().scale(3), ChartValueVector::zero());
    EXPECT_EQ(ChartValueVector::zero().magnitudeSquared(), 0);

    // Equality compares stored values exactly: length matters, so zero() differs from {0, 0}, and
    // NaN never equals itself.
    EXPECT_NE(ChartValueVector::zero(), (ChartValueVector{{0, 0}}));
    EXPECT_NE((ChartValueVector{{1}}), (ChartValueVector{{1, 0}}));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE((ChartValueVector{{nan}}), (ChartValueVector{{nan}}));
}

TEST(ChartValueVectorTest, InterpolationBetweenSeriesOfDifferentLengths) {
    // A new sample grows from 0; a sample that goes away sinks towards 0.
    const ChartValueVector from{{2}};
    const ChartValueVector to{{4, 6}};
    // The shorter side is padded with 0 first, so {2, 0} to {4, 6} at 0.5 gives {3, 3}; the result
    // keeps the longer length even at 0 or 1.
    EXPECT_EQ(interpolated(from, to, 0.5).values, (V{3, 3}));
    EXPECT_EQ(interpolated(to, from, 0.5).values, (V{3, 3}));
    EXPECT_EQ(interpolated(to, from, 1.0).values, (V{2, 0}));
    EXPECT_EQ(interpolated(from, to, 0.0).values, (V{2, 0}));
}

TEST(ChartValueVectorTest, SeriesTransitionMovesFromWhatIsShown) {
    ChartSeriesTransition t;
    // Halfway from {0, 0} at max 1 to {2, 4} at max 5 shows {1, 2} and a max of (1 + 5) / 2 = 3.
    t.reset(ChartValueVector{{0, 0}}, 1);
    t.retarget(ChartValueVector{{2, 4}}, 5);
    t.setProgress(0.5);
    EXPECT_EQ(t.displayedValues().values, (std::vector<double>{1, 2}));
    EXPECT_DOUBLE_EQ(t.displayedMaxValue(), 3);
    // A new target mid-way starts from the values on screen.
    t.retarget(ChartValueVector{{3, 2}}, 3);
    EXPECT_EQ(t.displayedValues().values, (std::vector<double>{1, 2}));
    t.setProgress(1);
    EXPECT_EQ(t.displayedValues().values, (std::vector<double>{3, 2}));
    // The max moves from the shown 3 to the new 3.
    EXPECT_DOUBLE_EQ(t.displayedMaxValue(), 3);
}

struct PointsCase {
    const char* name;
    V values;
    QRectF frame;
    double maxValue;
    double inset;
    std::vector<QPointF> expected;
};

TEST(ChartPrimitivesTest, LinePoints) {
    const QRectF frame(0, 0, 100, 50);
    // clang-format off
    const PointsCase cases[] = {
        {"empty", {}, frame, 10, 5, {}},
        {"single value at the inset", {5}, frame, 10, 5, {{5, 25}}},
        {"all zero on the bottom edge", {0, 0, 0}, frame, 10, 0, {{0, 50}, {50, 50}, {100, 50}}},
        {"above max clamps to the top, negative to the bottom", {20, -3}, frame, 10, 10, {{10, 0}, {90, 50}}},
        {"max 0 counts as 1e-6", {0.000001, 0, -1}, frame, 0, 0, {{0, 0}, {50, 50}, {100, 50}}},
        {"frame narrower than the insets", {1, 2, 3}, QRectF(0, 0, 10, 50), 3, 8, {{8, 200.0 / 6}, {8, 50.0 / 3}, {8, 0}}},
        {"offset frame", {1}, QRectF(10, 20, 100, 50), 2, 0, {{10, 45}}},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Worked: {5} of max 10 in a 50-high frame sits half way up at y 25, at the left inset x
        // 5. Values clamp into the frame, and a max of 0 acts as 1e-6. When the insets exceed the
        // width every x stays at the inset; there the value 1 of max 3 gives y = 50 - 50 / 3 = 200
        // / 6.
        const auto points = chartLinePoints(ChartValueVector{c.values}, c.frame, c.maxValue, c.inset);
        ASSERT_EQ(points.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(points[i].x(), c.expected[i].x(), 1e-9) << c.name << " #" << i;
            EXPECT_NEAR(points[i].y(), c.expected[i].y(), 1e-9) << c.name << " #" << i;
        }
    }
}

TEST(ChartPrimitivesTest, SmoothPathIsCatmullRomWithEndsAsTheirOwnNeighbours) {
    const QRectF frame(0, 0, 120, 60);
    // No values give no start point.
    EXPECT_FALSE(smoothChartPath({}, frame, 1, 0).start);

    const ChartCurve one = smoothChartPath(ChartValueVector{{1}}, frame, 1, 0);
    ASSERT_TRUE(one.start);
    EXPECT_TRUE(one.segments.empty());

    // Two points: a straight segment, controls at one and five sixths of the chord.
    const ChartCurve two = smoothChartPath(ChartValueVector{{0, 1}}, frame, 1, 0);
    ASSERT_EQ(two.segments.size(), 1u);
    // The points are (0, 60) and (120, 0); with each end as its own neighbour, the controls are
    // the ends moved a sixth of the chord: (20, 50) and (100, 10).
    EXPECT_EQ(two.segments[0], (ChartCubic{QPointF(20, 50), QPointF(100, 10), QPointF(120, 0)}));

    // Three points (0,60) (60,0) (120,60).
    const ChartCurve three = smoothChartPath(ChartValueVector{{0, 1, 0}}, frame, 1, 0);
    ASSERT_EQ(three.segments.size(), 2u);
    EXPECT_EQ(*three.start, QPointF(0, 60));
    // First control: (0, 60) + ((60, 0) - (0, 60)) / 6 = (10, 50); second: (60, 0) - ((120, 60) -
    // (0, 60)) / 6 = (40, 0).
    EXPECT_EQ(three.segments[0], (ChartCubic{QPointF(10, 50), QPointF(40, 0), QPointF(60, 0)}));
    EXPECT_EQ(three.segments[1], (ChartCubic{QPointF(80, 0), QPointF(110, 50), QPointF(120, 60)}));
}

TEST(ChartPrimitivesTest, DotsSitOnThePointsAndHideZerosUnlessAsked) {
    const QRectF frame(0, 0, 100, 40);
    const ChartValueVector values{{0, 2, -1}};
    const auto all = chartDotRects(values, frame, 4, 6, 0, true);
    ASSERT_EQ(all.size(), 3u);
    // A 6 x 6 rect centred on (50, 20), the line point of the value 2.
    EXPECT_EQ(all[1], QRectF(47, 17, 6, 6));
    const auto visible = chartDotRects(values, frame, 4, 6, 0, false);
    // With the last flag false, the dots for both 0 and -1 are dropped.
    ASSERT_EQ(visible.size(), 1u);
    EXPECT_EQ(visible[0], all[1]);
}

TEST(ChartPrimitivesTest, BottomUpBar) {
    struct Case {
        double fill;
        double radius;
        std::optional<QRectF> rect;
        double expectedRadius;
    };
    // Bars grow up from the frame's bottom edge at y 76.
    const QRectF frame(10, 0, 20, 76);
    // clang-format off
    const Case cases[] = {
        {0, 8, std::nullopt, 0},
        {-5, 8, std::nullopt, 0},
        {std::numeric_limits<double>::quiet_NaN(), 8, std::nullopt, 0},
        {30, 8, QRectF(10, 46, 20, 30), 8},
        {6, 8, QRectF(10, 70, 20, 6), 3},      // a low bar's corners shrink to half its height
        {200, 8, QRectF(10, 0, 20, 76), 8},   // never taller than its frame
    };
    // clang-format on
    for (const auto& c : cases) {
        // Zero, negative and NaN fills give no bar. A fill of 30 reaches y 76 - 30 = 46. The
        // corner radius is capped at half the height, 6 / 2 = 3, and a fill of 200 clamps to the
        // 76-high frame.
        const auto bar = bottomUpBar(frame, c.fill, c.radius);
        ASSERT_EQ(bar.has_value(), c.rect.has_value()) << c.fill;
        if (bar) {
            EXPECT_EQ(bar->rect, *c.rect) << c.fill;
            EXPECT_DOUBLE_EQ(bar->cornerRadius, c.expectedRadius) << c.fill;
        }
    }
}

// The charts paint only the lanes a viewport can show: every lane whose
// pieces reach into the viewport must be in the range, and the range stays
// about as small as the viewport.
TEST(ChartLanesTest, VisibleLanesHoldEveryLaneReachingIntoTheViewport) {
    struct Case {
        const char* name;
        int count;
        double laneWidth;
        double viewport;
        double halfExtent;
    };
    const Case cases[] = {
        {"a year of days in 36 px lanes", 365, 36, 282, 10.4},
        {"bars wider than their lanes", 40, 8, 100, 6},
        {"lanes wider than the viewport", 5, 400, 300, 12},
        {"one lane", 1, 300, 300, 12},
    };
    for (const Case& c : cases) {
        const ChartLanes lanes = chartLanes(c.viewport, c.count, c.laneWidth);
        const double maximumOffset = lanes.contentWidth - c.viewport;
        // About 98 offsets spread over the whole scroll range, at least 1 point apart; if
        // maximumOffset is negative the loop runs no offsets at all.
        for (double offset = 0; offset <= maximumOffset; offset += std::max(1.0, maximumOffset / 97)) {
            const IndexRange range = lanes.visible(offset, c.viewport, c.halfExtent);
            // A lane reaches out by whichever is wider: the drawn half extent or half the lane.
            const double half = std::max(c.halfExtent, lanes.laneWidth / 2);
            int reaching = 0;
            for (int i = 0; i < c.count; ++i) {
                const double center = lanes.center(i);
                if (center + half >= offset && center - half <= offset + c.viewport) {
                    ++reaching;
                    EXPECT_TRUE(i >= range.first && i < range.end) << c.name << " offset " << offset << " lane " << i;
                }
            }
            // At most 4 lanes beyond those that reach may be included, keeping the range close to
            // the viewport.
            EXPECT_LE(range.end - range.first, reaching + 4) << c.name << " offset " << offset;
        }
    }
    // Without a spacing every index is kept; an empty window keeps none.
    EXPECT_EQ(indicesWithin(0, 0, 7, 10, 20), (IndexRange{0, 7}));
    EXPECT_EQ(indicesWithin(0, 10, 7, 30, 20), (IndexRange{0, 0}));
    // Points from edge to edge (no inset): 10 points 50 apart, window 120..230.
    EXPECT_EQ(indicesWithin(0, 50, 10, 120, 230), (IndexRange{1, 7}));
}

}  // namespace
}  // namespace zembo
