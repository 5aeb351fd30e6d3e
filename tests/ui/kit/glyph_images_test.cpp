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

// "2.5" at a whole device pixel, so that every look asks for the same
// subpixel offset: by the kept images or by filling its outline.
QImage drawn(const Look& look, GlyphImages* images) {
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(look.scale, look.scale);
    const QFont font = fonts::font(look.pixels, FontWeight::heavy, FontDesign::rounded);
    const QString text = QStringLiteral("2.5");
    const QPointF pen(10, 100);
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

}  // namespace
}  // namespace zembo
