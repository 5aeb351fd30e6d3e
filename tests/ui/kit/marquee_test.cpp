#include "ui/kit/marquee_text.h"

#include "desktop/desktop_integration.h"
#include "manual_scheduler.h"
#include "render_probe.h"
#include "ui/kit/fonts.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

#include <cmath>

namespace zembo {
namespace {

using State = MarqueeModel::State;
using testing::ManualScheduler;

TEST(Marquee, ScrollsOnlyWhenTheTextIsWiderThanAStripThatHasAWidth) {
    struct Case {
        double text, container;
        bool scrolls;
    };
    const Case cases[] = {{50, 80, false}, {80, 80, false}, {80.5, 80, true}, {500, 0, false}, {0, 0, false}};
    for (const Case& c : cases) {
        ManualScheduler scheduler;
        MarqueeModel model(34, scheduler);
        model.setTextWidth(c.text);
        model.setContainerWidth(c.container);
        EXPECT_EQ(model.shouldScroll(), c.scrolls) << c.text << " in " << c.container;
        scheduler.advance(1.0);
        EXPECT_EQ(model.state(), c.scrolls ? State::scrolling : State::still);
    }
}

TEST(Marquee, CycleLengthsKeepTwentyFourPointsPerSecondAndAtLeastFiveAndAHalfSeconds) {
    struct Case {
        double text, gap, distance, seconds;
    };
    const Case cases[] = {{90, 34, 124, 5.5}, {300, 34, 334, 334.0 / 24.0}, {98, 34, 132, 5.5}, {10, 34, 44, 5.5}};
    for (const Case& c : cases) {
        ManualScheduler scheduler;
        MarqueeModel model(c.gap, scheduler);
        model.setTextWidth(c.text);
        EXPECT_DOUBLE_EQ(model.cycleDistance(), c.distance);
        EXPECT_DOUBLE_EQ(model.cycleDuration(), c.seconds);
    }
    EXPECT_NEAR(334.0 / 24.0, 13.9, 0.02);
}

TEST(Marquee, StartsFortyFiveHundredthsAfterARestartAndAgainAfterEachChange) {
    ManualScheduler scheduler;
    MarqueeModel model(34, scheduler);
    std::vector<bool> changes;
    model.setOnAnimatingChanged([&](bool animating) { changes.push_back(animating); });
    model.setTextWidth(200);
    model.setContainerWidth(100);
    EXPECT_EQ(model.state(), State::waiting);
    scheduler.advance(0.44);
    EXPECT_EQ(model.state(), State::waiting);
    scheduler.advance(0.01);
    EXPECT_EQ(model.state(), State::scrolling);
    EXPECT_DOUBLE_EQ(model.targetOffset(), -234);

    // A new text while scrolling stops at once and starts 0.45 s later.
    model.textChanged();
    EXPECT_EQ(model.state(), State::waiting);
    EXPECT_DOUBLE_EQ(model.targetOffset(), 0);
    scheduler.advance(0.45);
    EXPECT_EQ(model.state(), State::scrolling);
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));

    // A text that fits again is still at once, and a pending start leaves it so.
    model.textChanged();
    model.setTextWidth(60);
    scheduler.advance(1.0);
    EXPECT_EQ(model.state(), State::still);
}

TEST(Marquee, AStartLeftFromAnEarlierRestartIsNotCancelled) {
    ManualScheduler scheduler;
    MarqueeModel model(34, scheduler);
    model.setTextWidth(200);
    model.setContainerWidth(100);  // restart at 0
    scheduler.advance(0.3);
    model.setContainerWidth(110);  // restart at 0.3
    scheduler.advance(0.15);       // the first start falls due at 0.45
    EXPECT_EQ(model.state(), State::scrolling);
}

