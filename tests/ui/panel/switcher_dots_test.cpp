/*
 * Tests the row of dots that marks which panel view is shown. Model functions give each dot a
 * color, a rect and a label: the secondary label color at 0.88 opacity for the selected view and
 * 0.25 for the others. The widget is then rendered in light and dark schemes after a selection
 * change, and its stored opacities and sampled pixels must match the model.
 */
#include "ui/panel/panel_view_switcher_dots.h"

#include "gallery_registry.h"
#include "render_probe.h"
#include "ui/kit/theme.h"
#include "ui/panel/switcher_dots_model.h"

#include <gtest/gtest.h>

namespace zembo {
namespace {

namespace dots = switcher_dots;

TEST(SwitcherDots, TheShownViewsDotIsStrongerAndTheRowIs36By8) {
    for (const ZemboPanelView selection : kAllPanelViews) {
        for (const ZemboPanelView view : kAllPanelViews) {
            EXPECT_EQ(dots::dotColor(view, selection),
                      ViewColor::theme(ThemeColor::secondaryLabel, view == selection ? 0.88 : 0.25));
        }
    }
    // Each dot is 4 by 4 at y 2 inside the 36-by-8 row, with usage at x 7 and breakdown at x 25.
    EXPECT_EQ(dots::dotRect(ZemboPanelView::usage), QRectF(7, 2, 4, 4));
    EXPECT_EQ(dots::dotRect(ZemboPanelView::breakdown), QRectF(25, 2, 4, 4));
    EXPECT_EQ(PanelViewSwitcherDots(ZemboPanelView::usage).size(), QSize(36, 8));
    EXPECT_EQ(dots::dotLabel(ZemboPanelView::breakdown), QStringLiteral("Breakdown"));
}

TEST(SwitcherDots, RendersTheOpacitiesAndFollowsANewSelection) {
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        testing::SchemeScope scope(scheme);
        const QColor backdrop = theme::color(ThemeColor::panelCardBackground, scheme);
        const QColor dot = theme::color(ThemeColor::secondaryLabel, scheme);
        PanelViewSwitcherDots dotsView(ZemboPanelView::usage);
        dotsView.setSelection(ZemboPanelView::breakdown);  // animations are off: at its end at once
        const QImage image = snapshotWidget(dotsView, {}, 2.0, backdrop);
        // Indexed by the view's enum value: only breakdown, the third entry, is the selected one
        // at 0.88.
        const double expected[] = {0.25, 0.25, 0.88};
        for (const ZemboPanelView view : kAllPanelViews) {
            const auto i = static_cast<std::size_t>(view);
            EXPECT_DOUBLE_EQ(dotsView.opacities()[i], expected[i]);
            // The pixel at each dot's center in a 2x snapshot must be close, within a tolerance of
            // 3, to the dot color at its opacity composited over the card background.
            EXPECT_TRUE(testing::colorNear(testing::pixelAt(image, dots::dotRect(view).center()),
                                           testing::over(theme::withOpacity(dot, expected[i]), backdrop), 3));
        }
    }
}

}  // namespace
}  // namespace zembo
