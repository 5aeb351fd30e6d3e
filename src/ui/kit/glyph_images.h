#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPoint>
#include <QPointF>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class QPainter;

namespace zembo {

// Large glyphs are filled as outlines, and shaping the text and filling its
// outline again for every frame of an animation costs more than the rest of
// the frame. A figure shows the same few glyphs (digits, "." and ",") over
// and over, so each is filled once into an image in device pixels and the
// image is drawn from then on: the same pixels, a copy instead of a fill.
class GlyphImages {
public:
    // How the text moves from frame to frame. Still, it is drawn again at
    // the very same spot, so its image is made for that exact subpixel
    // offset and looks as the fill would. Along a moving axis the offset
    // is rounded to a quarter of a device pixel, so a glyph passing by is
    // drawn from a few images instead of a new one each frame.
    enum class Placement { still, movingUpOrDown, moving };

    // Draws the text from the pen position (the painter's coordinates) in
    // the colour, antialiased as drawing::fillPathInBands fills its outline,
    // at the painter's opacity. Draws nothing and returns false where the
    // painter turns or shears (only a plain scale and translation keeps the
    // glyphs' device pixels): fill the outline there.
    bool draw(QPainter& painter, const QString& text, const QPointF& pen, const QFont& font, const QColor& color,
              Placement placement);

    // A large glyph at 2x is tens of KB; a roll keeps a handful of images
    // per moving piece, and a few dozen cover a figure's rolls without
    // letting memory grow with every offset seen.
    static constexpr std::size_t kCapacity = 64;

private:
    struct Image {
        QString text;
        double fractionX;
        double fractionY;
        // The image's top-left corner from the pen's whole device pixel.
        QPoint origin;
        QImage image;
        std::uint64_t used;
    };

    // The text's outline at a pen at the origin, shaped once per text.
    const QPainterPath& outline(const QString& text);

    // What the kept images were made for; any change drops them all.
    QFont font_;
    QColor color_;
    double scaleX_ = 0.0;
    double scaleY_ = 0.0;
    std::vector<Image> images_;
    std::vector<std::pair<QString, QPainterPath>> outlines_;
    std::uint64_t clock_ = 0;
};

}  // namespace zembo
