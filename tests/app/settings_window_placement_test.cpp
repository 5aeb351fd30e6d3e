#include "app/settings_window_placement.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

namespace zembo {
namespace {

TEST(SettingsWindowPlacementTest, KeepsItsSizeWhereItFitsElseFillsTheAvailableArea) {
    const QSize preferred(940, 660);
    const QSize minimum(480, 300);
    const QMargins noFrame;
    const QMargins frame(4, 24, 4, 4);  // a title bar and thin borders
    struct Case {
        const char* name;
        QRect available;
        QMargins frame;
        QRect content;
    };
    const Case cases[] = {
        {"a large screen under a top bar: the whole size, centred", QRect(0, 30, 1920, 1050), noFrame,
         QRect(490, 225, 940, 660)},
        {"the same with a frame: centred frame and all", QRect(0, 30, 1920, 1050), frame, QRect(490, 235, 940, 660)},
        {"a second screen to the right", QRect(1920, 0, 1280, 1024), noFrame, QRect(2090, 182, 940, 660)},
        // 1280 x 800 at scale 2 is 640 x 400 logical; a 24-high tray at the top.
        {"1280x800 at scale 2: the whole area", QRect(0, 24, 640, 376), noFrame, QRect(0, 24, 640, 376)},
        {"1280x800 at scale 2 with a frame: the frame inside too", QRect(0, 24, 640, 376), frame,
         QRect(4, 48, 632, 348)},
        // 1366 x 768 at 125 % is about 1093 x 614 logical, a 38-high panel at the foot.
        {"1366x768 at 125 %: full width fits, the height shrinks", QRect(0, 0, 1093, 576), noFrame,
         QRect(77, 0, 940, 576)},
        {"an area below the minimum: the area wins", QRect(10, 10, 400, 250), noFrame, QRect(10, 10, 400, 250)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect content = settingsWindowGeometry(preferred, minimum, c.frame, c.available);
        EXPECT_EQ(content, c.content);
        // Never outside the available area, frame included.
        EXPECT_TRUE(c.available.contains(content.marginsAdded(c.frame)));
    }
    // A preferred size below the minimum opens at the minimum where that fits.
    EXPECT_EQ(settingsWindowGeometry(QSize(300, 200), minimum, noFrame, QRect(0, 0, 1000, 800)).size(), minimum);
}

}  // namespace
}  // namespace zembo
