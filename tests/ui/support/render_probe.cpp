/*
 * Offers scoped switches for the colour scheme and for motion, a plain window to show a widget in,
 * and pixel probes over rendered images. Each scope saves the current setting in its constructor
 * and restores it in its destructor, so nested scopes unwind in order. CardWindow puts content in
 * a real window, shownOnScreen grabs what that window's backing store holds, and
 * showsAsPaintedAfresh compares that grab with a fresh paint. pixelAt and inkBounds map logical
 * coordinates to device pixels through the image's device pixel ratio.
 */
#include "render_probe.h"

#include "ui/kit/motion.h"
#include "ui/kit/theme.h"

#include <QCoreApplication>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace zembo::testing {

SchemeScope::SchemeScope(ColorScheme scheme) : previous_(currentColorScheme()) { setColorScheme(scheme); }

SchemeScope::~SchemeScope() { setColorScheme(previous_); }

MotionScope::MotionScope(bool enabled) : previous_(motion::enabled()) { motion::setEnabled(enabled); }

MotionScope::~MotionScope() { motion::setEnabled(previous_); }

// Stopped animations are left alone. Each other one is paused before its time is set, so it stays
// on that frame instead of advancing on the event loop.
void holdAnimationsAt(QObject& root, int msecs) {
    for (QVariantAnimation* animation : root.findChildren<QVariantAnimation*>()) {
        if (animation->state() == QAbstractAnimation::Stopped) continue;
        animation->pause();
        const int total = animation->totalDuration();  // -1: repeats without end
        // The time is clamped to the total duration: with msecs 500, a 300 ms single-loop
        // animation lands on 300, its end. An endless one (total -1) takes msecs as given.
        animation->setCurrentTime(total < 0 ? msecs : std::min(msecs, total));
    }
}

CardWindow::CardWindow(const QColor& card) {
    setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, card);
    setPalette(palette);
}

void CardWindow::showAround(QWidget& content) {
    content.move(0, 0);
    resize(content.size());
    // The first shownOnScreen delivers the exposure and the first paints. The attributes are then
    // reset to an opaque card, and the second shownOnScreen lets that repaint land.
    show();
    shownOnScreen(*this);
    // A panel makes its window translucent; the offscreen platform's windows
    // keep no alpha, so this one stays a plain card under it.
    setAttribute(Qt::WA_TranslucentBackground, false);
    setAttribute(Qt::WA_NoSystemBackground, false);
    setAutoFillBackground(true);
    update();
    shownOnScreen(*this);
}

QImage shownOnScreen(QWidget& window) {
    // The window system's events (the window's exposure), then the repaints.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    // The grab is taken from the screen by window id, so it returns what the backing store holds
    // rather than a new paint, as QWidget::grab would give.
    return window.screen()->grabWindow(window.winId()).toImage();
}

::testing::AssertionResult showsAsPaintedAfresh(QWidget& window) {
    // Both images are converted to one premultiplied format, so pixel() returns comparable values
    // whatever formats the grabs came in.
    const QImage shown = shownOnScreen(window).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage fresh = window.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (shown.size() != fresh.size()) {
        return ::testing::AssertionFailure() << "the window shows " << shown.width() << "x" << shown.height()
                                             << ", a fresh paint is " << fresh.width() << "x" << fresh.height();
    }
    // A translucent window's backing store may keep no alpha: the pixels
    // are compared as they show over black (premultiplied, without alpha).
    int differing = 0;
    QPoint first;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            // Only red, green and blue are compared; alpha is dropped on both sides.
            if (qRgb(qRed(shown.pixel(x, y)), qGreen(shown.pixel(x, y)), qBlue(shown.pixel(x, y))) ==
                qRgb(qRed(fresh.pixel(x, y)), qGreen(fresh.pixel(x, y)), qBlue(fresh.pixel(x, y)))) {
                continue;
            }
            // Every differing pixel is counted, but only the first position in row order is kept,
            // for the message.
            if (differing++ == 0) first = QPoint(x, y);
        }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels differ from a fresh paint, the first at ("
                                         << first.x() << ", " << first.y() << "): shown "
                                         << qPrintable(QColor::fromRgba(shown.pixel(first)).name(QColor::HexArgb))
                                         << ", fresh "
                                         << qPrintable(QColor::fromRgba(fresh.pixel(first)).name(QColor::HexArgb));
}

