/*
 * Checks panelPosition, which gives the panel's top-left from the tray icon's rect, the cursor,
 * the panel size and the area the panel must stay in, over a table of icon positions and areas
 * plus one cursor-only case.
 */
#include "app/panel_placement.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

namespace zembo {
namespace {

TEST(PanelPlacementTest, UnderOrAboveTheIconInsideTheScreen) {
    const QRect screen(0, 0, 1920, 1080);
    const QRect work(0, 30, 1920, 1050);  // a 30-pixel top bar
    // With this size, centring subtracts 180 from an x centre, and opening above subtracts 358
    // plus the gap from a top edge.
    const QSize panel(360, 358);
    const QPoint cursor(700, 800);
    struct Case {
        const char* name;
        QRect icon;
        QRect area;
        QPoint topLeft;
    };
    // clang-format off
    const Case cases[] = {
        {"top bar: centred below", QRect(1000, 4, 22, 22), screen, QPoint(1011 - 180, 26 + kPanelGap)},
        {"bottom bar: centred above", QRect(1000, 1050, 24, 24), screen, QPoint(1012 - 180, 1050 - kPanelGap - 358)},
        {"right edge: kept on screen", QRect(1900, 4, 20, 20), screen, QPoint(1920 - 360, 24 + kPanelGap)},
        {"left edge: kept on screen", QRect(0, 1056, 24, 24), screen, QPoint(0, 1056 - kPanelGap - 358)},
        {"left edge of a second screen", QRect(1930, 4, 22, 22), QRect(1920, 0, 1280, 1024), QPoint(1920, 26 + kPanelGap)},
        {"top bar outside the work area: kept inside", QRect(1000, 4, 22, 22), work, QPoint(831, 30)},
        {"no geometry: at the cursor", QRect(), work, QPoint(700 - 180, 800 - kPanelGap - 358)},
        {"empty geometry: at the cursor", QRect(5, 5, 0, 0), work, QPoint(700 - 180, 800 - kPanelGap - 358)},
        {"panel larger than the area", QRect(10, 10, 22, 22), QRect(0, 0, 300, 200), QPoint(0, 0)},
    };
    // clang-format on
    for (const Case& c : cases) {
        // In the top bar case the icon's centre is 1000 + 11 = 1011, so x is 831, and y is the
        // icon's lower edge 4 + 22 = 26 plus the gap.
        EXPECT_EQ(panelPosition(c.icon, cursor, panel, c.area), c.topLeft) << c.name;
    }
    // A cursor near the top opens below it.
    EXPECT_EQ(panelPosition(QRect(), QPoint(100, 40), panel, work), QPoint(0, 41 + kPanelGap));
}

}  // namespace
}  // namespace zembo
