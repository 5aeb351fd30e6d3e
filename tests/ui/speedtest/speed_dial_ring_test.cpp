#include "ui/speedtest/speed_dial_ring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace zembo {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(SpeedDialRingTest, TicksSpreadOverTwoHundredDegreesAcrossTheTop) {
    struct Case {
        int ticks;
        int index;
        double angle;
    };
    // clang-format off
    const Case cases[] = {
        {34, 0, -100.0}, {34, 16, -100.0 + 3200.0 / 33}, {34, 17, -100.0 + 3400.0 / 33}, {34, 33, 100.0},
        {2, 0, -100.0},  {2, 1, 100.0},
        // One tick cannot spread: it stands straight up instead of dividing by zero.
        {1, 0, 0.0},
    };
    // clang-format on
    for (const Case& c : cases) {
        const SpeedDialRing ring{c.ticks};
        EXPECT_NEAR(ring.tickAngle(c.index), c.angle, 1e-9) << c.ticks << " ticks, tick " << c.index;
    }
    EXPECT_NEAR(SpeedDialRing{34}.tickAngle(17), 3.0303, 1e-4);

    // Tick 0 of the gauge lies 10 degrees below the left horizontal, its
    // ends 85 and 119 from the centre.
    const SpeedDialRing gauge{34, 5.0, 34.0, 102.0};
    const QPointF first = gauge.tickCenter(0);
    EXPECT_NEAR(first.x(), -102.0 * std::cos(10.0 * M_PI / 180), 1e-9);
    EXPECT_NEAR(first.y(), 102.0 * std::sin(10.0 * M_PI / 180), 1e-9);
    EXPECT_EQ(gauge.unrotatedTickRect(), QRectF(-2.5, -119.0, 5.0, 34.0));
    EXPECT_EQ((SpeedDialRing{0}.tickCount()), 0);
    EXPECT_EQ((SpeedDialRing{-3}.tickCount()), 0);
}

// The opacities of all 34 ticks for a fraction, rounded to two places.
std::vector<double> opacities(double fraction) {
    const SpeedDialRing ring{34};
    std::vector<double> out;
    for (int i = 0; i < 34; ++i) {
        out.push_back(std::round(ring.litOpacity(i, fraction) * 100) / 100);
    }
    return out;
}

// Fully lit up to `full` ticks, then one tick at `partial`, then unlit.
std::vector<double> lit(int full, double partial = 0.0) {
    std::vector<double> out(34, 0.0);
    for (int i = 0; i < full; ++i) {
        out[i] = 1.0;
    }
    if (full < 34) {
        out[full] = partial;
    }
    return out;
}

