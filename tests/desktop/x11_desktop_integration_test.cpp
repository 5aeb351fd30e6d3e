// The desktop of a real X server, and its strip surfaces: the program's
// private Xvfb. Skipped without Xvfb.
#include "desktop/desktop_integration.h"
#include "desktop/display_opening.h"
#include "desktop/x11_connection.h"
#include "x11_test_server.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace zembo {
namespace {

// What the server holds in the window now: its own pixels and its
// children's (of the same depth), as the screen shows them.
QColor pixelOnScreen(QWidget& window, QPoint at) {
    xcb_connection_t* connection = x11Connection();
    const auto reply = owned(xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_window_t>(window.winId()),
                      static_cast<int16_t>(at.x()), static_cast<int16_t>(at.y()), 1, 1, ~0U),
        nullptr));
    if (!reply) return {};
    uint32_t pixel = 0;
    std::memcpy(&pixel, xcb_get_image_data(reply.get()), std::min<int>(4, xcb_get_image_data_length(reply.get())));
    return QColor::fromRgb(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

// The window's children on the server.
std::vector<xcb_window_t> childWindows(QWidget& window) {
    std::vector<xcb_window_t> children;
    xcb_connection_t* connection = x11Connection();
    const auto tree = owned(xcb_query_tree_reply(
        connection, xcb_query_tree(connection, static_cast<xcb_window_t>(window.winId())), nullptr));
    if (!tree) return children;
    const xcb_window_t* ids = xcb_query_tree_children(tree.get());
    children.assign(ids, ids + xcb_query_tree_children_length(tree.get()));
    return children;
}

class Filled final : public QWidget {
public:
    explicit Filled(bool translucent) {
        setAttribute(Qt::WA_TranslucentBackground, translucent);
        setWindowFlags(Qt::FramelessWindowHint);
        resize(200, 100);
    }
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        ++paints;
        QPainter(this).fillRect(rect(), Qt::red);
    }
};

QImage solid(QSize size, QColor color) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// Opened on an X server, the desktop asks the server whether a compositing
// manager holds the window's screen, and cuts the window at the rectangles
// of its device pixels, or lifts the cut.
TEST(X11DesktopIntegrationTest, AsksTheServerForACompositorAndCutsWindowsThere) {
    if (!testing::onPrivateXServer()) GTEST_SKIP() << "Xvfb is not installed";
    const std::unique_ptr<DesktopIntegration> desktop = openDesktopIntegration();
    Filled window(true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(desktop->windowIsComposited(&window));

    // A compositing manager comes: it owns the screen's selection.
    xcb_connection_t* connection = x11Connection();
    const auto atom =
        owned(xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, 13, "_NET_WM_CM_S0"), nullptr));
    ASSERT_NE(atom, nullptr);
    const xcb_window_t manager = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, manager,
                      xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(connection, manager, atom->atom, XCB_CURRENT_TIME);
    EXPECT_TRUE(desktop->windowIsComposited(&window));
    xcb_destroy_window(connection, manager);
    EXPECT_FALSE(desktop->windowIsComposited(&window));

    const auto bounding = [&] {
        const auto reply = owned(xcb_shape_get_rectangles_reply(
            connection,
            xcb_shape_get_rectangles(connection, static_cast<xcb_window_t>(window.winId()), XCB_SHAPE_SK_BOUNDING),
            nullptr));
        QRegion region;
        if (!reply) return region;
        const xcb_rectangle_t* rects = xcb_shape_get_rectangles_rectangles(reply.get());
        for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply.get()); ++i) {
            region += QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
        }
        return region;
    };
    const QRegion cut = QRegion(10, 0, 180, 100) + QRegion(0, 10, 200, 80);
    ASSERT_TRUE(desktop->shapeWindow(&window, {cut, {}, {}}));
    EXPECT_EQ(bounding(), cut);
    ASSERT_TRUE(desktop->shapeWindow(&window, {}));
    EXPECT_EQ(bounding(), QRegion(0, 0, 200, 100));
}

