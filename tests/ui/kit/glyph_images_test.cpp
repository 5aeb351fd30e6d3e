#include "ui/kit/glyph_images.h"

#include "ui/kit/drawing.h"
#include "ui/kit/fonts.h"

#include <QPainter>
#include <QPainterPath>
#include <gtest/gtest.h>

namespace zembo {
namespace {

struct Look {
    double pixels;
    double scale;
    QColor color;
};

// "2.5" from the pen, by the kept images or by filling its outline.
QImage drawn(const Look& look, GlyphImages* images, const QPointF& pen = QPointF(10, 100)) {
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(look.scale, look.scale);
    const QFont font = fonts::font(look.pixels, FontWeight::heavy, FontDesign::rounded);
    const QString text = QStringLiteral("2.5");
    if (images) {
        EXPECT_TRUE(images->draw(painter, text, pen, font, look.color, GlyphImages::Placement::still));
    } else {
        QPainterPath glyphs;
        glyphs.addText(pen, font, text);
        drawing::fillPathInBands(painter, glyphs, look.color);
    }
    return image;
}

// Images kept for one font, scale or colour must not stand in for another's.
TEST(GlyphImagesTest, ADifferentLookIsDrawnAnew) {
    struct Case {
        Look before;
        Look after;
    };
    const Case cases[] = {
        {{82, 1, Qt::black}, {82, 2, Qt::black}},
        {{82, 1, Qt::black}, {82, 1, Qt::red}},
        {{82, 1, Qt::black}, {96, 1, Qt::black}},
    };
    for (const Case& c : cases) {
        GlyphImages images;
        drawn(c.before, &images);
        EXPECT_EQ(drawn(c.after, &images), drawn(c.after, nullptr))
            << c.after.pixels << " px at " << c.after.scale << "x in " << qPrintable(c.after.color.name());
    }
}

// Still, the text looks as its outline filled in place, wherever its pen
// stands between device pixels, also when its outline was shaped for
// another pen.
TEST(GlyphImagesTest, AStillTextLooksAsItsFilledOutlineAtAnyOffset) {
    const QPointF pens[] = {{10, 100}, {10.3, 100.45}, {11.71, 99.02}, {-0.6, 100.9}, {10.015625, 100.984375}};
    for (const double scale : {1.0, 1.5, 2.0}) {
        const Look look{82, scale, QColor(20, 20, 20, 217)};
        GlyphImages images;
        for (const QPointF& pen : pens) {
            EXPECT_EQ(drawn(look, &images, pen), drawn(look, nullptr, pen))
                << "pen " << pen.x() << ", " << pen.y() << " at " << scale << "x";
        }
    }
}

}  // namespace
}  // namespace zembo
