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
        if (font != font_) outlines_.clear();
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
        // The outline where the painter puts it (Qt sets text at its pen in
        // 64ths of a pixel, cut towards zero, so the outline shaped at the
        // origin and moved there is the very one it would shape at the pen),
        // moved by whole device pixels into the image, so that it covers the
        // same parts of each pixel as a fill in place.
        const QPainterPath glyphs =
            outline(text).translated(std::trunc(pen.x() * 64.0) / 64.0, std::trunc(pen.y() * 64.0) / 64.0);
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

const QPainterPath& GlyphImages::outline(const QString& text) {
    auto found = std::find_if(outlines_.begin(), outlines_.end(), [&](const auto& kept) { return kept.first == text; });
    if (found != outlines_.end()) return found->second;
    // A figure's pieces are a dozen texts; a run of other texts starts afresh.
    if (outlines_.size() >= kCapacity) outlines_.clear();
    QPainterPath glyphs;
    glyphs.addText(QPointF(0, 0), font_, text);
    outlines_.emplace_back(text, std::move(glyphs));
    return outlines_.back().second;
}

}  // namespace zembo
