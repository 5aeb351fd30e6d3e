#include "ui/kit/rolling_number_text.h"

#include "render_probe.h"
#include "ui/kit/drawing.h"
#include "ui/kit/fonts.h"
#include "ui/kit/motion.h"
#include "ui/kit/rolling_number_model.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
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

// The figure's outlines filled where its pieces stand at progress p of a
// roll between two texts of one layout: an unchanged piece at rest, a
// changed one leaving by p line heights as it fades, its successor arriving.
QImage filledOutlines(const QString& from, const QString& to, const QFont& font, const QColor& color, QSize size,
                      double ratio, double scale, double p, bool up) {
    QImage image = drawing::layerImage(size, ratio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF metrics(font);
    painter.translate(0, (size.height() - metrics.height() * scale) / 2.0);
    painter.scale(scale, scale);
    const double travel = (up ? -1.0 : 1.0) * metrics.height();
    auto fill = [&](const fonts::PlacedPiece& piece, double dy, double opacity) {
        QPainterPath glyphs;
        glyphs.addText(QPointF(piece.x, metrics.ascent() + dy), font, piece.text);
        QColor ink = color;
        ink.setAlphaF(color.alphaF() * opacity);
        drawing::fillPathInBands(painter, glyphs, ink);
    };
    const std::vector<fonts::PlacedPiece> old = fonts::equalDigitsPieces(from, font);
    const std::vector<fonts::PlacedPiece> now = fonts::equalDigitsPieces(to, font);
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (old[i].text == now[i].text) {
            fill(now[i], 0.0, 1.0);
        } else {
            fill(old[i], travel * p, 1.0 - p);
            fill(now[i], -travel * (1.0 - p), p);
        }
    }
    return image;
}

// The largest difference of any channel of any pixel.
int largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return largest;
}

// Antialiased edges may differ this much at rest, and twice as much where
// a rolling glyph is drawn at the nearest quarter pixel; a glyph missing,
// shifted by half a pixel or drawn at the wrong scale differs by far more.
constexpr int kEdgeNoise = 16;
constexpr int kMovingEdgeNoise = 2 * kEdgeNoise;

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

// Large glyphs are drawn from images kept between frames; at rest and in
// every frame of a roll they must look as their outlines filled in place.
TEST(RollingNumberTextTest, LargeGlyphsLookAsTheirFilledOutlines) {
    struct Case {
        const char* from;
        const char* to;
        double pixels;
        double ratio;
        int width;  // narrower than the text: it shrinks
    };
    // clang-format off
    const Case cases[] = {
        {"19.5", "20.1", 82, 1, 260},  // every digit rolls, up
        {"1.85", "1.84", 82, 2, 260},  // one digit rolls, down
        {"1,024", "1,025", 112, 1, 250},  // shrunk to fit
        {"1,024", "1,025", 112, 2, 250},
    };
    // clang-format on
    const testing::MotionScope motion(true);
    const QColor ink(20, 20, 20, 217);
    for (const Case& c : cases) {
        const QFont font = fonts::font(c.pixels, FontWeight::heavy, FontDesign::rounded);
        const QString from = QString::fromLatin1(c.from);
        const QString to = QString::fromLatin1(c.to);
        const double fromValue = QString(from).remove(QLatin1Char(',')).toDouble();
        const double toValue = QString(to).remove(QLatin1Char(',')).toDouble();
        RollingNumberText figure(from, fromValue, font, ink, 0.5);
        const QSize size(c.width, figure.sizeHint().height());
        const double natural = fonts::equalDigitsWidth(to, font);
        const double scale = natural <= c.width ? 1.0 : std::max(0.5, c.width / natural);
        EXPECT_LE(largestDifference(snapshotWidget(figure, size, c.ratio),
                                    filledOutlines(from, from, font, ink, size, c.ratio, scale, 1.0, true)),
                  kEdgeNoise)
            << c.from << " at rest at " << c.ratio << "x";
        figure.setText(to, toValue);
        const bool up = toValue > fromValue;
        for (int msecs : {16, 48, 80, 120, 170}) {
            testing::holdAnimationsAt(figure, msecs);
            const double p = figure.progress();
            ASSERT_TRUE(p > 0.0 && p < 1.0) << msecs;
            EXPECT_LE(largestDifference(snapshotWidget(figure, size, c.ratio),
                                        filledOutlines(from, to, font, ink, size, c.ratio, scale, p, up)),
                      kMovingEdgeNoise)
                << c.from << " to " << c.to << " at " << c.ratio << "x at " << msecs << " ms";
        }
    }
}

// The kept images are the old colour's: a new colour must show at once.
TEST(RollingNumberTextTest, LargeGlyphsTakeANewColour) {
    const QFont font = fonts::font(82, FontWeight::heavy, FontDesign::rounded);
    RollingNumberText figure(QStringLiteral("1.86"), 1.86, font, Qt::black, 0.5);
    const QSize size = figure.sizeHint();
    snapshotWidget(figure, size, 1.0);
    for (const QColor& color : {QColor(Qt::red), QColor(0, 90, 200, 128)}) {
        figure.setForegroundColor(color);
        for (double ratio : {1.0, 2.0}) {
            const QString text = figure.text();
            EXPECT_LE(largestDifference(snapshotWidget(figure, size, ratio),
                                        filledOutlines(text, text, font, color, size, ratio, 1.0, 1.0, true)),
                      kEdgeNoise)
                << qPrintable(color.name(QColor::HexArgb)) << " at " << ratio << "x";
        }
    }
}

// From the moment a roll reaches its end the figure is drawn at rest, so the
// roll stops there: the spring must not come back below the end after it.
TEST(RollingNumberTextTest, ARollEndsWhereItFirstReachesItsEnd) {
    const Timing roll = Timing::spring(kRollingResponse, kRollingDamping);
    int reached = 1;
    while (roll.progress(reached / 1000.0) < 1.0) ++reached;
    ASSERT_LT(reached / 1000.0, roll.duration());
    for (int msecs = reached; msecs <= std::lround(roll.duration() * 1000.0); ++msecs) {
        EXPECT_GE(roll.progress(msecs / 1000.0), 1.0) << msecs;
    }

    const testing::MotionScope motion(true);
    RollingNumberText figure(QStringLiteral("1.84"), 1.84, fonts::font(82, FontWeight::heavy, FontDesign::rounded),
                             Qt::black, 0.5);
    figure.setText(QStringLiteral("1.85"), 1.85);
    testing::holdAnimationsAt(figure, reached - 1);
    EXPECT_LT(figure.progress(), 1.0);
    testing::holdAnimationsAt(figure, reached);
    EXPECT_EQ(figure.progress(), 1.0);
    for (const QVariantAnimation* animation : figure.findChildren<QVariantAnimation*>()) {
        EXPECT_EQ(animation->state(), QAbstractAnimation::Stopped);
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
