#include "app/status_icon_layout.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

namespace zembo {
namespace {

TEST(StatusIconLayoutTest, SymbolAloneUnlessTheTrayGivesRoom) {
    struct Case {
        QSizeF slot;
        QRectF symbol;
        std::optional<QRectF> label;
        double labelFont;
    };
    const Case cases[] = {
        {{22, 22}, {2.2, 2.2, 17.6, 17.6}, std::nullopt, 0},
        {{40, 24}, {10.4, 2.4, 19.2, 19.2}, std::nullopt, 0},  // wider, but not room for a figure
        {{24, 40}, {2.4, 10.4, 19.2, 19.2}, std::nullopt, 0},
        {{80, 22}, {0, 5.5, 11, 11}, QRectF(16, 0, 64, 22), 12},
        {{160, 44}, {0, 11, 22, 22}, QRectF(32, 0, 128, 44), 24},  // the 22-pixel sizes, doubled
        {{0, 22}, {}, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        const StatusIconLayout layout = statusIconLayout(c.slot);
        EXPECT_EQ(layout.symbolRect, c.symbol) << c.slot.width() << "x" << c.slot.height();
        EXPECT_EQ(layout.labelRect, c.label) << c.slot.width() << "x" << c.slot.height();
        EXPECT_DOUBLE_EQ(layout.labelFontSize, c.labelFont);
        EXPECT_DOUBLE_EQ(layout.labelMinimumScale, 0.8);
    }
}

// A figure that would be cut even at 80 % leaves the symbol alone, as in a
// square icon; one that fits at 80 % keeps its place beside it.
TEST(StatusIconLayoutTest, AFigureWithoutRoomEvenAtItsSmallestLeavesTheSymbolAlone) {
    struct Case {
        const char* name;
        QSizeF slot;
        double widthPerFontPixel;  // the figure's natural width over its font size
        bool figureShows;
    };
    const Case cases[] = {
        // 22 by 11: a room of 14 beside the symbol, a font of 6.
        {"scale 2 tray, \"0 KB\"-wide figure", {22, 11}, 3.6, false},
        {"scale 2 tray, figure fits at 80 %", {22, 11}, 14.5 / 0.8 / 6, true},
        {"scale 2 tray, just past 80 %", {22, 11}, 14.6 / 0.8 / 6, false},
        {"wide icon, long figure", {80, 22}, 5.0, true},
        {"wide icon, figure far too long", {80, 22}, 8.0, false},
    };
    for (const Case& c : cases) {
        const StatusIconLayout room = statusIconLayout(c.slot);
        const StatusIconLayout layout =
            statusIconLayout(c.slot, [&](double pixelSize) { return c.widthPerFontPixel * pixelSize; });
        EXPECT_EQ(layout.labelRect.has_value(), c.figureShows) << c.name;
        if (c.figureShows) {
            EXPECT_EQ(layout.symbolRect, room.symbolRect) << c.name;
        } else {
            // Centred and as large as in a square icon of the same height.
            EXPECT_EQ(layout.symbolRect.center(), QRectF(QPointF(0, 0), c.slot).center()) << c.name;
            EXPECT_DOUBLE_EQ(layout.symbolSize, 0.8 * c.slot.height()) << c.name;
        }
    }
}

}  // namespace
}  // namespace zembo