// A cut window that moves and grows in one step keeps the pixels it drew
// where they are on the screen until it draws again; the face colour fills
// where it grew and where its old cut hid what it drew (clear, black).
TEST(X11DesktopIntegrationTest, ACutWindowThatMovesAndGrowsKeepsWhatItDrewOnScreen) {
    if (!testing::onPrivateXServer()) GTEST_SKIP() << "Xvfb is not installed";
    const std::unique_ptr<DesktopIntegration> desktop = openDesktopIntegration();
    Filled window(true);
    window.move(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(pixelOnScreen(window, QPoint(100, 50)), QColor(Qt::red));
    // A card with round corners, a row of pixels at a time, as cards are cut.
    const auto card = [](QSize size) {
        constexpr int radius = 20;
        QRegion rows;
        for (int y = 0; y < size.height(); ++y) {
            const double fromCorner = std::max({0.0, radius - y - 0.5, y + 0.5 - (size.height() - radius)});
            const int inset =
                static_cast<int>(std::ceil(radius - std::sqrt(radius * radius - fromCorner * fromCorner)));
            rows += QRect(inset, y, size.width() - 2 * inset, 1);
        }
        return rows;
    };
    const QRect at = window.geometry();
    ASSERT_TRUE(desktop->shapeWindow(&window, {card(at.size()), Qt::blue, at}));
    QTRY_COMPARE(pixelOnScreen(window, QPoint(100, 50)), QColor(Qt::red));

    // 20 pixels wider to the left, 10 taller below; read before Qt draws again.
    const QRect grown = at.adjusted(-20, 0, 0, 10);
    ASSERT_TRUE(desktop->shapeWindow(&window, {card(grown.size()), Qt::blue, grown}));
    // Where it drew: in its old place on the screen.
    EXPECT_EQ(pixelOnScreen(window, QPoint(120, 50)), QColor(Qt::red));
    EXPECT_EQ(pixelOnScreen(window, QPoint(45, 5)), QColor(Qt::red));
    // Where it grew, and its old top left corner, which the old cut hid.
    EXPECT_EQ(pixelOnScreen(window, QPoint(10, 50)), QColor(Qt::blue));
    EXPECT_EQ(pixelOnScreen(window, QPoint(100, 105)), QColor(Qt::blue));
    EXPECT_EQ(pixelOnScreen(window, QPoint(22, 2)), QColor(Qt::blue));
}

TEST(X11StripSurfaceTest, ShowsFramesOverTheWindowTakesNoInputAndGoesWhenHidden) {
    if (!testing::onPrivateXServer()) GTEST_SKIP() << "Xvfb is not installed";
    const std::unique_ptr<DesktopIntegration> desktop = openDesktopIntegration();
    for (const bool translucent : {false, true}) {
        SCOPED_TRACE(translucent ? "32-bit window" : "24-bit window");
        Filled window(translucent);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(window.paints > 0);
        QTRY_COMPARE(pixelOnScreen(window, QPoint(35, 25)), QColor(Qt::red));

        std::unique_ptr<StripSurface> surface = desktop->makeStripSurface(&window);
        ASSERT_NE(surface, nullptr);
        ASSERT_TRUE(surface->show(QRect(30, 20, 40, 10), solid(QSize(40, 10), Qt::blue)));
        EXPECT_EQ(pixelOnScreen(window, QPoint(35, 25)), QColor(Qt::blue));
        EXPECT_EQ(pixelOnScreen(window, QPoint(69, 29)), QColor(Qt::blue));
        EXPECT_EQ(pixelOnScreen(window, QPoint(70, 25)), QColor(Qt::red));
        EXPECT_EQ(pixelOnScreen(window, QPoint(29, 25)), QColor(Qt::red));

        // No input shape: the pointer goes to the window beneath.
        const std::vector<xcb_window_t> children = childWindows(window);
        ASSERT_EQ(children.size(), 1U);
        const auto input = owned(xcb_shape_get_rectangles_reply(
            x11Connection(), xcb_shape_get_rectangles(x11Connection(), children[0], XCB_SHAPE_SK_INPUT), nullptr));
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->rectangles_len, 0);

        // The next frame elsewhere and larger: the surface moves with it.
        ASSERT_TRUE(surface->show(QRect(100, 50, 60, 20), solid(QSize(60, 20), Qt::green)));
        EXPECT_EQ(pixelOnScreen(window, QPoint(159, 69)), QColor(Qt::green));
        // Where it stood, the server asks the window to draw itself again.
        QTRY_COMPARE(pixelOnScreen(window, QPoint(35, 25)), QColor(Qt::red));
        // A frame that does not fit its rectangle is refused, not drawn.
        EXPECT_FALSE(surface->show(QRect(100, 50, 60, 20), solid(QSize(10, 10), Qt::blue)));

        // Hidden, its frame stays until the window draws there again, also
        // where the server would paint the window's background there (a cut
        // window's face); then the window's own pixels show again. Gone, it
        // leaves no child.
        const uint32_t background = 0xffffff00U;
        xcb_change_window_attributes(x11Connection(), static_cast<xcb_window_t>(window.winId()), XCB_CW_BACK_PIXEL,
                                     &background);
        surface->hide();
        EXPECT_EQ(pixelOnScreen(window, QPoint(120, 60)), QColor(Qt::green));
        QTRY_COMPARE(pixelOnScreen(window, QPoint(120, 60)), QColor(Qt::red));
        surface.reset();
        EXPECT_TRUE(childWindows(window).empty());
    }
}

