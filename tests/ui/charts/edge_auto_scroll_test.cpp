#include "ui/charts/edge_auto_scroll.h"

#include "manual_scheduler.h"

#include <gtest/gtest.h>

namespace zembo {
namespace {

using testing::ManualScheduler;

// A 300 wide viewport: edge zones below 105 and above 195.
class EdgeAutoScrollTest : public ::testing::Test {
protected:
    ManualScheduler scheduler;
    EdgeAutoScroll scroll{scheduler};
    int moves = 0;

    void SetUp() override {
        scroll.onOffsetChanged = [this] { ++moves; };
    }
    void hover(double x, double maximumOffset = 180, bool canScroll = true) {
        scroll.follow(x, 300, maximumOffset, canScroll);
    }
};

TEST_F(EdgeAutoScrollTest, StepsThreePixelsEveryThirtyMillisecondsUntilTheEnd) {
    hover(250);
    EXPECT_EQ(scroll.direction(), 1);
    EXPECT_EQ(scroll.offset(), 0);  // the task starts on the next turn
    scheduler.runPosted();
    EXPECT_EQ(scroll.offset(), 3);
    scheduler.advance(0.029);
    EXPECT_EQ(scroll.offset(), 3);
    scheduler.advance(0.001);
    EXPECT_EQ(scroll.offset(), 6);
    // Movements within the same zone leave the task alone.
    hover(290);
    scheduler.advance(0.03);
    EXPECT_EQ(scroll.offset(), 9);

    scheduler.advance(10);  // 60 steps reach 180, one more finds nothing to move
    EXPECT_EQ(scroll.offset(), 180);
    EXPECT_EQ(moves, 60);
    EXPECT_EQ(scroll.direction(), 0);
    EXPECT_FALSE(scroll.isTaskRunning());
    EXPECT_EQ(scheduler.pendingDelayed(), 0u);

    // The next movement in that zone starts a task that ends at its first step.
    hover(250);
    EXPECT_EQ(scroll.direction(), 1);
    scheduler.runPosted();
    EXPECT_EQ(scroll.direction(), 0);
    EXPECT_EQ(scroll.offset(), 180);
}

TEST_F(EdgeAutoScrollTest, TransitionsBetweenZones) {
    struct Step {
        double x;
        double advance;  // seconds after the movement
        int direction;
        double offset;
    };
    // Each row: a pointer movement, time passing, then the expected state.
    // clang-format off
    const Step steps[] = {
        {150, 1, 0, 0},        // middle zone: idle
        {10, 1, 0, 0},         // left zone at the start: ends at its first step
        {200, 0.06, 1, 9},     // right zone: steps at 0, 30 and 60 ms
        {150, 1, 0, 9},        // middle: stops where it is
        {290, 0.03, 1, 15},
        {104.9, 0.03, -1, 9},  // the other zone reverses at once
        {105, 1, 0, 9},        // exactly 0.35 of the width is the middle
    };
    // clang-format on
    for (const auto& s : steps) {
        hover(s.x);
        scheduler.advance(s.advance);
        EXPECT_EQ(scroll.direction(), s.direction) << s.x;
        EXPECT_DOUBLE_EQ(scroll.offset(), s.offset) << s.x;
    }
}

TEST_F(EdgeAutoScrollTest, NothingScrollsWhenTheChartCannot) {
    hover(290, 180, false);  // not the custom period / not scrollable
    hover(290, 1.0);         // a maximum offset of 1 or less
    scheduler.advance(1);
    EXPECT_EQ(scroll.offset(), 0);
    EXPECT_EQ(scroll.direction(), 0);

    hover(290, 180);
    scheduler.advance(0.03);
    hover(290, 180, false);  // a running scroll stops
    scheduler.advance(1);
    EXPECT_EQ(scroll.offset(), 6);
    EXPECT_EQ(scroll.direction(), 0);
}

TEST_F(EdgeAutoScrollTest, TheHeldMaximumClampsAndResetsReturnToTheStart) {
    hover(290, 7.5);
    scheduler.advance(1);
    EXPECT_EQ(scroll.offset(), 7.5);

    hover(150);
    scroll.maximumOffsetChanged(4);  // the chart got wider
    EXPECT_EQ(scroll.offset(), 4);
    scroll.maximumOffsetChanged(100);
    EXPECT_EQ(scroll.offset(), 4);

    hover(290, 100);
    scheduler.runPosted();
    scroll.reset();  // new data
    scheduler.advance(1);
    EXPECT_EQ(scroll.offset(), 0);
    EXPECT_EQ(scroll.direction(), 0);
}

TEST_F(EdgeAutoScrollTest, CancelledTaskEndsQuietlyAlsoAfterItsOwnerIsGone) {
    auto owned = std::make_unique<EdgeAutoScroll>(scheduler);
    owned->follow(290, 300, 180, true);
    owned.reset();  // the chart went away before the task's first step
    scheduler.advance(1);

    owned = std::make_unique<EdgeAutoScroll>(scheduler);
    owned->follow(290, 300, 180, true);
    scheduler.runPosted();
    owned.reset();  // ... and in the middle of its sleep
    scheduler.advance(1);
    SUCCEED();
}

}  // namespace
}  // namespace zembo
