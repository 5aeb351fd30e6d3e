#include "ui/kit/window_shape.h"

#include "fake_desktop_integration.h"
#include "ui/kit/drawing.h"
#include "ui/kit/widget_snapshot.h"

#include <QPainter>
#include <QRegion>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace zembo {
namespace {

TEST(WindowShape, WithoutACompositorARoundedWindowIsCutToItsCornersAtEverySize) {
    testing::FakeDesktopIntegration desktop;
    desktop.composited = false;
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.resize(200, 100);
    keepRoundedCorners(&window, desktop, 20);
    window.show();

    struct Case {
        QSize size;
        QPoint point;
        bool kept;
    };
    const Case cases[] = {
        {{200, 100}, {0, 0}, false},     {{200, 100}, {199, 0}, false}, {{200, 100}, {0, 99}, false},
        {{200, 100}, {199, 99}, false},  {{200, 100}, {100, 0}, true},  {{200, 100}, {0, 50}, true},
        {{200, 100}, {199, 50}, true},   {{200, 100}, {100, 99}, true}, {{200, 100}, {6, 6}, true},
        {{300, 160}, {299, 159}, false}, {{300, 160}, {250, 80}, true}, {{300, 160}, {150, 159}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.size.width() << "x" << c.size.height() << " at " << c.point.x() << "," << c.point.y());
        window.resize(c.size);  // a page of another size
        EXPECT_EQ(window.mask().contains(c.point), c.kept);
    }

    // A compositor draws the transparent corners itself: no cut.
    window.hide();
    desktop.composited = true;
    window.show();
    EXPECT_TRUE(window.mask().isEmpty());
}

// Without a compositor a pixel a card draws partly clear shows darkened, a
// dark fringe along the cut; a cut in logical pixels steps two device
// pixels at a time at scale 2, and shows black in each step. The cut keeps
// exactly the device pixels a card filled along the outline draws opaque.
TEST(WindowShape, TheCutKeepsExactlyThePixelsACardDrawsOpaqueAtEveryScale) {
    struct Card {
        const char* name;
        QSize size;
        QPainterPath outline;
    };
    QPainterPath popover = drawing::roundedRect(QRectF(0, 9, 300, 140), 16);
    QPainterPath arrow;
    arrow.moveTo(141, 9.5);
    arrow.lineTo(150, 0);
    arrow.lineTo(159, 9.5);
    arrow.closeSubpath();
    popover = popover.united(arrow);
    const Card cards[] = {
        {"panel page", {360, 358}, drawing::roundedRect(QRectF(0, 0, 360, 358), 20)},
        {"card with an arrow", {300, 149}, popover},
    };
    for (const Card& card : cards) {
        for (const double ratio : {1.0, 1.5, 2.0}) {
            SCOPED_TRACE(::testing::Message() << card.name << " at " << ratio);
            const QImage drawn = snapshotPainting(
                card.size, [&](QPainter& painter) { drawing::fillPath(painter, card.outline, Qt::white); }, ratio);
            const QRegion cut = coveredDevicePixels(card.outline, card.size, ratio);
            int wrong = 0;
            for (int y = 0; y < drawn.height(); ++y) {
                for (int x = 0; x < drawn.width(); ++x) {
                    const bool opaque = qAlpha(drawn.pixel(x, y)) == 255;
                    if (cut.contains(QPoint(x, y)) != opaque && wrong++ == 0) {
                        ADD_FAILURE() << "device pixel (" << x << ", " << y << ") is drawn with alpha "
                                      << qAlpha(drawn.pixel(x, y)) << " and " << (opaque ? "cut away" : "kept");
                    }
                }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

TEST(WindowShape, TheDesktopCutsAtDevicePixelsWhereItCanAndTheWidgetMaskServesElsewhere) {
    testing::FakeDesktopIntegration desktop;
    desktop.composited = false;
    desktop.cutsWindows = true;
    const std::vector<DevicePixelCut>& handed = desktop.cuts;
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.resize(200, 100);
    keepRoundedCorners(&window, desktop, 20);
    const QRegion whole = coveredDevicePixels(drawing::roundedRect(QRectF(0, 0, 200, 100), 20), QSize(200, 100),
                                              window.devicePixelRatioF());

    window.show();
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed.back().devicePixels, whole);
    EXPECT_TRUE(window.mask().isEmpty()) << "the desktop's cut is the only one";

    // A compositor appears: the desktop's cut is lifted.
    window.hide();
    desktop.composited = true;
    window.show();
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_TRUE(handed.back().devicePixels.isEmpty());

    // A desktop that cannot cut leaves it to the widget's mask.
    window.hide();
    desktop.composited = false;
    desktop.cutsWindows = false;
    window.show();
    EXPECT_EQ(window.mask(), whole);
}

// A cut window that moves and grows (the panel for a wider page) takes its
// new place, size and cut from the platform in one step, before Qt moves
// it, with the colour that fills what it has not drawn yet; the cut
// follows the new size. Uncut, it simply moves.
TEST(WindowShape, ACutWindowTakesItsNewPlaceAndCutInOneStep) {
    testing::FakeDesktopIntegration desktop;
    desktop.composited = false;
    desktop.cutsWindows = true;
    const std::vector<DevicePixelCut>& handed = desktop.cuts;
    const std::vector<QRect>& placesWhenHanded = desktop.placesWhenCut;
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.setGeometry(200, 100, 360, 358);
    keepOutline(
        &window, desktop, [](QSizeF size) { return drawing::roundedRect(QRectF(QPointF(0, 0), size), 20); },
        [] { return QColor(Qt::white); });
    window.show();
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_FALSE(handed.back().geometry.isValid());
    EXPECT_EQ(handed.back().face, QColor(Qt::white));

    const QRect wider(178, 100, 382, 369);
    setWindowGeometry(&window, wider);
    EXPECT_EQ(window.geometry(), wider);
    ASSERT_GE(handed.size(), 2u);
    EXPECT_EQ(handed[1].geometry, wider);
    EXPECT_EQ(placesWhenHanded[1], QRect(200, 100, 360, 358)) << "handed before Qt moved the window";
    EXPECT_EQ(handed[1].devicePixels, coveredDevicePixels(drawing::roundedRect(QRectF(0, 0, 382, 369), 20),
                                                          QSize(382, 369), window.devicePixelRatioF()));
    EXPECT_EQ(handed.back().devicePixels, handed[1].devicePixels);

    window.hide();
    desktop.composited = true;
    window.show();
    const size_t before = handed.size();
    setWindowGeometry(&window, QRect(200, 100, 360, 358));
    EXPECT_EQ(window.geometry(), QRect(200, 100, 360, 358));
    for (size_t i = before; i < handed.size(); ++i) EXPECT_FALSE(handed[i].geometry.isValid());
}

}  // namespace
}  // namespace zembo