// Frames handed over ahead wait in the server for their time; a frame shown
// now drops those still waiting.
TEST(X11StripSurfaceTest, FramesHandedOverAheadShowAtTheirTimeUnlessAFrameIsShownFirst) {
    if (!testing::onPrivateXServer()) GTEST_SKIP() << "Xvfb is not installed";
    const std::unique_ptr<DesktopIntegration> desktop = openDesktopIntegration();
    Filled window(false);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(pixelOnScreen(window, QPoint(35, 25)), QColor(Qt::red));
    std::unique_ptr<StripSurface> surface = desktop->makeStripSurface(&window);
    ASSERT_NE(surface, nullptr);
    const QRect area(30, 20, 40, 10);
    // Nothing shown yet: nothing to follow.
    EXPECT_FALSE(surface->showLater(area, solid(area.size(), Qt::green), 0.1));
    ASSERT_TRUE(surface->show(area, solid(area.size(), Qt::blue)));
    // Elsewhere than the frame shown: refused.
    EXPECT_FALSE(surface->showLater(area.translated(5, 0), solid(area.size(), Qt::green), 0.1));

    // Taken once the server has told the display's timing.
    QTRY_VERIFY_WITH_TIMEOUT(surface->showLater(area, solid(area.size(), Qt::green), 3.0), 10000);
    EXPECT_EQ(pixelOnScreen(window, QPoint(35, 25)), QColor(Qt::blue));
    QTRY_COMPARE_WITH_TIMEOUT(pixelOnScreen(window, QPoint(35, 25)), QColor(Qt::green), 20000);

    // Yellow is due in a second, then magenta; a frame shown now drops both,
    // and a frame handed over after it shows in their place.
    ASSERT_TRUE(surface->showLater(area, solid(area.size(), Qt::yellow), 1.0));
    ASSERT_TRUE(surface->showLater(area, solid(area.size(), Qt::magenta), 1.5));
    ASSERT_TRUE(surface->show(area, solid(area.size(), Qt::blue)));
    ASSERT_TRUE(surface->showLater(area, solid(area.size(), Qt::cyan), 2.0));
    QElapsedTimer waited;
    waited.start();
    QColor shown = pixelOnScreen(window, QPoint(35, 25));
    while (shown != QColor(Qt::cyan) && waited.elapsed() < 20000) {
        ASSERT_TRUE(shown == QColor(Qt::blue)) << shown.name().toStdString();
        QTest::qWait(10);
        shown = pixelOnScreen(window, QPoint(35, 25));
    }
    EXPECT_EQ(shown, QColor(Qt::cyan));

    // Hidden, nothing waits to show over the window.
    ASSERT_TRUE(surface->showLater(area, solid(area.size(), Qt::yellow), 0.5));
    surface->hide();
    QTRY_COMPARE(pixelOnScreen(window, QPoint(35, 25)), QColor(Qt::red));
    EXPECT_TRUE(childWindows(window).empty());
}

}  // namespace
}  // namespace zembo
