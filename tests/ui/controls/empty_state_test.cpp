/*
 * Tests the empty-state view. Pure helpers in empty_state compute the fanned symbol tiles, the
 * grid behind them with its radial fade, the colours for each scheme, and the vertical stack of
 * illustration, title, message and button. ZemboEmptyState lays these out and draws them, and runs
 * its action from a KitButton. The geometry tests call the helpers directly. The render test
 * snapshots the widget at scale 2 over the panel card colour and samples pixels.
 */
#include "ui/controls/zembo_empty_state.h"

#include "gallery_registry.h"
#include "render_probe.h"
#include "ui/controls/empty_state_model.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/theme.h"

#include <QTest>
#include <gtest/gtest.h>

namespace zembo {
namespace {

namespace es = empty_state;
using testing::colorNear;
using testing::over;
using testing::pixelAt;

// Tiles are 42 by 50. Three of them sit at lefts 15, 52 and 89, 37 apart. Two are centred as a
// pair, at 52 ± 18.5. A single tile sits at 52 but keeps the tilt and opacity of position 0.
TEST(EmptyStateTiles, FanGeometryForEachNumberOfSymbols) {
    struct Expected {
        double left, top, rotation, opacity;
    };
    struct Case {
        qsizetype symbols;
        std::vector<Expected> byPosition;  // position 0, 1, 2
    };
    const Case cases[] = {
        {0, {}},
        {1, {{52, 21, -11, 0.72}}},
        {2, {{33.5, 21, -11, 0.72}, {70.5, 9, 0, 1.0}}},
        {3, {{15, 21, -11, 0.72}, {52, 9, 0, 1.0}, {89, 21, 11, 0.72}}},
        {5, {{15, 21, -11, 0.72}, {52, 9, 0, 1.0}, {89, 21, 11, 0.72}}},  // only the first three
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbols);
        const auto tiles = es::tiles(c.symbols);
        ASSERT_EQ(tiles.size(), c.byPosition.size());
        for (const es::Tile& tile : tiles) {
            // Expectations are looked up by each tile's position, not by list order, because the
            // middle tile is moved to the end of the list.
            const Expected& e = c.byPosition[static_cast<std::size_t>(tile.position)];
            EXPECT_DOUBLE_EQ(tile.frame.left(), e.left);
            EXPECT_DOUBLE_EQ(tile.frame.top(), e.top);
            // Size is the same for every position; only placement, tilt and opacity vary.
            EXPECT_EQ(tile.frame.size(), QSizeF(42, 50));
            EXPECT_DOUBLE_EQ(tile.rotationDegrees, e.rotation);
            EXPECT_DOUBLE_EQ(tile.accentOpacity, e.opacity);
        }
        // The middle tile is drawn last, over its neighbours.
        if (c.symbols >= 2) {
            // With two or more symbols, position 1 is the raised middle tile, with no tilt and
            // full opacity, so it has to be drawn last.
            EXPECT_EQ(tiles.back().position, 1);
        }
    }
}

TEST(EmptyStateGrid, LinesAreAnchoredAtMinusWidthAndFadeRadially) {
    const es::GridLines lines = es::gridLines(es::kIllustrationSize);
    std::vector<double> xs;
    // Vertical lines run every 13 from 10 to 140, eleven in all.
    for (double x = 10; x <= 140; x += 13) xs.push_back(x);
    EXPECT_EQ(lines.xs, xs);
    // Horizontal lines use the same 13 spacing, from 2 to 67.
    EXPECT_EQ(lines.ys, (std::vector<double>{2, 15, 28, 41, 54, 67}));

    // Full opacity holds up to a distance of 12 and reaches zero at 88, and stays zero beyond. The
    // pinned points in between are 31, 50 and 69.
    const std::pair<double, double> mask[] = {{0, 1.0},    {12, 1.0}, {31, 0.775}, {50, 0.55},
                                              {69, 0.275}, {88, 0.0}, {100, 0.0}};
    for (const auto& [distance, opacity] : mask) EXPECT_NEAR(es::gridMaskOpacity(distance), opacity, 1e-9) << distance;
}

// Dark scheme colours are white at low opacity, and shadows are black. The light scheme uses black
// tints, except for the near-white tile fill.
TEST(EmptyStateLook, ColoursPerScheme) {
    const es::Colors dark = es::colors(ColorScheme::dark);
    const es::Colors light = es::colors(ColorScheme::light);
    EXPECT_EQ(dark.tileFill, ViewColor::white(0.07));
    EXPECT_EQ(dark.tileBorder, ViewColor::white(0.15));
    EXPECT_EQ(dark.gridLine, ViewColor::white(0.10));
    EXPECT_EQ(dark.buttonFill, ViewColor::white(0.08));
    EXPECT_EQ(dark.buttonBorder, ViewColor::white(0.16));
    EXPECT_EQ(dark.tileShadow, ViewColor::black(0.18));
    EXPECT_EQ(light.tileFill, ViewColor::white(0.88));
    EXPECT_EQ(light.tileBorder, ViewColor::black(0.12));
    EXPECT_EQ(light.gridLine, ViewColor::black(0.075));
    EXPECT_EQ(light.buttonFill, ViewColor::black(0.06));
    EXPECT_EQ(light.buttonBorder, ViewColor::black(0.12));
    EXPECT_EQ(light.tileShadow, ViewColor::black(0.08));
}

TEST(EmptyStateLayout, StackGapsAndButtonSize) {
    const es::Layout frames = es::layout(QRectF(0, 0, 300, 300), 21, QSizeF(180, 28), 60);
    // The illustration has a fixed 146 by 76 size and is centred horizontally in the 300-wide
    // rect.
    EXPECT_EQ(frames.illustration.size(), QSizeF(146, 76));
    EXPECT_DOUBLE_EQ(frames.illustration.center().x(), 150);
    EXPECT_DOUBLE_EQ(frames.title.top() - frames.illustration.bottom(), 9);
    EXPECT_DOUBLE_EQ(frames.message.top() - frames.title.bottom(), 8);
    EXPECT_DOUBLE_EQ(frames.button.top() - frames.message.bottom(), 10);
    // The button's width is 86 here, not the 180 passed in as a size, while its height of 28 is
    // kept.
    EXPECT_EQ(frames.button.size(), QSizeF(86, 28));
    // Centred vertically as a whole.
    EXPECT_DOUBLE_EQ(frames.illustration.top(), 300 - frames.button.bottom());
}

// One click on the button and one on empty space must add up to exactly one run.
TEST(ZemboEmptyStateWidget, ButtonRunsTheActionOncePerClick) {
    int runs = 0;
    ZemboEmptyState state(QStringLiteral("No usage"), QStringLiteral("Nothing yet."), QStringLiteral("Show today"),
                          paletteBlue(), {QStringLiteral("wifi")}, [&] { ++runs; });
    state.resize(320, 260);
    snapshotWidget(state, QSize(320, 260));
    auto* button = state.findChild<KitButton*>();
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    // Point (5, 5) is far from the centred button, so this click must not trigger the action.
    QTest::mouseClick(&state, Qt::LeftButton, {}, QPoint(5, 5));  // outside the button
    EXPECT_EQ(runs, 1);
}

TEST(ZemboEmptyStateRender, TilesButtonAndAccentInBothSchemes) {
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
        testing::SchemeScope scope(scheme);
        const QColor backdrop = theme::color(ThemeColor::panelCardBackground, scheme);
        const es::Colors palette = es::colors(scheme);
        ZemboEmptyState state(
            QStringLiteral("No usage yet"), QStringLiteral("Nothing was recorded."), QStringLiteral("Show today"),
            paletteBlue(), {QStringLiteral("wifi.slash"), QStringLiteral("chart.bar"), QStringLiteral("clock")}, [] {});
        // The widget is snapshotted at device scale 2 over the panel card background, so
        // translucent fills can be checked against their blended colour.
        const QImage image = snapshotWidget(state, QSize(340, 250), 2.0, backdrop);

        const QRectF button = state.buttonRect();
        EXPECT_EQ(button.height(), 28);
        // Sampled 4 points in from the button's left edge at mid-height (14 of 28), so the pixel
        // shows the fill over the backdrop and not the border.
        EXPECT_TRUE(colorNear(pixelAt(image, button.topLeft() + QPointF(4, 14)),
                              over(theme::color(palette.buttonFill, scheme), backdrop), 2));

        const QRectF art = state.illustrationRect();
        EXPECT_EQ(art.size(), QSizeF(146, 76));
        // The search steps by 0.5, one device pixel at scale 2, and passes if any pixel in the
        // area is within tolerance. Anti-aliased symbols need no exact position.
        auto hasColor = [&](const QRectF& area, const QColor& wanted, int tolerance) {
            for (double y = area.top(); y < area.bottom(); y += 0.5) {
                for (double x = area.left(); x < area.right(); x += 0.5) {
                    if (colorNear(pixelAt(image, QPointF(x, y)), wanted, tolerance)) return true;
                }
            }
            return false;
        };
        // The middle tile's symbol (centred at 73, 34) is in the full accent.
        const QColor accent = theme::color(paletteBlue(), scheme);
        // The 18 by 18 box around (73, 34) covers the middle tile's symbol, which is drawn with
        // full accent opacity.
        EXPECT_TRUE(hasColor(QRectF(art.left() + 64, art.top() + 25, 18, 18), accent, 8));
        if (scheme == ColorScheme::light) {
            // The card: white at 88 % over the white panel card.
            EXPECT_TRUE(colorNear(pixelAt(image, art.topLeft() + QPointF(73, 14)), Qt::white, 6));
            // The first tile's symbol is the accent at 72 % on its card.
            EXPECT_TRUE(hasColor(QRectF(art.left() + 27, art.top() + 37, 18, 18),
                                 over(theme::withOpacity(accent, 0.72), Qt::white), 14));
        }
    }
}

}  // namespace
}  // namespace zembo
