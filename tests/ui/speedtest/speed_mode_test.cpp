/*
 * Checks the speed-mode switcher's look and behaviour: the speed accent each colour scheme picks,
 * the symbol and circle colours a button takes from its own mode, the current selection and the
 * scheme, and a rendered switcher whose buttons report taps. The pure sms::button function is
 * checked case by case first. Then a real switcher is rendered over the card background at scale
 * 2, its speed button's rim is sampled against the composited accent, and both buttons are clicked
 * to check that each tap reaches the callback while the selection stays where it was built.
 */
#include "ui/speedtest/realtime_speed_mode_switcher.h"

#include "render_probe.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/theme.h"

#include <QTest>
#include <gtest/gtest.h>

namespace zembo {
namespace {

namespace sms = speed_mode_switcher;
using Mode = RealtimeSpeedMode;

// Dark takes the lime accent and light the green one; the address comparison also pins the dark
// accent to the very object speedAccentLime returns.
TEST(SpeedAccent, LimeInDarkGreenInLight) {
    EXPECT_EQ(speedAccent(ColorScheme::dark), paletteColor(0.784, 0.976, 0.008));
    EXPECT_EQ(speedAccent(ColorScheme::light), paletteColor(0.38, 0.68, 0.0));
    EXPECT_EQ(&speedAccent(ColorScheme::dark), &speedAccentLime());  // one shared constant
}

TEST(SpeedModeSwitcher, ButtonLookPerModeSelectionAndScheme) {
    // The realtime accent is one fixed colour in both schemes; only the circle's opacity changes
    // with the scheme, 0.18 in dark and 0.2 in light, the same as the speed accents.
    const Color realtime = paletteColor(0.18, 0.72, 0.96);
    struct Case {
        Mode mode, selection;
        ColorScheme scheme;
        ViewColor symbol, circle;
    };
    // A button whose mode is not the selection gets this dimmed label colour for its symbol in
    // either scheme, while its circle becomes a faint white in dark and a faint black in light.
    const ViewColor inactive = ViewColor::theme(ThemeColor::secondaryLabel, 0.42);
    // clang-format off
    const Case cases[] = {
        {Mode::realtime, Mode::realtime, ColorScheme::dark, ViewColor::fixed(realtime), ViewColor::fixed(realtime, 0.18)},
        {Mode::realtime, Mode::realtime, ColorScheme::light, ViewColor::fixed(realtime), ViewColor::fixed(realtime, 0.2)},
        {Mode::speedTest, Mode::speedTest, ColorScheme::dark, ViewColor::fixed(speedAccentLime()),
         ViewColor::fixed(speedAccentLime(), 0.18)},
        {Mode::speedTest, Mode::speedTest, ColorScheme::light, ViewColor::fixed(speedAccentGreen()),
         ViewColor::fixed(speedAccentGreen(), 0.2)},
        {Mode::speedTest, Mode::realtime, ColorScheme::dark, inactive, ViewColor::white(0.11)},
        {Mode::realtime, Mode::speedTest, ColorScheme::light, inactive, ViewColor::black(0.025)},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The look is a function of three inputs: the button's own mode, the selected mode and the
        // scheme.
        const sms::Button look = sms::button(c.mode, c.selection, c.scheme);
        EXPECT_EQ(look.symbolColor, c.symbol);
        EXPECT_EQ(look.circleColor, c.circle);
    }
    // Symbol, weight and tooltip are checked here on an unselected speed button in the light
    // scheme.
    const sms::Button speed = sms::button(Mode::speedTest, Mode::realtime, ColorScheme::light);
    EXPECT_EQ(speed.symbol, QStringLiteral("powermeter"));
    EXPECT_EQ(speed.weight, FontWeight::black);
    EXPECT_EQ(speed.tooltip, QStringLiteral("Speed Test"));
    EXPECT_EQ(sms::button(Mode::realtime, Mode::realtime, ColorScheme::light).symbol,
              QStringLiteral("bolt.horizontal.fill"));
}

TEST(SpeedModeSwitcher, RendersTheActiveAccentAndReportsEveryTapWithoutMovingTheHighlight) {
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        testing::SchemeScope scope(scheme);
        std::vector<Mode> taps;
        // The switcher starts with the speed test selected; the callback only records each tapped
        // mode, so the test can check the taps and the highlight separately.
        RealtimeSpeedModeSwitcher switcher(Mode::speedTest, [&](Mode mode) { taps.push_back(mode); });
        const QColor backdrop = theme::color(ThemeColor::panelCardBackground, scheme);
        const QImage image = snapshotWidget(switcher, {}, 2.0, backdrop);
        // The device-independent size stays 34 by 71 even though the image is rendered at scale 2.
        EXPECT_EQ(image.deviceIndependentSize(), QSizeF(34, 71));
        const QColor accent = theme::color(speedAccent(scheme), scheme);
        // The button's geometry is in switcher coordinates, which are the image's
        // device-independent coordinates, so its centre can be used to sample the image.
        const QRectF speedButton = QRectF(switcher.buttonFor(Mode::speedTest)->geometry());
        EXPECT_EQ(speedButton.size(), QSizeF(31, 31));
        // The circle's rim (clear of the symbol) in the accent at 0.18 / 0.2.
        EXPECT_TRUE(testing::colorNear(
            testing::pixelAt(image, speedButton.center() + QPointF(0, 13)),
            testing::over(theme::withOpacity(accent, scheme == ColorScheme::dark ? 0.18 : 0.2), backdrop), 3));
        EXPECT_EQ(switcher.buttonFor(Mode::realtime)->toolTip(), QStringLiteral("Realtime"));

        // Both buttons are tapped in turn: the recorded list must hold both modes in tap order,
        // while selection() still reports the speed test, so a tap alone does not move the
        // highlight.
        QTest::mouseClick(switcher.buttonFor(Mode::speedTest), Qt::LeftButton);
        QTest::mouseClick(switcher.buttonFor(Mode::realtime), Qt::LeftButton);
        EXPECT_EQ(taps, (std::vector<Mode>{Mode::speedTest, Mode::realtime}));
        EXPECT_EQ(switcher.selection(), Mode::speedTest);
    }
}

}  // namespace
}  // namespace zembo
