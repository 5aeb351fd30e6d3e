/*
 * Checks which face the speed-test view shows for each session phase, with and without a result:
 * idle, running and success pick the same face either way, while complete shows the result only
 * when one exists and otherwise falls back to the start card instead of an empty face.
 */
#include "ui/speedtest/speed_test_face.h"

#include <gtest/gtest.h>

namespace zembo {
namespace {

TEST(SpeedTestFaceTest, FaceFollowsThePhaseAndCompleteNeedsAResult) {
    struct Case {
        SpeedTestPhase phase;
        SpeedTestFace withoutResult;
        SpeedTestFace withResult;
    };
    const Case cases[] = {
        {SpeedTestPhase::idle, SpeedTestFace::startCard, SpeedTestFace::startCard},
        {SpeedTestPhase::running, SpeedTestFace::runningDial, SpeedTestFace::runningDial},
        {SpeedTestPhase::success, SpeedTestFace::successDial, SpeedTestFace::successDial},
        {SpeedTestPhase::complete, SpeedTestFace::startCard, SpeedTestFace::result},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(speedTestFace(c.phase, false), c.withoutResult) << static_cast<int>(c.phase);
        EXPECT_EQ(speedTestFace(c.phase, true), c.withResult) << static_cast<int>(c.phase);
    }
}

}  // namespace
}  // namespace zembo
