/*
 * Tests the SpeedGauge widget through rendered pictures and its displayed values. Gallery pictures
 * of three gauge states are sampled at tick centres, in both colour schemes. Each sample must
 * match the lit colour or the track colour composited over the card background. Other tests check
 * that displayed values only follow their targets once the widget is shown, and that repainting
 * only the changed parts matches a full repaint on every animation frame. A gauge with no ticks
 * must still draw its figures.
 */
#include "ui/speedtest/speed_gauge.h"

#include "gallery_registry.h"
#include "render_probe.h"
#include "ui/kit/theme.h"

#include <gtest/gtest.h>

#include <functional>

namespace zembo {
namespace {

// The colour of tick i's centre in a gallery picture of the gauge (its frame
// 30 down in a 360-wide picture).
QColor tick(const QImage& picture, int i) {
    // Tick centres are relative to the ring's centre, which is placed at (180, 125): the middle of
    // the 360-wide picture, 95 below a frame that starts 30 down.
    return testing::pixelAt(picture, QPointF(180, 30 + 95) + speed_gauge::ring(34).tickCenter(i));
}

TEST(SpeedGaugeTest, RingLightsTheRateOverTheScaleInEitherScheme) {
    struct Case {
        const char* state;
        std::vector<int> lit;
        std::vector<int> unlit;
    };
    // For "gauge-mid", 50 of 200 over 34 ticks is 8.5, so ticks 0 to 7 are fully lit, tick 8 is
    // half lit and left unchecked, and ticks from 9 on are unlit.
    const Case cases[] = {
        {"speedtest/gauge-zero", {}, {0, 16, 33}},
        {"speedtest/gauge-mid", {0, 7}, {9, 16, 33}},  // 50 of 200: 8.5 ticks
        {"speedtest/gauge-full", {0, 16, 33}, {}},
    };
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const QColor card = theme::color(ThemeColor::panelCardBackground, scheme);
        // Expected colours are the tick colours composited over the card, matching how they land
        // in the picture; samples may differ by up to 6.
        const QColor lit = testing::over(theme::color(speed_gauge::kActiveTickColor, scheme), card);
        const QColor track = testing::over(theme::color(speedDialTrackColor(scheme), scheme), card);
        for (const Case& c : cases) {
            const QImage picture = gallery::render(QString::fromLatin1(c.state), scheme);
            for (int i : c.lit) {
                EXPECT_TRUE(testing::colorNear(tick(picture, i), lit, 6)) << c.state << " tick " << i;
            }
            for (int i : c.unlit) {
                EXPECT_TRUE(testing::colorNear(tick(picture, i), track, 6)) << c.state << " tick " << i;
            }
        }
    }
}

TEST(SpeedGaugeTest, DisplayedValuesReachTheirTargetsOnceShown) {
    // The two arguments are only targets; until the gauge is shown it reports 0 and 1.5, and
    // setSpeed changes only the target.
    SpeedGauge gauge(80, 400);
    // Until it shows, the gauge draws the caller's starting values.
    EXPECT_EQ(gauge.displayedSpeed(), 0.0);
    EXPECT_EQ(gauge.displayedScaleMaxSpeed(), 1.5);
    gauge.setSpeed(90);
    EXPECT_EQ(gauge.displayedSpeed(), 0.0);

    gauge.resize(360, 190);
    gauge.show();
    // Once shown, the displayed values equal the latest targets, including the speed set before
    // showing, and later changes take effect at once.
    EXPECT_EQ(gauge.displayedSpeed(), 90.0);
    EXPECT_EQ(gauge.displayedScaleMaxSpeed(), 400.0);
    gauge.setSpeed(120);
    gauge.setScaleMaxSpeed(500);
    EXPECT_EQ(gauge.displayedSpeed(), 120.0);
    EXPECT_EQ(gauge.displayedScaleMaxSpeed(), 500.0);
}

// A moving ring repaints only the ticks whose light changed, and the
// rolling figure only what moves; frame after frame the window must show
// what painting the whole gauge shows.
TEST(SpeedGaugeTest, EveryFrameOfTheDialIsOnScreenAsAFreshPaint) {
    // Motion is turned on, so changes animate and each frame can be held at a fixed time.
    const testing::MotionScope motion(true);
    testing::CardWindow card(theme::color(ThemeColor::panelCardBackground));
    auto* gauge = new SpeedGauge(48.5, 150, 0, 1.5, 34, speed_gauge::kActiveTickColor, &card);
    gauge->resize(338, 214);
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"appearing", [&] { card.showAround(*gauge); }},
        {"a faster rate", [&] { gauge->setSpeed(131.2); }},
        {"a slower rate", [&] { gauge->setSpeed(12.75); }},
        {"a wider scale", [&] { gauge->setScaleMaxSpeed(900); }},
        {"a rate in another unit", [&] { gauge->setSpeed(1250); }},
    };
    for (const Step& step : steps) {
        step.change();
        // Each change is checked every 16 ms for one second, which comes to 63 frames.
        for (int msecs = 0; msecs <= 1000; msecs += 16) {
            testing::holdAnimationsAt(card, msecs);
            EXPECT_TRUE(testing::showsAsPaintedAfresh(card)) << step.name << " at " << msecs << " ms";
        }
    }
}

TEST(SpeedGaugeTest, NoTicksLeavesOnlyTheFigures) {
    // The last argument gives zero ticks.
    SpeedGauge gauge(50, 100, 0, 1.5, 0);
    const QColor card = theme::color(ThemeColor::panelCardBackground, ColorScheme::light);
    const QImage picture = snapshotWidget(gauge, QSize(360, 214), 1.0, card);
    // Where a 34-tick ring would draw ticks, the picture shows only the card colour.
    for (int i : {0, 16, 33}) {
        EXPECT_TRUE(testing::colorNear(
            testing::pixelAt(picture, speed_gauge::ringCentre(360) + speed_gauge::ring(34).tickCenter(i)), card, 1));
    }
    // Something is still drawn: the figures.
    EXPECT_FALSE(testing::inkBounds(picture, card).isEmpty());
}

}  // namespace
}  // namespace zembo
