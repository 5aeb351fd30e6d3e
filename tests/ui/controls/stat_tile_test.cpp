/*
 * Checks how rollingTransition lines up the old and new text cell by cell from the right, which
 * cells roll, and which way, going by the numeric values. It then checks that RollingNumberText
 * rolls only when its text changes. StatTile checks cover its fill per scheme, corner clipping and
 * symbol placement, when a rolling figure exists, and how a long figure is shrunk and cut to stay
 * inside its rect.
 */
#include "ui/controls/stat_tile.h"

#include "render_probe.h"
#include "ui/kit/fonts.h"
#include "ui/kit/rolling_number_text.h"
#include "ui/kit/theme.h"

#include <gtest/gtest.h>

namespace zembo {
namespace {

using testing::colorNear;
using testing::over;
using testing::pixelAt;

// Joins either the old or the new string of each cell with '|'. An empty cell shows as two
// adjacent bars: "||1|0| |M|B" is "10 MB" padded on the left to seven cells.
QString joined(const RollingTransition& t, bool from) {
    QStringList parts;
    for (const RollingCharacter& c : t.characters) parts << (from ? c.from : c.to);
    return parts.join(QLatin1Char('|'));
}

TEST(RollingTransition, ComparesFromTheRightAndRollsWithTheValue) {
    struct Case {
        const char* from;
        double fromValue;
        const char* to;
        double toValue;
        const char* fromCells;
        const char* toCells;
        const char* rolling;  // 'x' where a cell rolls
        RollDirection direction;
    };
    // Example: "9.99 MB" to "10 MB". Aligned from the right, the new text gets two empty leading
    // cells, the first four cells differ and roll, and the rising value rolls up. 1.2 to 1.1 rolls
    // down. With equal values, the "K" to "M" unit change rolls up.
    const Case cases[] = {
        {"9.99 MB", 9.99, "10.0 MB", 10.0, "9|.|9|9| |M|B", "1|0|.|0| |M|B", "xxxx...", RollDirection::up},
        {"9.99 MB", 9.99, "10 MB", 10.0, "9|.|9|9| |M|B", "||1|0| |M|B", "xxxx...", RollDirection::up},
        {"1.2 GB", 1.2, "1.1 GB", 1.1, "1|.|2| |G|B", "1|.|1| |G|B", "..x...", RollDirection::down},
        {"5 Kbps", 5, "5 Mbps", 5, "5| |K|b|p|s", "5| |M|b|p|s", "..x...", RollDirection::up},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        const auto t = rollingTransition(QString::fromUtf8(c.from), c.fromValue, QString::fromUtf8(c.to), c.toValue);
        ASSERT_TRUE(t.has_value());
        EXPECT_EQ(joined(*t, true), QString::fromUtf8(c.fromCells));
        EXPECT_EQ(joined(*t, false), QString::fromUtf8(c.toCells));
        QString rolling;
        for (const RollingCharacter& cell : t->characters)
            rolling += cell.rolls() ? QLatin1Char('x') : QLatin1Char('.');
        EXPECT_EQ(rolling, QString::fromLatin1(c.rolling));
        EXPECT_EQ(t->direction, c.direction);
    }
    // The same text with another value: nothing to show.
    EXPECT_FALSE(rollingTransition(QStringLiteral("1 GB"), 1.0, QStringLiteral("1 GB"), 1.4).has_value());
}

TEST(RollingNumberTextWidget, OnlyATextChangeRolls) {
    RollingNumberText text(QStringLiteral("1.0 GB"), 1.0, fonts::font(16, FontWeight::bold), Qt::black, 0.76);
    // The same text with a new value updates value() but starts no roll.
    text.setText(QStringLiteral("1.0 GB"), 1.04);
    EXPECT_FALSE(text.transition().has_value());
    EXPECT_DOUBLE_EQ(text.value(), 1.04);
    text.setText(QStringLiteral("0.9 GB"), 0.9);
    ASSERT_TRUE(text.transition().has_value());
    EXPECT_EQ(text.transition()->direction, RollDirection::down);
    EXPECT_DOUBLE_EQ(text.progress(), 1.0);  // animations are off: at its end
    EXPECT_EQ(text.text(), QStringLiteral("0.9 GB"));
}

TEST(StatTile, FillPerSchemeSymbolAtTheTrailingEdgeAndNothingOutsideTheCorners) {
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
        testing::SchemeScope scope(scheme);
        EXPECT_EQ(stat_tile::background(scheme),
                  scheme == ColorScheme::dark ? ViewColor::white(0.09) : ViewColor::black(0.04));
        const QColor backdrop = theme::color(ThemeColor::panelCardBackground, scheme);
        const QColor tint = theme::color(paletteOrange(), scheme);
        StatTile tile(QStringLiteral("Downloaded"), QStringLiteral("1.24 GB"), QStringLiteral("checkmark.circle.fill"),
                      paletteOrange());
        // The tile renders at 200×79 at 2x over the panel card background. The fill is then
        // sampled at (100, 3), 3 points below the top edge in the middle of the width.
        const QImage image = snapshotWidget(tile, QSize(200, 79), 2.0, backdrop);
        EXPECT_EQ(tile.height(), 79);
        EXPECT_TRUE(colorNear(pixelAt(image, QPointF(100, 3)),
                              over(theme::color(stat_tile::background(scheme), scheme), backdrop), 2));
        // Outside the 12-point corner: the backdrop only.
        EXPECT_TRUE(colorNear(pixelAt(image, QPointF(0.5, 0.5)), backdrop, 2));
        // The symbol sits against the right padding, in its tint.
        EXPECT_EQ(tile.symbolRect(), QRectF(165, 29.5, 20, 20));
        // Ink is anything differing by more than 20 from the sampled fill within x 150 to 200 and
        // y 14 to 65, so the symbol's drawn right edge must sit within a point of 185.
        const QRectF ink = testing::inkBounds(image, pixelAt(image, QPointF(100, 3)), QRectF(150, 14, 50, 51), 20);
        EXPECT_NEAR(ink.right(), 185, 1.0);
        // (175, 32.5) lies inside the symbol's rect, 10 points in from its left and 3 below its
        // top, where the tint is expected within 3.
        EXPECT_TRUE(colorNear(pixelAt(image, QPointF(175, 32.5)), tint, 3));
    }
}

TEST(StatTile, LongValuesShrinkThenTruncateAndTheFigureFormFollowsTheTransitionValue) {
    StatTile tile(QStringLiteral("Uploaded"), QStringLiteral("1.24 GB"), QStringLiteral("arrow.up"), paletteBlue());
    // A rolling figure exists only after setValue with a value. Passing nullopt drops it again,
    // even when the text is unchanged.
    EXPECT_EQ(tile.rollingFigure(), nullptr);
    tile.setValue(QStringLiteral("2.5 GB"), 2.5);
    ASSERT_NE(tile.rollingFigure(), nullptr);
    EXPECT_EQ(tile.rollingFigure()->text(), QStringLiteral("2.5 GB"));
    tile.setValue(QStringLiteral("2.5 GB"), std::nullopt);
    EXPECT_EQ(tile.rollingFigure(), nullptr);

    // A figure far too long for its place stays within it (shrunk, then cut).
    tile.setValue(QStringLiteral("123,456,789.12 GB"), std::nullopt);
    const QImage image = snapshotWidget(tile, QSize(160, 79), 2.0, Qt::white);
    const QRectF figure = tile.figureRect();
    // In a 160-point tile, two 15-point paddings, the 20-point symbol and 20 more points leave 90
    // for the figure.
    EXPECT_DOUBLE_EQ(figure.width(), 160 - 30 - 20 - 20);
    // The ink search reaches 4 points left and 2 right beyond the figure rect, so any overflow
    // past its edges would be found. Half a point is allowed.
    const QRectF ink = testing::inkBounds(image, pixelAt(image, QPointF(80, 2)), figure.adjusted(-4, 0, 2, 0), 40);
    EXPECT_LE(ink.right(), figure.right() + 0.5);
    EXPECT_GE(ink.left(), figure.left() - 0.5);
}

}  // namespace
}  // namespace zembo
