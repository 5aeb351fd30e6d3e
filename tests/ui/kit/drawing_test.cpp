#include "ui/kit/drawing.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace zembo {
namespace {

// A 200×120 card with 18-point corners.
const QRectF kCard(0, 0, 200, 120);
constexpr double kRadius = 18;

// A frame that repaints only within the band may fill it as a rectangle:
// what that leaves in the repainted part must be what filling the rounded
// outline leaves there, at every scale.
TEST(SolidBand, HoldsOnlyRegionsAwayFromTheCornersAndFillsThemAsTheOutlineDoes) {
    struct Case {
        const char* name;
        QRegion region;
        bool held;
    };
    const Case cases[] = {
        {"across, left to right", QRegion(2, 40, 196, 30), true},
        {"down, top to bottom", QRegion(60, 2, 40, 116), true},
        {"two parts in one band", QRegion(30, 20, 20, 20) | QRegion(120, 80, 30, 20), true},
        {"against the straight edge", QRegion(0, 40, 20, 20), false},
        {"into a corner", QRegion(4, 4, 30, 30), false},
        {"one part across, one down", QRegion(2, 50, 10, 10) | QRegion(90, 2, 10, 10), false},
    };
    const QPainterPath outline = drawing::roundedRect(kCard, kRadius);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF band = drawing::solidBandHolding(kCard, kRadius, c.region);
        ASSERT_EQ(!band.isEmpty(), c.held);
        if (band.isEmpty()) continue;
        for (const double scale : {1.0, 1.25, 1.5, 2.0}) {
            SCOPED_TRACE(scale);
            const auto painted = [&](bool asBand) {
                QImage image((kCard.size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(scale);
                image.fill(Qt::transparent);
                QPainter painter(&image);
                painter.setClipRegion(c.region);
                if (asBand) {
                    painter.fillRect(band, QColor(40, 90, 200));
                } else {
                    painter.setRenderHint(QPainter::Antialiasing);
                    drawing::fillPath(painter, outline, QColor(40, 90, 200));
                }
                return image;
            };
            EXPECT_EQ(painted(true), painted(false));
        }
    }
}

}  // namespace
}  // namespace zembo
