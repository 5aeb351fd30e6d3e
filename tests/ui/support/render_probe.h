#pragma once

// Helpers for render tests: paint offscreen, then probe pixels and geometry.
// Tests assert colours at chosen points and sizes, never whole images.

#include "ui/kit/view_color.h"
#include "ui/kit/widget_snapshot.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QWidget>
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

// Turns every animation on (or off) for one scope and restores the switch.
class MotionScope {
public:
    explicit MotionScope(bool enabled);
    ~MotionScope();
    MotionScope(const MotionScope&) = delete;
    MotionScope& operator=(const MotionScope&) = delete;

private:
    bool previous_;
};

// Moves every animation running under `root` to `msecs` after its start
// and holds it there, so a test steps through frames without a clock.
void holdAnimationsAt(QObject& root, int msecs);

// A window of one plain colour (a page's card) to show a widget on, so its
// repaints reach a real backing store.
class CardWindow : public QWidget {
public:
    explicit CardWindow(const QColor& card = Qt::white);
    // Sizes the window to the widget, shows it and lets it paint.
    void showAround(QWidget& content);
};

// What a shown top-level widget's window holds now, after the paints that
// are due: the pixels its repaints left, as the screen shows them.
QImage shownOnScreen(QWidget& window);

// The pixels of the window's picture that differ from what painting the
// whole window afresh gives: none when every repaint covered all it
// changed. The message names the first one.
::testing::AssertionResult showsAsPaintedAfresh(QWidget& window);

// The logical rectangle of the pixels that differ from the background by
// more than the tolerance; empty when none does.
QRectF inkBounds(const QImage& image, const QColor& background, int tolerance = 8);
// The same within a logical region of the image.
QRectF inkBounds(const QImage& image, const QColor& background, const QRectF& within, int tolerance = 8);

}  // namespace zembo::testing