TEST(Marquee, TheRowAsksForAFrameOnlyWhenItReachesAnotherDevicePixel) {
    // One cycle of 234 points sampled at 60 frames a second: one repaint per
    // device pixel the row moves, however many frames the animation runs.
    struct Case {
        double ratio;
        int repaints;
    };
    for (const Case c : {Case{1.0, 234}, Case{2.0, 468}, Case{1.5, 351}}) {
        ManualScheduler scheduler;
        MarqueeModel model(34, scheduler);
        model.setTextWidth(200);
        const double distance = model.cycleDistance();
        const int frames = static_cast<int>(std::ceil(model.cycleDuration() * 60));
        int repaints = 0;
        for (int frame = 1; frame <= frames; ++frame) {
            repaints += model.moveTo(-distance * std::min(1.0, frame / (model.cycleDuration() * 60)), c.ratio);
        }
        EXPECT_EQ(repaints, c.repaints) << "at ratio " << c.ratio;
        EXPECT_EQ(model.deviceOffset(), MarqueeModel::toDevicePixels(-distance, c.ratio));
        // Back at the start of the next cycle: one more frame, then none while it stands.
        EXPECT_TRUE(model.moveTo(0.0, c.ratio));
        EXPECT_FALSE(model.moveTo(-0.4 / c.ratio, c.ratio));
    }
}

TEST(Marquee, EachStepFallsDueWhenTheRowReachesTheNextDevicePixel) {
    // Stepping by the model's own schedule through one cycle of 234 points:
    // every step lands on a new pixel, and there is one step per pixel.
    for (const double ratio : {1.0, 2.0, 1.5}) {
        ManualScheduler scheduler;
        MarqueeModel model(34, scheduler);
        model.setTextWidth(200);
        double elapsed = 0.0;
        int steps = 0;
        while (true) {
            elapsed += model.secondsToNextPixel(elapsed, ratio) + 1e-6;
            if (elapsed >= model.cycleDuration()) break;
            EXPECT_TRUE(model.moveTo(model.offsetAt(elapsed), ratio)) << "at " << elapsed << " s, ratio " << ratio;
            ++steps;
        }
        EXPECT_EQ(steps, static_cast<int>(std::lround(234 * ratio))) << "at ratio " << ratio;
        // 24 points a second: the first pixel is reached half a pixel in.
        EXPECT_NEAR(model.secondsToNextPixel(0.0, ratio), 0.5 / (24.0 * ratio), 1e-9);
        EXPECT_NEAR(model.offsetAt(model.cycleDuration() + 1.0), -24.0, 1e-9);  // the cycles loop
    }
}

TEST(MarqueeTextWidget, StillTextIsLeftAlignedAndAWideOneFadesAtItsEdges) {
    testing::FakeClock clock;
    ManualScheduler scheduler(&clock);
    DesktopIntegration desktop;
    const QFont font = fonts::font(12, FontWeight::semibold);
    MarqueeText still(QStringLiteral("Home"), font, Qt::black, 18, desktop, 34, nullptr, scheduler, clock);
    const QImage shortImage = snapshotWidget(still, QSize(150, 18), 2.0);
    EXPECT_EQ(still.model().state(), State::still);
    EXPECT_LT(testing::inkBounds(shortImage, Qt::transparent).left(), 2.0);

    const QString name = QStringLiteral("Deutsche Telekom Fiber Extended Network");
    MarqueeText wide(name, font, Qt::black, 18, desktop, 34, nullptr, scheduler, clock);
    const QImage wideImage = snapshotWidget(wide, QSize(150, 18), 2.0);
    EXPECT_EQ(wide.model().state(), State::waiting);
    EXPECT_DOUBLE_EQ(wide.model().textWidth(), QFontMetricsF(font).horizontalAdvance(name));
    EXPECT_DOUBLE_EQ(wide.model().containerWidth(), 150);
    // Clear at the very edges, ink in the middle.
    EXPECT_TRUE(testing::inkBounds(wideImage, Qt::transparent, QRectF(0, 0, 0.5, 18), 8).isEmpty());
    EXPECT_TRUE(testing::inkBounds(wideImage, Qt::transparent, QRectF(149.5, 0, 0.5, 18), 8).isEmpty());
    EXPECT_FALSE(testing::inkBounds(wideImage, Qt::transparent, QRectF(20, 0, 100, 18)).isEmpty());

    // A shorter text that fits stops it; the same text again changes nothing.
    scheduler.advance(0.45);
    EXPECT_EQ(wide.model().state(), State::scrolling);
    wide.setText(name);
    EXPECT_EQ(wide.model().state(), State::scrolling);
    wide.setText(QStringLiteral("Cafe"));
    EXPECT_EQ(wide.model().state(), State::still);
    EXPECT_DOUBLE_EQ(wide.offset(), 0);
}

}  // namespace
}  // namespace zembo
