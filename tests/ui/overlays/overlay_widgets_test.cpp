/*
 * Tests the tutorial and support-prompt overlays in two layers. The first layer is pure functions
 * that map a step or a time to content, anchors, capsules, shimmer progress and hint frames. The
 * second is the widgets built on them, checked through their layout accessors, simulated mouse
 * clicks and rendered pixels. Clicks collects the labels of the callbacks handed to each overlay,
 * so a test can assert which actions fired and in what order. Animated state is read either
 * through a time argument or, under MotionOn, by running the overlay's animations to the end.
 */
#include "ui/kit/kit_button.h"
#include "ui/overlays/zembo_tutorial_step_content.h"
#include "ui/overlays/zembo_support_prompt_overlay.h"
#include "ui/overlays/zembo_tutorial_overlay.h"

#include "motion_probe.h"
#include "render_probe.h"

#include <QTest>
#include <gtest/gtest.h>

namespace zembo {
namespace {

using S = ZemboTutorialStep;
using testing::colorNear;
using testing::pixelAt;

// Records callback labels in call order. Each closure captures this, so a Clicks must be declared
// before the overlay it is passed to, and so outlive it, as each test here does.
struct Clicks {
    QStringList log;
    std::function<void()> record(const char* what) {
        return [this, what] { log << QString::fromLatin1(what); };
    }
};

TEST(TutorialStepContentTest, CardSideGestureAndSymbolByStep) {
    struct Row {
        S step;
        bool cardAtTop;
        ZemboTutorialGestureKind gesture;
        QString symbol;
    };
    using G = ZemboTutorialGestureKind;
    const Row rows[] = {
        {S::usageProvider, false, G::tap, "network"},
        {S::usagePeriods, true, G::horizontalScroll, "scroll"},
        {S::usageSwipe, false, G::horizontalSwipe, "arrow.left.and.right"},
        {S::speedDial, false, G::pulse, "speedometer"},
        {S::speedMode, true, G::verticalSwipe, "arrow.up.and.down"},
        {S::speedSwipe, false, G::horizontalSwipe, "arrow.left.and.right"},
        {S::breakdownOverview, false, G::pulse, "chart.pie.fill"},
        {S::breakdownSettings, true, G::tap, "gearshape.fill"},
    };
    for (const Row& r : rows) {
        // position(step) labels the trace, so a failing row names its step.
        SCOPED_TRACE(position(r.step));
        EXPECT_EQ(showsCardAtTop(r.step), r.cardAtTop);
        EXPECT_EQ(gesture(r.step), r.gesture);
        EXPECT_EQ(symbolName(r.step), r.symbol);
    }
    EXPECT_EQ(title(S::breakdownSettings), "The gear is where the controls live");
    // The expected message begins with a space, so the check pins that leading space as part of
    // the text.
    EXPECT_TRUE(message(S::usagePeriods).startsWith(" Scroll through"));
}

TEST(TutorialStepContentTest, AnchorsInA360By400Overlay) {
    const QSizeF overlay(360, 400);
    // clang-format off
    const std::pair<S, QPointF> anchors[] = {
        {S::usageProvider, {273.6, 57}}, {S::usagePeriods, {158.4, 332}},     {S::usageSwipe, {180, 168}},
        {S::speedDial, {180, 180}},      {S::speedMode, {305, 200}},          {S::speedSwipe, {180, 180}},
        {S::breakdownOverview, {180, 152}}, {S::breakdownSettings, {302, 328}},
    };
    // clang-format on
    for (const auto& [step, expected] : anchors) {
        // The expected x values 273.6 and 158.4 are 0.76 and 0.44 of the 360 width, and four steps
        // sit on the 180 centre line. The 1e-9 tolerance asks for these values up to
        // floating-point rounding.
        const QPointF anchor = spotlightAnchor(step, overlay);
        EXPECT_NEAR(anchor.x(), expected.x(), 1e-9) << position(step);
        EXPECT_NEAR(anchor.y(), expected.y(), 1e-9) << position(step);
    }
}

// toPoint rounds the fractional point to whole pixels because QTest clicks take integer positions,
// and no modifier keys are held.
void click(QWidget& widget, QPointF at) { QTest::mouseClick(&widget, Qt::LeftButton, {}, at.toPoint()); }

TEST(SupportPromptOverlayTest, CardOverTheUsagePageAndWhatEachClickReaches) {
    Clicks clicks;
    ZemboSupportPromptOverlay overlay(clicks.record("support"), clicks.record("remind"), clicks.record("close"));
    overlay.resize(360, 358);
    overlay.show();
    const SupportPromptLayout layout = overlay.layout();
    // In the 358-pixel-high overlay the card takes 286.4, which is 0.8 of the height. The scrim
    // continues 71.6 below it to the bottom edge, since 286.4 + 71.6 = 358. The heart reaches 20
    // below the card's bottom.
    EXPECT_EQ(layout.card, QRectF(0, 0, 360, 286.4));
    EXPECT_NEAR(layout.scrim.bottom() - layout.card.bottom(), 71.6, 1e-9);
    EXPECT_NEAR(layout.heart.bottom() - layout.card.bottom(), 20, 1e-9);
    EXPECT_EQ(overlay.closeButton()->toolTip(), "Don't show this again");
    EXPECT_EQ(overlay.closeButton()->accessibleName(), "Don't show this again");

    // The scrim, the card's text and the heart take the click and do nothing.
    for (const QPointF at : {QPointF(180, 330), QPointF(180, 100), QPointF(40, 290)}) {
        click(overlay, at);
    }
    // (180, 330) is in the scrim below the card's 286.4 bottom, (180, 100) is on the card's text,
    // and (40, 290) is 3.6 below the card, within the heart's reach. None of these clicks may
    // reach a callback.
    EXPECT_TRUE(clicks.log.isEmpty());
    // The shine is painted over the support button but the click is the button's.
    click(*overlay.supportButton(), overlay.supportButton()->rect().center());
    click(*overlay.remindButton(), overlay.remindButton()->rect().center());
    click(*overlay.closeButton(), overlay.closeButton()->rect().center());
    EXPECT_EQ(clicks.log, QStringList({"support", "remind", "close"}));
}

TEST(SupportPromptOverlayTest, TheShineSweepsTwiceAfterItsDelayThenRestsOutOfSight) {
    struct Case {
        double seconds;
        double progress;
    };
    // Progress holds at 0 through a 0.35 s delay. One sweep then takes 0.85 s and is half-way
    // (0.5) at 0.775 s. It restarts at 0 at 1.2 s, is half-way again at 1.625 s, and ends at 1 at
    // 2.05 s, where it stays, as the 9 s case shows.
    const Case cases[] = {{0, 0}, {0.35, 0}, {0.775, 0.5}, {1.2, 0}, {1.625, 0.5}, {2.05, 1}, {9, 1}};
    for (const Case& c : cases) {
        EXPECT_NEAR(supportShimmerProgress(c.seconds), c.progress, 1e-9) << c.seconds;
    }
    // At both ends the band lies wholly outside a 320 × 35 button.
    const QRectF button(0, 0, 320, 35);
    for (const double progress : {0.0, 1.0}) {
        const SupportShimmerBand band = supportShimmerBand(button.size(), progress);
        // The band's rectangle is mapped through its own transform before the bounds test. So both
        // the start at 0.0 and the rest position at 1.0, after both sweeps, put nothing on the
        // button, while at 0.5 the band must overlap it.
        EXPECT_FALSE(band.transform.map(QPolygonF(band.rect)).boundingRect().intersects(button)) << progress;
    }
    const SupportShimmerBand middle = supportShimmerBand(button.size(), 0.5);
    EXPECT_TRUE(middle.transform.map(QPolygonF(middle.rect)).boundingRect().intersects(button));
}

TEST(SupportPromptOverlayTest, ColoursStayTheSameInBothSchemes) {
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        testing::SchemeScope scope(scheme);
        ZemboSupportPromptOverlay overlay({}, {}, {});
        overlay.resize(360, 358);
        // Rendered at ratio 1 over a white backdrop, and each sample is expected to be the same in
        // the light and the dark scheme.
        const QImage image = snapshotWidget(overlay, QSize(360, 358), 1.0, Qt::white);
        const QRectF support = overlay.layout().supportButton;
        // 20 in and 17 down lands inside the support button, whose fill is expected near (30, 30,
        // 30). 120 right of the remind button's centre is expected to be white. (180, 330) in the
        // scrim is expected to be 82 % black composited over the white backdrop.
        EXPECT_TRUE(colorNear(pixelAt(image, support.topLeft() + QPointF(20, 17)), QColor(30, 30, 30)));
        EXPECT_TRUE(colorNear(pixelAt(image, overlay.layout().remindButton.center() + QPointF(120, 0)), Qt::white));
        EXPECT_TRUE(colorNear(pixelAt(image, {180, 330}), testing::over(QColor::fromRgbF(0, 0, 0, 0.82f), Qt::white)));
    }
}

TEST(TutorialOverlayTest, CardByStep) {
    struct Case {
        ZemboTutorialStep step;
        QString counter;
        bool back;
        bool atTop;
        QString next;
    };
    // The counter numbers steps from 1 of 8, and Back is offered on steps 2 and 8 but not on step
    // 1. The last step's next button reads Done with a checkmark instead of arrow.right.
    const Case cases[] = {
        {ZemboTutorialStep::usageProvider, "STEP 1 OF 8", false, false, "Next"},
        {ZemboTutorialStep::usagePeriods, "STEP 2 OF 8", true, true, "Next"},
        {ZemboTutorialStep::breakdownSettings, "STEP 8 OF 8", true, true, "Done"},
    };
    for (const Case& c : cases) {
        const TutorialCardContent content = tutorialCardContent(c.step);
        EXPECT_EQ(content.counter, c.counter);
        EXPECT_EQ(content.showsBack, c.back);
        EXPECT_EQ(content.nextTitle, c.next);
        EXPECT_EQ(content.nextSymbol, c.next == "Done" ? "checkmark" : "arrow.right");

        ZemboTutorialOverlay overlay(c.step, {}, {}, {});
        overlay.resize(360, 420);
        const QRectF card = overlay.cardRect();
        // In a 360 by 420 overlay the card is 304 wide, centred on x = 180, and sits 18 from the
        // top or the bottom edge as the step's row says. Separately, a 300-wide overlay gives a
        // 268-wide card.
        EXPECT_EQ(card.width(), 304);
        EXPECT_EQ(card.center().x(), 180);
        EXPECT_NEAR(c.atTop ? card.top() : 420 - card.bottom(), 18, 1e-9) << c.counter.toStdString();
        EXPECT_EQ(overlay.controls().back.has_value(), c.back);
    }
    EXPECT_EQ(tutorialCardWidth(300), 268);

    // Exactly one capsule is wide, and it is the step's.
    const auto capsules = tutorialCapsules(ZemboTutorialStep::usageSwipe, {0, 0});
    // usageSwipe is the third step, so index 2 is the only capsule that is 16 wide and marked
    // current, and the other seven are 5 wide.
    ASSERT_EQ(capsules.size(), 8u);
    for (std::size_t i = 0; i < capsules.size(); ++i) {
        EXPECT_EQ(capsules[i].rect.width(), i == 2 ? 16 : 5);
        EXPECT_EQ(capsules[i].current, i == 2);
    }
}

TEST(TutorialOverlayTest, CapsulesMoveFromTheOldStepToTheNewOne) {
    // Half-way the two capsules share the width; the row keeps its length.
    const auto half = tutorialCapsules(S::usageProvider, S::usagePeriods, 0.5, {0, 0});
    // Half-way from step 1 to step 2 the 16 and 5 widths are split evenly, (16 + 5) / 2 = 10.5
    // each, so the row's right edge matches the finished row's. The incoming capsule's alpha is
    // 0.61 at this point.
    EXPECT_EQ(half[0].rect.width(), 10.5);
    EXPECT_EQ(half[1].rect.width(), 10.5);
    EXPECT_NEAR(half[1].color().alphaF(), 0.61, 1e-3);
    EXPECT_EQ(half.back().rect.right(), tutorialCapsules(S::usagePeriods, {0, 0}).back().rect.right());

    testing::MotionOn motion;
    ZemboTutorialOverlay overlay(S::usageProvider, {}, {}, {});
    overlay.resize(360, 420);
    overlay.show();
    auto wide = [&] {
        std::vector<int> steps;
        const auto capsules = overlay.capsules();
        for (std::size_t i = 0; i < capsules.size(); ++i) {
            if (capsules[i].rect.width() > 5) steps.push_back(static_cast<int>(i));
        }
        return steps;
    };
    overlay.setStep(S::usagePeriods);
    // With motion on, setStep starts an animation instead of jumping, so right after the call the
    // wide capsule is still the old step's. finishAnimations must report that it ran at least one
    // animation, after which only index 1 is wide.
    EXPECT_EQ(wide(), std::vector<int>{0});  // the change starts where the capsules stood
    EXPECT_GT(testing::finishAnimations(overlay), 0);
    EXPECT_EQ(wide(), std::vector<int>{1});
}

TEST(TutorialOverlayTest, ButtonsCallTheirActionOnceAndTheDimmedAreaNothing) {
    Clicks clicks;
    ZemboTutorialOverlay overlay(ZemboTutorialStep::breakdownSettings, clicks.record("back"), clicks.record("next"),
                                 clicks.record("skip"));
    overlay.resize(360, 420);
    overlay.show();
    // On step 8 the card sits at the top, so (180, 400), near the bottom of the 420-high overlay,
    // lands on the dim.
    click(overlay, {180, 400});                                      // below the card, on the dim
    click(overlay, overlay.cardRect().topLeft() + QPointF(30, 30));  // the card's text
    EXPECT_TRUE(clicks.log.isEmpty());
    const TutorialControls controls = overlay.controls();
    click(overlay, controls.next.center());
    click(overlay, controls.skip.center());
    // back is optional and is set here because step 8 shows Back. The log follows the click order,
    // with one entry for each click.
    click(overlay, controls.back->center());
    EXPECT_EQ(clicks.log, QStringList({"next", "skip", "back"}));
}

TEST(TutorialOverlayTest, HintsStartAtRest) {
    using G = ZemboTutorialGestureKind;
    // At time 0 the tap hint rests with a 24-pixel ring at 0.48 opacity and the hand 4 below the
    // anchor. The pulse hint, given progress 0 directly, has an 88 ring, a 74 disc at 0.18 opacity
    // and no hand symbol.
    const TutorialHintFrame tap = tutorialHintFrame(G::tap, tutorialHintProgress(G::tap, 0));
    EXPECT_EQ(tap.ringDiameter, 24);
    EXPECT_EQ(tap.ringOpacity, 0.48);
    EXPECT_EQ(tap.handOffset, QPointF(0, 4));
    const TutorialHintFrame pulse = tutorialHintFrame(G::pulse, 0);
    EXPECT_EQ(pulse.ringDiameter, 88);
    EXPECT_EQ(pulse.discDiameter, 74);
    EXPECT_EQ(pulse.discOpacity, 0.18);
    EXPECT_TRUE(tutorialHintStyle(G::pulse).hand.isEmpty());
    // A swing out, then back.
    EXPECT_NEAR(tutorialHintProgress(G::horizontalSwipe, 1.2), 1, 1e-9);
    EXPECT_NEAR(tutorialHintProgress(G::horizontalSwipe, 2.4), 0, 1e-9);
    EXPECT_EQ(tutorialHintFrame(G::verticalSwipe, 1).handOffset, QPointF(0, 20));
    // The scroll and the swipe differ only in the hand.
    const auto scroll = tutorialHintStyle(G::horizontalScroll);
    const auto swipe = tutorialHintStyle(G::horizontalSwipe);
    // The two styles share the arrow and the duration and differ in the hand.
    EXPECT_NE(scroll.hand, swipe.hand);
    EXPECT_EQ(scroll.arrow, swipe.arrow);
    EXPECT_EQ(scroll.duration, swipe.duration);
}

}  // namespace
}  // namespace zembo
