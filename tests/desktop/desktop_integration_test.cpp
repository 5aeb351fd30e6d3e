#include "desktop/desktop_integration.h"

#include "desktop/display_opening.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace zembo {
namespace {

// Where Qt alone shows the windows (offscreen here), the desktop opened for
// the application says so itself: every screen counts as composited, no
// window is cut at its device pixels and no strip gets a surface.
TEST(DesktopIntegrationTest, OffAnXServerTheDesktopIsQtsAlone) {
    const std::unique_ptr<DesktopIntegration> desktop = openDesktopIntegration();
    ASSERT_NE(desktop, nullptr);
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.resize(200, 100);
    window.show();
    EXPECT_TRUE(desktop->windowIsComposited(&window));
    EXPECT_FALSE(desktop->shapeWindow(&window, {QRegion(0, 0, 100, 50), {}, {}}));
    EXPECT_EQ(desktop->makeStripSurface(&window), nullptr);
}

TEST(DesktopPasteboardTest, TextReachesTheClipboard) {
    DesktopIntegration desktop;
    EXPECT_TRUE(desktop.pasteboard().setString(" 198.51.100.4 "));
    EXPECT_TRUE(desktop.pasteboard().setString("2001:db8::1"));
}

}  // namespace
}  // namespace zembo
