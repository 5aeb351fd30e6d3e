#include "ui/kit/fonts.h"

#include "render_probe.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <gtest/gtest.h>

namespace zembo {
namespace {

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

TEST(Fonts, MinimumScaleShrinksFirstThenTruncates) {
    const QFont font = fonts::font(16, FontWeight::bold);
    const QString text = QStringLiteral("Home Network Extended");
    const double natural = QFontMetricsF(font).horizontalAdvance(text);
    struct Case {
        const char* what;
        double width;
        double minimumScale;
        double expectedScale;
        bool elided;
    };
    const Case cases[] = {
        {"fits", natural + 1, 0.76, 1.0, false},
        {"exactly fits", natural, 0.76, 1.0, false},
        {"shrinks", natural * 0.9, 0.76, 0.9, false},
        {"shrinks to the floor", natural * 0.76, 0.76, 0.76, false},
        {"truncates at the floor", natural * 0.5, 0.76, 0.76, true},
        {"no shrinking allowed", natural * 0.9, 1.0, 1.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fonts::FittedText fitted = fonts::fitText(text, font, c.width, c.minimumScale);
        EXPECT_NEAR(fitted.scale, c.expectedScale, 1e-6);
        EXPECT_LE(fitted.width, c.width + 1e-6);
        if (c.elided) {
            EXPECT_TRUE(fitted.text.endsWith(QChar(0x2026)));
            EXPECT_LT(fitted.text.size(), text.size());
        } else {
            EXPECT_EQ(fitted.text, text);
        }
    }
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

TEST(Fonts, EqualWidthDigitsMakeNumbersOfOneLengthEquallyWide) {
    const QFont font = fonts::font(16, FontWeight::bold);
    EXPECT_DOUBLE_EQ(fonts::equalDigitsWidth(QStringLiteral("111.1 GB"), font),
                     fonts::equalDigitsWidth(QStringLiteral("888.8 GB"), font));
    // Drawn text stays inside the measured width.
    const QImage image = snapshotPainting(QSize(120, 30), [&](QPainter& p) {
        p.setPen(Qt::black);
        fonts::drawEqualDigits(p, QPointF(0, 20), QStringLiteral("1111"), font);
    });
    const QRectF ink = testing::inkBounds(image, Qt::transparent);
    EXPECT_GT(ink.width(), 0);
    EXPECT_LE(ink.right(), fonts::equalDigitsWidth(QStringLiteral("1111"), font) + 1);
}

}  // namespace
}  // namespace zembo
