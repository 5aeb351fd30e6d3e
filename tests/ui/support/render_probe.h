#pragma once

// Helpers for render tests: paint offscreen, then probe pixels and geometry.
// Tests assert colours at chosen points and sizes, never whole images.

#include "ui/kit/view_color.h"
#include "ui/kit/widget_snapshot.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <gtest/gtest.h>

namespace zembo::testing {

// Sets the scheme for one scope and restores the previous one.
class SchemeScope {
public:
    explicit SchemeScope(ColorScheme scheme);
    ~SchemeScope();
    SchemeScope(const SchemeScope&) = delete;
    SchemeScope& operator=(const SchemeScope&) = delete;

private:
    ColorScheme previous_;
};

// The pixel under a logical point of an image rendered at any device pixel
// ratio, unpremultiplied.
QColor pixelAt(const QImage& image, QPointF logicalPoint);

// What a colour with alpha shows when drawn over an opaque one.
QColor over(const QColor& top, const QColor& bottom);

// Compares colours channel by channel (alpha too) within a tolerance of 0-255
// steps; the message names both colours.
::testing::AssertionResult colorNear(const QColor& actual, const QColor& expected, int tolerance = 3);

// The logical rectangle of the pixels that differ from the background by
// more than the tolerance; empty when none does.
QRectF inkBounds(const QImage& image, const QColor& background, int tolerance = 8);
// The same within a logical region of the image.
QRectF inkBounds(const QImage& image, const QColor& background, const QRectF& within, int tolerance = 8);

}  // namespace zembo::testing
