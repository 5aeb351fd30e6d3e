/*
 * Checks the font helpers. fitText is tested first at full scale, then shrunk down to the minimum
 * scale, then tightened with negative letter spacing, then elided. Also checked are
 * minimumFitWidth as the point where cutting begins, FittedTextCache counting its measurements,
 * shaped lines drawing and measuring exactly as QPainter::drawText does, and digits drawn in
 * equal-width cells. Most drawing checks compare whole images for exact equality.
 */
#include "ui/kit/fonts.h"

#include "render_probe.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <gtest/gtest.h>

namespace zembo {
namespace {

// The Inter family is expected for the general font only when it is installed, but the share-card
// font must report Inter in every case.
TEST(Fonts, SizesArePixelsAndHeavyIsExtraBold) {
    const QFont font = fonts::font(16, FontWeight::heavy);
    EXPECT_EQ(font.pixelSize(), 16);
    EXPECT_EQ(font.weight(), QFont::ExtraBold);
    EXPECT_EQ(fonts::font(12, FontWeight::semibold).weight(), QFont::DemiBold);
    if (fonts::interInstalled()) {
        EXPECT_EQ(QFontInfo(fonts::font(12)).family(), QStringLiteral("Inter"));
    }
    EXPECT_EQ(fonts::shareCardFont(20, FontWeight::bold).family(), QStringLiteral("Inter"));
}

TEST(Fonts, MinimumScaleShrinksFirstThenTightensThenTruncates) {
    const QFont font = fonts::font(16, FontWeight::bold);
    const QString text = QStringLiteral("Home Network Extended");
    // Each case's room is expressed from this unscaled advance.
    const double natural = QFontMetricsF(font).horizontalAdvance(text);
    constexpr auto none = fonts::Tightening::none;
    constexpr auto tightens = fonts::Tightening::allowed;
    struct Case {
        const char* what;
        double width;
        double minimumScale;
        fonts::Tightening tightening;
        double expectedScale;
        bool elided;
        bool tightened;
    };
    // Examples: natural × 0.9 with a floor of 0.76 shrinks to 0.9. At natural × 0.76 / 1.04 the
    // floor still leaves 4% too wide, and tightening absorbs that. At / 1.06 it does not, so the
    // text is cut. A minimum scale of 1.0 forbids shrinking, so 0.9 of the room is cut at once.
    const Case cases[] = {
        {"fits", natural + 1, 0.76, none, 1.0, false, false},
        {"exactly fits", natural, 0.76, none, 1.0, false, false},
        {"less than half a pixel over fits", natural - 0.4, 1.0, none, 1.0, false, false},
        {"shrinks", natural * 0.9, 0.76, none, 0.9, false, false},
        {"shrinks to the floor", natural * 0.76, 0.76, none, 0.76, false, false},
        {"tightens at the floor", natural * 0.76 / 1.04, 0.76, tightens, 0.76, false, true},
        {"without tightening the same room truncates", natural * 0.76 / 1.04, 0.76, none, 0.76, true, false},
        {"too tight to tighten truncates", natural * 0.76 / 1.06, 0.76, tightens, 0.76, true, false},
        {"truncates at the floor", natural * 0.5, 0.76, tightens, 0.76, true, false},
        {"no shrinking allowed", natural * 0.9, 1.0, none, 1.0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fonts::FittedText fitted = fonts::fitText(text, font, c.width, c.minimumScale, c.tightening);
        EXPECT_NEAR(fitted.scale, c.expectedScale, 1e-6);
        // The fitted width may exceed the room by at most kFitTolerance, which lets the case 0.4
        // over keep its full scale.
        EXPECT_LE(fitted.width, c.width + fonts::kFitTolerance);
        // Negative letter spacing is what marks a tightened fit.
        EXPECT_EQ(fitted.letterSpacing < 0, c.tightened);
        // The width is the one the text is drawn at.
        EXPECT_NEAR(fitted.width, QFontMetricsF(fitted.font(font)).horizontalAdvance(fitted.text) * fitted.scale, 1e-6);
        if (c.elided) {
            // A cut text ends with the horizontal ellipsis U+2026 and has fewer characters than
            // the original.
            EXPECT_TRUE(fitted.text.endsWith(QChar(0x2026)));
            EXPECT_LT(fitted.text.size(), text.size());
        } else {
            EXPECT_EQ(fitted.text, text);
        }
    }
}

TEST(Fonts, TheLeastRoomOfATextIsWhereItStartsToBeCut) {
    const QFont font = fonts::font(12, FontWeight::medium);
    const QString text = QStringLiteral("Avg speed \u2022 This Year");
    for (const auto tightening : {fonts::Tightening::none, fonts::Tightening::allowed}) {
        // At the least width the whole text still fits, and one point less changes it. This holds
        // with and without tightening.
        const double least = fonts::minimumFitWidth(text, font, 0.62, tightening);
        EXPECT_EQ(fonts::fitText(text, font, least, 0.62, tightening).text, text);
        EXPECT_NE(fonts::fitText(text, font, least - 1.0, 0.62, tightening).text, text);
    }
    // Digits in cells are measured as they are drawn.
    const QFont figure = fonts::font(15, FontWeight::bold);
    const QString amount = QStringLiteral("111.1 Mbps");
    // Measuring through equalDigitsWidth makes the least width exactly the cell width times the
    // 0.8 floor, with no tightening. It exceeds the default measurement, which the EXPECT_GT
    // requires.
    const double cells = fonts::minimumFitWidth(amount, figure, 0.8, fonts::Tightening::none, fonts::equalDigitsWidth);
    EXPECT_DOUBLE_EQ(cells, fonts::equalDigitsWidth(amount, figure) * 0.8);
    EXPECT_GT(cells, fonts::minimumFitWidth(amount, figure, 0.8));
}

TEST(Fonts, ATightenedTextIsDrawnWithinItsBox) {
    const QFont font = fonts::font(12, FontWeight::medium);
    const QString text = QStringLiteral("Avg speed \u2022 This Year");
    const double least = fonts::minimumFitWidth(text, font, 0.62, fonts::Tightening::allowed);
    const QImage image = snapshotPainting(QSize(200, 30), [&](QPainter& p) {
        // The box starts at x 10 and is exactly the least width wide. The tightened ink must fill
        // more than 90% of it and end no more than a point past its right edge.
        fonts::drawFittedText(p, QRectF(10, 0, least, 30), Qt::AlignLeft | Qt::AlignVCenter, text, font, Qt::black,
                              0.62, fonts::Tightening::allowed);
    });
    const QRectF ink = testing::inkBounds(image, Qt::transparent);
    EXPECT_GT(ink.width(), least * 0.9);
    EXPECT_LE(ink.right(), 10 + least + 1);
}

TEST(Fonts, AKeptFitIsMeasuredAgainOnlyWhenWhatItFitsChanges) {
    const QFont caption = fonts::font(11, FontWeight::medium);
    const QString text = QStringLiteral("Current network usage");
    struct Step {
        QString text;
        QFont font;
        double width, minimumScale;
        int measurements;
    };
    // Each step's count is the running total of measurements. It grows only when the text, font,
    // width or minimum scale differs from the step before: 200 to 60 makes 2, floor 1.0 to 0.5
    // makes 3, "Speed" makes 4, bold makes 5, and the repeat stays at 5.
    const Step steps[] = {
        {text, caption, 200, 1.0, 1},
        {text, caption, 200, 1.0, 1},  // every frame after the first
        {text, caption, 60, 1.0, 2},
        {text, caption, 60, 0.5, 3},
        {QStringLiteral("Speed"), caption, 60, 0.5, 4},
        {QStringLiteral("Speed"), fonts::font(11, FontWeight::bold), 60, 0.5, 5},
        {QStringLiteral("Speed"), fonts::font(11, FontWeight::bold), 60, 0.5, 5},
    };
    fonts::FittedTextCache cache;
    for (const Step& step : steps) {
        const fonts::FittedText kept = cache.fit(step.text, step.font, step.width, step.minimumScale);
        const fonts::FittedText fresh = fonts::fitText(step.text, step.font, step.width, step.minimumScale);
        EXPECT_EQ(kept.text, fresh.text);
        EXPECT_DOUBLE_EQ(kept.scale, fresh.scale);
        EXPECT_DOUBLE_EQ(kept.width, fresh.width);
        EXPECT_EQ(cache.measurements(), step.measurements) << step.text.toStdString() << " at " << step.width;
    }
}

// A text is shaped once per font and drawn again from its kept glyphs: on
// the same pixels as QPainter::drawText puts it, at any offset, scale and
// letter spacing, and measured as wide as QFontMetricsF measures it.
TEST(Fonts, AKeptLineDrawsAndMeasuresAsDrawTextDoes) {
    // Four texts in several scripts, each checked without and with -0.4 absolute letter spacing.
    const QString texts[] = {QStringLiteral("Usage breakdown"), QStringLiteral("26738 MB"),
                             QStringLiteral("\u05e9\u05dc\u05d5\u05dd World 12"),
                             QStringLiteral("Caf\u00e9 \u6771\u4eac")};
    for (const QString& text : texts) {
        for (const double spacing : {0.0, -0.4}) {
            QFont font = fonts::font(13, FontWeight::semibold);
            if (spacing != 0.0) font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
            // plainWidth must equal the QFontMetricsF advance exactly, not within a tolerance.
            EXPECT_EQ(fonts::plainWidth(text, font), QFontMetricsF(font).horizontalAdvance(text));
            for (const double ratio : {1.0, 2.0}) {
                for (const double scale : {1.0, 0.93, 0.72}) {
                    // The 2.5, 1.25 translation and the fractional x values put the pen between
                    // device pixels at both ratios and all three scales.
                    for (const double x : {0.0, 0.13, 3.27}) {
                        SCOPED_TRACE(text.toStdString() + " x " + std::to_string(x) + " at " + std::to_string(scale) +
                                     " of " + std::to_string(ratio));
                        const auto paint = [&](bool kept) {
                            return snapshotPainting(
                                QSize(160, 30),
                                [&](QPainter& p) {
                                    p.translate(2.5, 1.25);
                                    p.scale(scale, scale);
                                    p.setPen(Qt::black);
                                    p.setFont(font);
                                    if (kept) {
                                        fonts::drawShapedLine(p, QPointF(x, 20), text, font);
                                    } else {
                                        p.drawText(QPointF(x, 20), text);
                                    }
                                },
                                ratio);
                        };
                        EXPECT_EQ(paint(true), paint(false));
                    }
                }
            }
        }
        // Drawn and measured again, it is not shaped again.
        const QFont font = fonts::font(13, FontWeight::semibold);
        // The loop above already drew this text with an identical font, so neither measuring nor
        // drawing here may raise the shaping count.
        const int shaped = fonts::shapings();
        fonts::plainWidth(text, font);
        snapshotPainting(QSize(160, 30), [&](QPainter& p) { fonts::drawShapedLine(p, QPointF(0, 20), text, font); });
        EXPECT_EQ(fonts::shapings(), shaped);
    }
}

TEST(Fonts, EqualWidthDigitsMakeNumbersOfOneLengthEquallyWide) {
    const QFont font = fonts::font(16, FontWeight::bold);
    // Numbers of the same length must measure equally wide when digits are placed in cells,
    // whichever digits they hold.
    EXPECT_DOUBLE_EQ(fonts::equalDigitsWidth(QStringLiteral("111.1 GB"), font),
                     fonts::equalDigitsWidth(QStringLiteral("888.8 GB"), font));
    // Drawn text stays inside the measured width.
    const QImage image = snapshotPainting(QSize(120, 30), [&](QPainter& p) {
        p.setPen(Qt::black);
        fonts::drawEqualDigits(p, QPointF(0, 20), QStringLiteral("1111"), font);
    });
    const QRectF ink = testing::inkBounds(image, Qt::transparent);
    EXPECT_GT(ink.width(), 0);
    // The drawn "1111" may end at most one point past its measured cell width.
    EXPECT_LE(ink.right(), fonts::equalDigitsWidth(QStringLiteral("1111"), font) + 1);
}

}  // namespace
}  // namespace zembo
