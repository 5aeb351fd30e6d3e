#include "ui/kit/glyph_images.h"

#include "ui/kit/drawing.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace zembo {

namespace {

// Steps of a device pixel a moving text's offset is rounded to: the glyph
// lands within an eighth of a pixel of its spot, which its antialiased
// edges hide while it moves, and a digit rolling through a slot is drawn
// from four images, so that a figure's rolls mostly find theirs kept.
constexpr double kMovingSteps = 4.0;

}  // namespace

bool GlyphImages::draw(QPainter& painter, const QString& text, const QPointF& pen, const QFont& font,
                       const QColor& color, Placement placement) {
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || device.m11() <= 0.0 || device.m22() <= 0.0) return false;
    if (font != font_ || color != color_ || device.m11() != scaleX_ || device.m22() != scaleY_) {
        images_.clear();
        font_ = font;
        color_ = color;
        scaleX_ = device.m11();
        scaleY_ = device.m22();
    }
    QPointF at = device.map(pen);
    QPointF snap;
    if (placement != Placement::still) {
        const auto rounded = [](double v) { return std::round(v * kMovingSteps) / kMovingSteps; };
        const QPointF moved(placement == Placement::moving ? rounded(at.x()) : at.x(), rounded(at.y()));
        snap = moved - at;
        at = moved;
    }
    const QPoint whole(static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y())));
    const double fractionX = at.x() - whole.x();
    const double fractionY = at.y() - whole.y();
    ++clock_;
    auto found = std::find_if(images_.begin(), images_.end(), [&](const Image& image) {
        return image.fractionX == fractionX && image.fractionY == fractionY && image.text == text;
    });
    if (found == images_.end()) {
        if (images_.size() >= kCapacity) {
            images_.erase(std::min_element(images_.begin(), images_.end(),
                                           [](const Image& a, const Image& b) { return a.used < b.used; }));
        }
        // The outline where the painter puts it, moved by whole device
        // pixels into the image, so that it covers the same parts of each
        // pixel as a fill in place.
        QPainterPath glyphs;
        glyphs.addText(pen, font, text);
        const QTransform place = device * QTransform::fromTranslate(snap.x() - whole.x(), snap.y() - whole.y());
        const QRect box = place.mapRect(glyphs.controlPointRect()).toAlignedRect().adjusted(-1, -1, 1, 1);
        QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter imagePainter(&image);
        imagePainter.setRenderHint(QPainter::Antialiasing);
        imagePainter.setTransform(place * QTransform::fromTranslate(-box.left(), -box.top()));
        drawing::fillPathInBands(imagePainter, glyphs, color);
        imagePainter.end();
        images_.push_back(Image{text, fractionX, fractionY, box.topLeft(), std::move(image), 0});
        found = std::prev(images_.end());
    }
    found->used = clock_;
    painter.save();
    // Device pixels: the image is copied, not resampled.
    painter.setWorldTransform(device.inverted() * painter.worldTransform());
    painter.drawImage(whole + found->origin, found->image);
    painter.restore();
    return true;
}

}  // namespace zembo