TEST(SpeedDialRingTest, GaugeLightsTheRateOverItsScale) {
    struct Case {
        const char* name;
        double speed;
        double scale;
        std::vector<double> opacities;
    };
    const Case cases[] = {
        {"a quarter", 50, 200, lit(8, 0.5)},
        {"nearly full", 99, 100, lit(33, 0.66)},
        {"zero", 0, 100, lit(0)},
        {"negative rate", -5, 100, lit(0)},
        {"not a number", kNaN, 100, lit(0)},
        {"above the scale", 250, 100, lit(34)},
        {"infinite rate", kInf, 100, lit(34)},
        {"scale zero counts as 0.001", 0.001, 0, lit(34)},
        {"negative scale counts as 0.001", 0.0005, -3, lit(17)},
        {"scale not a number", 0.002, kNaN, lit(34)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(opacities(gaugeFraction(c.speed, c.scale)), c.opacities) << c.name;
    }
}

// A move of the fraction needs to draw again exactly the ticks whose light
// changed by a step the painter can show (1/256 of full light).
TEST(SpeedDialRingTest, OnlyTicksWhoseLightChangedAreDrawnAgain) {
    struct Case {
        const char* name;
        double from;
        double to;
        std::vector<int> ticks;
    };
    const double tick = 1.0 / 34;
    const Case cases[] = {
        {"a tick lights up", 0.5, 0.5 + tick, {17}},
        {"the edge moves within a tick", 0.5 + 0.25 * tick, 0.5 + 0.75 * tick, {17}},
        {"less than a step", 0.5 + 0.25 * tick, 0.5 + 0.25 * tick + 0.1 * tick / 256, {}},
        {"falling over four ticks", 0.8, 0.7, {23, 24, 25, 26, 27}},
        {"unchanged", 0.3, 0.3, {}},
        {"from nothing lit", kNaN, 0.05, {0, 1}},
        {"not a number lights nothing", kNaN, 0.0, {}},
    };
    const SpeedDialRing ring{34};
    for (const Case& c : cases) {
        EXPECT_EQ(ring.ticksChanging(c.from, c.to), c.ticks) << c.name;
        EXPECT_EQ(ring.ticksChanging(c.to, c.from), c.ticks) << c.name << ", backwards";
    }
}

// A tick's box holds the capsule as the painter turns it; its part between
// two heights is as wide as the capsule reaches there.
TEST(SpeedDialRingTest, TickBoundsHoldTheTurnedCapsule) {
    // Straight up, the box is the capsule's own rectangle.
    const SpeedDialRing single{1, 5.0, 34.0, 102.0};
    EXPECT_EQ(single.tickBounds(0), QRectF(-2.5, -119.0, 5.0, 34.0));
    EXPECT_EQ(single.tickBoundsBetween(0, -110, -100), QRectF(-2.5, -110, 5.0, 10.0));
    EXPECT_TRUE(single.tickBoundsBetween(0, -200, -150).isNull());

    // Tick 0 of the gauge lies 10 degrees below the left horizontal: its
    // box is about as wide as the tick is long, and about 11 high.
    const SpeedDialRing gauge{34, 5.0, 34.0, 102.0};
    const QRectF box = gauge.tickBounds(0);
    EXPECT_NEAR(box.width(), 5.0 * std::sin(10 * M_PI / 180) + 34.0 * std::cos(10 * M_PI / 180), 1e-9);
    EXPECT_NEAR(box.height(), 5.0 * std::cos(10 * M_PI / 180) + 34.0 * std::sin(10 * M_PI / 180), 1e-9);
    EXPECT_TRUE(box.contains(gauge.tickCenter(0)));
    for (const QPointF& corner : gauge.tickCorners(0)) {
        EXPECT_TRUE(box.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(corner));
    }
    // The top pixel row of its box holds only its inner end, at the right;
    // the whole box's height holds all of it.
    const QRectF top = gauge.tickBoundsBetween(0, box.top(), box.top() + 1);
    EXPECT_LT(top.width(), box.width() / 2);
    EXPECT_GT(top.left(), box.center().x());
    const QRectF all = gauge.tickBoundsBetween(0, box.top(), box.bottom());
    EXPECT_NEAR(all.width(), box.width(), 1e-9);
    EXPECT_NEAR(all.height(), box.height(), 1e-9);
}

TEST(SpeedDialRingTest, SpeedTestDialScaleIsTheCeilingTheRateOrOneAndAHalf) {
    struct Case {
        const char* name;
        double ceiling;
        double displayed;
        double scale;
        std::vector<double> opacities;
    };
    // clang-format off
    const Case cases[] = {
        {"a quarter of the ceiling", 100, 25, 100, lit(8, 0.5)},
        {"ceiling below the floor", 1.0, 0.75, 1.5, lit(17)},
        {"rate above the ceiling", 100, 150, 150, lit(34)},
        {"nothing yet", 100, 0, 100, lit(0)},
        {"ceiling not a number", kNaN, 3, 3, lit(34)},
        {"infinite rate", 100, kInf, kInf, lit(34)},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(speedTestDialScale(c.ceiling, c.displayed), c.scale) << c.name;
        EXPECT_EQ(opacities(speedTestDialFraction(c.ceiling, c.displayed)), c.opacities) << c.name;
    }
}

}  // namespace
}  // namespace zembo
