/*
 * Tests for spring and timing curves and for the global motion switch that decides whether
 * motion::animate runs an animation or jumps it to its end. Spring and Timing are checked as
 * functions from elapsed seconds to progress. motion::animate is checked with motion off, with it
 * on, and under hold and release of an object subtree. The tests share one global switch: each
 * test that turns motion on turns it off again, because the first Motion test asserts it starts
 * off.
 */
#include "ui/kit/motion.h"

#include <QObject>
#include <QPointer>
#include <QSignalSpy>
#include <QVariantAnimation>
#include <gtest/gtest.h>

#include <vector>

namespace zembo {
namespace {

TEST(Spring, StartsAtRestOvershootsOnlyWhenUnderdampedAndSettles) {
    struct Case {
        double response;
        double damping;
        bool overshoots;
    };
    // Damping below 1 is expected to overshoot, and 1.0 and 1.5 never to rise past 1 by more than
    // the tolerance checked below.
    const Case cases[] = {{0.36, 0.86, true}, {0.22, 0.9, true}, {0.5, 1.0, false}, {0.4, 1.5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.response << "/" << c.damping);
        const Spring spring{c.response, c.damping};
        EXPECT_DOUBLE_EQ(spring.progress(0.0), 0.0);
        double peak = 0.0;
        // Samples every 5 ms over 3 s, about 600 points, and keeps the highest progress seen.
        for (double t = 0.0; t < 3.0; t += 0.005) peak = std::max(peak, spring.progress(t));
        EXPECT_EQ(peak > 1.0005, c.overshoots);
        const double settled = spring.settlingDuration();
        // For response 0.36 the settling time must exceed 0.108 s.
        EXPECT_GT(settled, c.response * 0.3);
        EXPECT_NEAR(spring.progress(settled), 1.0, 0.001);
        // Twice the settling time must still be within 0.001 of rest, so the spring does not drift
        // back out.
        EXPECT_NEAR(spring.progress(settled * 2.0), 1.0, 0.001);
    }
}

TEST(Timing, EaseCurvesKeepTheirEndsAndShapes) {
    for (const Timing& timing : {Timing::linear(0.2), Timing::easeIn(0.2), Timing::easeOut(0.2), Timing::easeInOut(0.2),
                                 Timing::timingCurve(0.37, 0.0, 0.63, 1.0, 0.2)}) {
        EXPECT_DOUBLE_EQ(timing.progress(0.0), 0.0);
        EXPECT_DOUBLE_EQ(timing.progress(0.2), 1.0);
        // Times past the duration clamp to full progress.
        EXPECT_DOUBLE_EQ(timing.progress(5.0), 1.0);
    }
    // A quarter of 0.2 s on a linear curve gives 0.05 / 0.2 = 0.25.
    EXPECT_NEAR(Timing::linear(0.2).progress(0.05), 0.25, 1e-9);
    EXPECT_NEAR(Timing::easeInOut(0.2).progress(0.1), 0.5, 0.01);
    EXPECT_LT(Timing::easeIn(0.2).progress(0.05), 0.25);   // slow start
    EXPECT_GT(Timing::easeOut(0.2).progress(0.05), 0.25);  // fast start
    // Control points nearer the ends than the standard ease-in-out: a livelier start.
    EXPECT_GT(Timing::timingCurve(0.37, 0.0, 0.63, 1.0, 0.2).progress(0.05), Timing::easeInOut(0.2).progress(0.05));
    const Timing spring = Timing::spring(0.36, 0.86);
    // A spring Timing's duration must land exactly on 1, not merely near it.
    EXPECT_DOUBLE_EQ(spring.progress(spring.duration()), 1.0);
}

TEST(Motion, SwitchedOffEveryAnimationJumpsToItsEndAndARepeatingOneStaysAtItsStart) {
    // Relies on global state set before any test runs, so tests that enable motion must disable it
    // again.
    ASSERT_FALSE(motion::enabled());  // the widget test main turns motion off
    QObject owner;
    std::vector<double> steps;
    int finished = 0;
    // Motion off: nothing is returned, and the step is called once with 1.0 before the finish
    // callback runs once.
    EXPECT_EQ(motion::animate(
                  &owner, Timing::spring(0.36, 0.86), [&](double p) { steps.push_back(p); }, [&] { ++finished; }),
              nullptr);
    EXPECT_EQ(steps, std::vector<double>{1.0});
    EXPECT_EQ(finished, 1);

    steps.clear();
    // A repeating animation gets one step at 0.0 and never finishes, so finished stays at 1.
    motion::animate(
        &owner, Timing::linear(5.5).repeatingForever(), [&](double p) { steps.push_back(p); }, [&] { ++finished; });
    EXPECT_EQ(steps, std::vector<double>{0.0});
    EXPECT_EQ(finished, 1);
}

TEST(Motion, SwitchedOnAnAnimationRunsToItsEndAndFinishes) {
    motion::setEnabled(true);
    QObject owner;
    double last = -1.0;
    int finished = 0;
    QVariantAnimation* animation = motion::animate(
        &owner, Timing::easeOut(0.05), [&](double p) { last = p; }, [&] { ++finished; });
    ASSERT_NE(animation, nullptr);
    QSignalSpy done(animation, &QVariantAnimation::finished);
    // Waits up to 10 s for a 50 ms animation, then restores motion off for later tests.
    EXPECT_TRUE(done.wait(10000));
    motion::setEnabled(false);
    EXPECT_DOUBLE_EQ(last, 1.0);
    EXPECT_EQ(finished, 1);
}

// A closed panel holds the motion under it: what runs there ends at once
// (a repeating animation waits where it stands), what starts there ends at
// once or waits at its start, and the release lets the waiting ones run on.
// Motion elsewhere goes on.
TEST(Motion, AHeldRootEndsItsAnimationsAndKeepsTheRepeatingOnesWaiting) {
    motion::setEnabled(true);
    // Turns motion off on scope exit even when an ASSERT leaves the test early.
    struct MotionOff {
        ~MotionOff() { motion::setEnabled(false); }
    } off;
    struct Seen {
        double last = -1.0;
        int finished = 0;
    };
    const auto run = [](QObject* owner, const Timing& timing, Seen& seen) {
        // QPointer reads as null if the animation is deleted, so later ASSERT_TRUE checks catch
        // that.
        return QPointer<QVariantAnimation>(motion::animate(
            owner, timing, [&seen](double p) { seen.last = p; }, [&seen] { ++seen.finished; }));
    };
    QObject root;
    auto* inner = new QObject(&root);
    QObject elsewhere;
    Seen spring, loop, away, late, lateLoop;
    run(inner, Timing::spring(0.5, 0.8), spring);
    const QPointer<QVariantAnimation> looping = run(inner, Timing::linear(5).repeatingForever(), loop);
    const QPointer<QVariantAnimation> other = run(&elsewhere, Timing::linear(5), away);

    // Holding the root covers its child inner but not the unrelated elsewhere object.
    motion::hold(&root);
    EXPECT_TRUE(motion::isHeld(inner));
    EXPECT_FALSE(motion::isHeld(&elsewhere));
    EXPECT_DOUBLE_EQ(spring.last, 1.0);
    EXPECT_EQ(spring.finished, 1);
    ASSERT_TRUE(looping);
    EXPECT_EQ(looping->state(), QAbstractAnimation::Paused);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->state(), QAbstractAnimation::Running);

    // Started under a held root, a one-shot animation ends at once and yields no animation object.
    EXPECT_EQ(run(inner, Timing::easeOut(5), late), nullptr);
    EXPECT_DOUBLE_EQ(late.last, 1.0);
    EXPECT_EQ(late.finished, 1);
    const QPointer<QVariantAnimation> waiting = run(inner, Timing::linear(5).repeatingForever(), lateLoop);
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->state(), QAbstractAnimation::Paused);
    EXPECT_DOUBLE_EQ(lateLoop.last, 0.0);

    // Release resumes both paused repeating animations, and neither has finished.
    motion::release(&root);
    EXPECT_FALSE(motion::isHeld(inner));
    EXPECT_EQ(looping->state(), QAbstractAnimation::Running);
    EXPECT_EQ(waiting->state(), QAbstractAnimation::Running);
    EXPECT_EQ(loop.finished + lateLoop.finished, 0);
}

}  // namespace
}  // namespace zembo
