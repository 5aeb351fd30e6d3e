#include "ui/kit/rolling_number_text.h"

#include "render_probe.h"
#include "ui/kit/fonts.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace zembo {
namespace {

// The figure at rest, drawn the way every text of the kit is drawn.
QImage drawnText(const QString& text, const QFont& font, QSize size, double ratio, double scale) {
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFontMetricsF metrics(font);
    painter.translate(0, (size.height() - metrics.height() * scale) / 2.0);
    painter.scale(scale, scale);
    painter.setPen(Qt::black);
    fonts::drawEqualDigits(painter, QPointF(0, metrics.ascent()), text, font);
    return image;
}

int differingPixels(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y);
    }
    return count;
}

// Large figures are filled from outlines the widget keeps; they must come
// out as the painter draws the text itself, at any size, ratio and shrink.
TEST(RollingNumberTextTest, LargeFiguresLookAsDrawnText) {
    struct Case {
        double pixels;
        double ratio;
        int width;  // narrower than the text: it shrinks
    };
    const Case cases[] = {{82, 1, 260}, {112, 1, 260}, {112, 1, 200}, {63, 2, 200}, {48, 2, 200}, {40, 1, 200}};
    for (const Case& c : cases) {
        const QFont font = fonts::font(c.pixels, FontWeight::heavy, FontDesign::rounded);
        for (const QString& text : {QStringLiteral("245"), QStringLiteral("1.86"), QStringLiteral("1,024")}) {
            RollingNumberText figure(text, 1, font, Qt::black, 0.5);
            const QSize size(c.width, figure.sizeHint().height());
            const QImage shown = snapshotWidget(figure, size, c.ratio);
            const double natural = fonts::equalDigitsWidth(text, font);
            const double scale = natural <= c.width ? 1.0 : std::max(0.5, c.width / natural);
            EXPECT_EQ(differingPixels(shown, drawnText(text, font, size, c.ratio, scale)), 0)
                << c.pixels << " px at " << c.ratio << "x in " << c.width << ": " << qPrintable(text);
        }
    }
}

// Each frame of a roll repaints only the part that moves; the window must
// still show, frame after frame, what painting the whole figure shows.
TEST(RollingNumberTextTest, EveryFrameOfARollIsOnScreenAsAFreshPaint) {
    struct Case {
        const char* from;
        const char* to;
        double pixels;
        int width;  // narrower than the text: it shrinks
    };
    // clang-format off
    const Case cases[] = {
        {"19.5", "20.1", 82, 260},  // every digit rolls
        {"1.84", "1.85", 82, 260},  // one digit rolls, its neighbours stand still
        {"9.9", "10.0", 82, 260},   // a digit arrives: what follows moves
        {"100", "99.7", 82, 260},   // down, and a narrower piece arrives
        {"1,024", "1,025", 16, 80},
        {"19.5", "20.1", 82, 120},  // shrunk to fit
    };
    // clang-format on
    const testing::MotionScope motion(true);
    for (const Case& c : cases) {
        const QString from = QString::fromLatin1(c.from);
        const QString to = QString::fromLatin1(c.to);
        testing::CardWindow card;
        auto* figure =
            new RollingNumberText(from, from.toDouble(), fonts::font(c.pixels, FontWeight::heavy, FontDesign::rounded),
                                  QColor(20, 20, 20, 217), 0.5, &card);
        figure->resize(c.width, figure->sizeHint().height());
        card.showAround(*figure);
        figure->setText(to, to.toDouble());
        for (int msecs = 0; msecs <= 600; msecs += 12) {
            testing::holdAnimationsAt(card, msecs);
            EXPECT_TRUE(testing::showsAsPaintedAfresh(card)) << c.from << " to " << c.to << " at " << msecs << " ms";
        }
    }
}

}  // namespace
}  // namespace zembo
