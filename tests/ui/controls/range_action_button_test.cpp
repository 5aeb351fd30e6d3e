/*
 * Checks the range action button's style values in both schemes. It then renders buttons at 2x
 * over the dark window background. A secondary button's fill must drop to 78% opacity while
 * pressed, and a primary button must draw the same when disabled as when enabled. Pixel checks
 * allow a difference of 2 from the expected fill, which is composited over the backdrop.
 */
#include "ui/controls/range_action_button.h"

#include "render_probe.h"
#include "ui/kit/theme.h"

#include <gtest/gtest.h>

namespace zembo {
namespace {

using testing::colorNear;
using testing::over;
using testing::pixelAt;

TEST(RangeActionButtonStyle, PrimaryAndSecondaryLooks) {
    const ZemboRangeActionButtonStyle primary{true};
    const ZemboRangeActionButtonStyle secondary{false};
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        EXPECT_EQ(primary.fill(scheme), ViewColor::theme(ThemeColor::label));
    }
    EXPECT_EQ(primary.foreground(), ViewColor::theme(ThemeColor::windowBackground));
    EXPECT_EQ(secondary.fill(ColorScheme::light), ViewColor::black(0.04));
    EXPECT_EQ(secondary.fill(ColorScheme::dark), ViewColor::white(0.09));
    EXPECT_EQ(secondary.foreground(), ViewColor::theme(ThemeColor::label));
    // 0.78 is the same opacity the next test sees after setDown(true), and 1.0 leaves the fill
    // unchanged.
    EXPECT_DOUBLE_EQ(secondary.opacity(true), 0.78);
    EXPECT_DOUBLE_EQ(secondary.opacity(false), 1.0);
}

TEST(RangeActionButton, PressedDrawsAt78PercentAndDisabledLooksEnabled) {
    testing::SchemeScope scope(ColorScheme::dark);
    const QColor backdrop = theme::color(ThemeColor::windowBackground, ColorScheme::dark);
    RangeActionButton cancel(QStringLiteral("Cancel"), false);
    EXPECT_EQ(cancel.height(), 32);
    // A y of 16 is half of the 32-point height checked above, so the sample lands mid-fill and
    // away from the label's glyphs.
    const QPointF fillPoint(4, 16);  // inside the 14-point padding
    const QColor fill = theme::white(0.09);
    EXPECT_TRUE(colorNear(pixelAt(snapshotWidget(cancel, {}, 2.0, backdrop), fillPoint), over(fill, backdrop), 2));
    cancel.setDown(true);
    EXPECT_TRUE(colorNear(pixelAt(snapshotWidget(cancel, {}, 2.0, backdrop), fillPoint),
                          over(theme::withOpacity(fill, 0.78), backdrop), 2));

    RangeActionButton apply(QStringLiteral("Apply"), true);
    // The enabled pixel is captured first, so the disabled render can be compared exactly with
    // EXPECT_EQ rather than within a tolerance.
    const QColor enabled = pixelAt(snapshotWidget(apply, {}, 2.0, backdrop), fillPoint);
    apply.setEnabled(false);
    EXPECT_EQ(pixelAt(snapshotWidget(apply, {}, 2.0, backdrop), fillPoint), enabled);
    EXPECT_TRUE(colorNear(enabled, over(theme::color(ThemeColor::label, ColorScheme::dark), backdrop), 2));
}

}  // namespace
}  // namespace zembo
