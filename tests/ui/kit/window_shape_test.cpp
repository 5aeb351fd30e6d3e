#include "ui/kit/window_shape.h"

#include <QRegion>
#include <gtest/gtest.h>

namespace zembo {
namespace {

TEST(WindowShape, WithoutACompositorARoundedWindowIsCutToItsCornersAtEverySize) {
    bool composited = false;
    setCompositorProbe([&](QWidget*) { return composited; });
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.resize(200, 100);
    keepRoundedCorners(&window, 20);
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
        SCOPED_TRACE(::testing::Message() << c.size.width() << "x" << c.size.height() << " at " << c.point.x() << ","
                                        << c.point.y());
        window.resize(c.size);  // a page of another size
        EXPECT_EQ(window.mask().contains(c.point), c.kept);
    }

    // A compositor draws the transparent corners itself: no cut.
    window.hide();
    composited = true;
    window.show();
    EXPECT_TRUE(window.mask().isEmpty());
    setCompositorProbe({});
}

}  // namespace
}  // namespace zembo
