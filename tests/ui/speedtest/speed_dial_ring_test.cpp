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
    const Case cases[] = {
        {34, 0, -100.0}, {34, 16, -100.0 + 3200.0 / 33}, {34, 17, -100.0 + 3400.0 / 33}, {34, 33, 100.0},
        {2, 0, -100.0},  {2, 1, 100.0},
        // One tick cannot spread: it stands straight up instead of dividing by zero.
        {1, 0, 0.0},
    };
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

TEST(SpeedDialRingTest, SpeedTestDialScaleIsTheCeilingTheRateOrOneAndAHalf) {
    struct Case {
        const char* name;
        double ceiling;
        double displayed;
        double scale;
        std::vector<double> opacities;
    };
    const Case cases[] = {
        {"a quarter of the ceiling", 100, 25, 100, lit(8, 0.5)},
        {"ceiling below the floor", 1.0, 0.75, 1.5, lit(17)},
        {"rate above the ceiling", 100, 150, 150, lit(34)},
        {"nothing yet", 100, 0, 100, lit(0)},
        {"ceiling not a number", kNaN, 3, 3, lit(34)},
        {"infinite rate", 100, kInf, kInf, lit(34)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(speedTestDialScale(c.ceiling, c.displayed), c.scale) << c.name;
        EXPECT_EQ(opacities(speedTestDialFraction(c.ceiling, c.displayed)), c.opacities) << c.name;
    }
}

}  // namespace
}  // namespace zembo