QColor pixelAt(const QImage& image, QPointF logicalPoint) {
    const double ratio = image.devicePixelRatio();
    // The point is floored, then clamped. At ratio 2, the logical point (3.7, 1.2) reads device
    // pixel (7, 2). A point on or past the right or bottom edge reads the last column or row
    // instead of going out of range.
    const int x = std::clamp(static_cast<int>(std::floor(logicalPoint.x() * ratio)), 0, image.width() - 1);
    const int y = std::clamp(static_cast<int>(std::floor(logicalPoint.y() * ratio)), 0, image.height() - 1);
    return image.pixelColor(x, y);
}

QColor over(const QColor& top, const QColor& bottom) {
    const double a = top.alphaF();
    // This is source-over per channel, weighted by the top colour's alpha, and the result keeps
    // the bottom colour's alpha. Red at alpha 0.5 over opaque white gives (1, 0.5, 0.5) in float
    // terms.
    auto mix = [a](double t, double b) { return t * a + b * (1.0 - a); };
    return QColor::fromRgbF(static_cast<float>(mix(top.redF(), bottom.redF())),
                            static_cast<float>(mix(top.greenF(), bottom.greenF())),
                            static_cast<float>(mix(top.blueF(), bottom.blueF())), bottom.alphaF());
}

::testing::AssertionResult colorNear(const QColor& actual, const QColor& expected, int tolerance) {
    const int differences[] = {std::abs(actual.red() - expected.red()), std::abs(actual.green() - expected.green()),
                               std::abs(actual.blue() - expected.blue()), std::abs(actual.alpha() - expected.alpha())};
    // The check passes only when the largest of the four channel differences is within tolerance.
    // So one channel off by 4 fails at the default of 3, even when the rest match exactly.
    if (*std::max_element(std::begin(differences), std::end(differences)) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "colour " << qPrintable(actual.name(QColor::HexArgb)) << " is not within "
                                         << tolerance << " of " << qPrintable(expected.name(QColor::HexArgb));
}

QRectF inkBounds(const QImage& image, const QColor& background, int tolerance) {
    // The whole image is passed in logical units, so the device pixel ratio cancels out in the
    // overload below.
    return inkBounds(image, background, QRectF(QPointF(0, 0), image.deviceIndependentSize()), tolerance);
}

QRectF inkBounds(const QImage& image, const QColor& background, const QRectF& within, int tolerance) {
    const double ratio = image.devicePixelRatio();
    // The region becomes a device-pixel range: floored on the near sides and ceiled on the far
    // sides, so partly covered pixels are included, then clipped to the image.
    const int left = std::max(0, static_cast<int>(std::floor(within.left() * ratio)));
    const int top = std::max(0, static_cast<int>(std::floor(within.top() * ratio)));
    const int right = std::min(image.width(), static_cast<int>(std::ceil(within.right() * ratio)));
    const int bottom = std::min(image.height(), static_cast<int>(std::ceil(within.bottom() * ratio)));
    // The minimums start at the far edges and the maximums at -1, so maxX stays -1 exactly when no
    // pixel counted as ink.
    int minX = right, minY = bottom, maxX = -1, maxY = -1;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pixel is background only when every channel, alpha included, is within tolerance;
            // a single channel beyond it makes the pixel ink.
            if (std::abs(c.red() - background.red()) <= tolerance &&
                std::abs(c.green() - background.green()) <= tolerance &&
                std::abs(c.blue() - background.blue()) <= tolerance &&
                std::abs(c.alpha() - background.alpha()) <= tolerance) {
                continue;
            }
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        }
    }
    if (maxX < 0) return {};
    // The bounds go back to logical units with inclusive extents: at ratio 2, ink in device
    // columns 4 to 7 gives x 2 and width 2.
    return QRectF(minX / ratio, minY / ratio, (maxX - minX + 1) / ratio, (maxY - minY + 1) / ratio);
}

}  // namespace zembo::testing
