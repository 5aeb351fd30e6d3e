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
        {{160, 44}, {0, 11, 22, 22}, QRectF(32, 0, 128, 44), 24},  // the menu-bar sizes, doubled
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

}  // namespace
}  // namespace zembo
