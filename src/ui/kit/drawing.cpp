/*
 * Shape helpers and layer drawing for the views: rounded paths, fills done a band at a time,
 * offscreen layers at the painter's pixel ratio and a drop shadow blurred from a layer's alpha.
 * fillPathInBands takes its band height from fillBandRows and skips bands outside what
 * paintableRect reports, clipping each band in whole device rows. drawShadow reads the pixel ratio
 * and alpha of a layer that layerImage made and that was painted beforehand.
 */
#include "ui/kit/drawing.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace zembo::drawing {

QPainterPath roundedRect(const QRectF& rect, double radius) {
    QPainterPath path;
    // The radius is capped at half the shorter side so corners never overlap; a 40 by 20 rectangle
    // with radius 16 gets 10, a capsule.
    const double r = std::min({radius, rect.width() / 2.0, rect.height() / 2.0});
    path.addRoundedRect(rect, r, r);
    return path;
}

QRectF solidBandHolding(const QRectF& rect, double radius, const QRegion& region) {
    const double r = std::min({radius, rect.width() / 2.0, rect.height() / 2.0});
    constexpr double kInset = 2.0;
    // First the band across between the corners, then the one down between them; for 100 by 40
    // with radius 10 the first is 96 by 20 at (2, 10).
    for (const QRectF& band : {rect.adjusted(kInset, r, -kInset, -r), rect.adjusted(r, kInset, -r, -kInset)}) {
        if (band.isEmpty()) continue;
        // An empty region is held by any band, so it gets the first non-empty band.
        if (std::all_of(region.begin(), region.end(), [&](const QRect& part) { return band.contains(QRectF(part)); })) {
            return band;
        }
    }
    return {};
}

QPainterPath capsule(const QRectF& rect) { return roundedRect(rect, std::min(rect.width(), rect.height()) / 2.0); }

void fillPath(QPainter& painter, const QPainterPath& path, const QColor& fill) { painter.fillPath(path, fill); }

void strokePath(QPainter& painter, const QPainterPath& path, const QColor& color, double lineWidth) {
    painter.strokePath(path, QPen(color, lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
}

int fillBandRows(const QPainter& painter) {
    const double ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    // Eight device rows over the ratio, truncated, at least 1: ratio 2 gives 4, ratio 3 gives 2,
    // ratio 16 gives 1; a ratio below 1 or no device counts as 1.
    return std::max(1, static_cast<int>(kFillBandDeviceRows / std::max(1.0, ratio)));
}

namespace {

// What the painter may still change, in its units before any world
// transform: the part of the device a paint event hands it (the system
// clip) and any clip of its own. Empty when nothing clips.
std::optional<QRectF> paintableRect(const QPainter& painter) {
    std::optional<QRectF> bounds;
    const QTransform world = painter.worldTransform();
    bool invertible = false;
    // The device transform with the world part taken out; its inverse maps device pixels to the
    // painter's units before the world transform.
    const QTransform base = world.inverted(&invertible) * painter.deviceTransform();
    const QTransform fromDevice = base.inverted(&invertible);
    // With no inverse nothing is reported as clipping, and the caller fills every band.
    if (!invertible) return bounds;
    if (const QPaintEngine* engine = painter.paintEngine(); engine && !engine->systemClip().isEmpty()) {
        bounds = fromDevice.mapRect(QRectF(engine->systemClip().boundingRect()));
    }
    if (painter.hasClipping()) {
        // The clip's bounding rect is in world coordinates; mapping through world brings it to the
        // same units as the system clip.
        const QRectF own = world.mapRect(painter.clipBoundingRect());
        bounds = bounds ? bounds->intersected(own) : own;
    }
    return bounds;
}

}  // namespace

void fillPathInBands(QPainter& painter, const QPainterPath& path, const QBrush& brush) {
    const QTransform world = painter.worldTransform();
    // The path's box in pre-world units, widened a pixel each way for antialiased edges.
    const QRect extent = world.mapRect(path.controlPointRect()).toAlignedRect().adjusted(-1, -1, 1, 1);
    const int rows = fillBandRows(painter);
    // A frame that repaints a few rows of a tall shape fills only the bands
    // that reach them; each band outside would be clipped away whole, at
    // the price of a fill.
    int first = extent.top();
    int last = extent.bottom();
    if (const std::optional<QRectF> paintable = paintableRect(painter)) {
        const QRect reach = paintable->toAlignedRect().adjusted(-1, -1, 1, 1) & extent;
        if (reach.isEmpty()) return;
        // Skips whole bands up to the first that reaches the paintable area, keeping bands on the
        // grid that starts at extent.top(); top 0, reach 19, 8 rows gives 16.
        first += (reach.top() - extent.top()) / rows * rows;
        last = reach.bottom();
    }
    for (int top = first; top <= last; top += rows) {
        painter.save();
        // The band in whole rows of the device, whatever the world transform.
        painter.resetTransform();
        painter.setClipRect(QRect(extent.left(), top, extent.width(), rows), Qt::IntersectClip);
        painter.setWorldTransform(world);
        painter.fillPath(path, brush);
        painter.restore();
    }
}

QImage layerImage(const QSizeF& size, double ratio) {
    // Rounded up to whole pixels and at least 1 by 1; 146 by 76 at ratio 1.5 gives 219 by 114.
    QImage image(std::max(1, static_cast<int>(std::ceil(size.width() * ratio))),
                 std::max(1, static_cast<int>(std::ceil(size.height() * ratio))), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

double devicePixelRatio(const QPainter& painter) {
    // The device transform holds the target's pixel ratio (also when a
    // widget is rendered into an image) and any scaling the painter applies.
    const QTransform device = painter.deviceTransform();
    // The length of the transformed x unit, so a rotation leaves the scale unchanged; at least 1
    // so layers are never rendered below one pixel per unit.
    const double scale = std::hypot(device.m11(), device.m12());
    return std::max(1.0, scale);
}

namespace {

// One pass of a running-sum box blur along rows (or columns) of an alpha plane.
void boxBlur(std::vector<float>& plane, int width, int height, int radius, bool horizontal) {
    // Each output is the mean of 2r+1 samples, samples past the ends counting as 0; results go to
    // line first so later sums read unblurred values.
    if (radius <= 0) return;
    const int length = horizontal ? width : height;
    const int lines = horizontal ? height : width;
    std::vector<float> line(static_cast<std::size_t>(length));
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> float& {
            return horizontal ? plane[static_cast<std::size_t>(l * width + i)]
                              : plane[static_cast<std::size_t>(i * width + l)];
        };
        float sum = 0.0f;
        for (int i = -radius; i <= radius; ++i) sum += (i >= 0 && i < length) ? at(i) : 0.0f;
        for (int i = 0; i < length; ++i) {
            line[static_cast<std::size_t>(i)] = sum / static_cast<float>(2 * radius + 1);
            // Slides the window: the sample leaving drops out, the one entering joins.
            const int out = i - radius;
            const int in = i + radius + 1;
            if (out >= 0) sum -= at(out);
            if (in < length) sum += at(in);
        }
        for (int i = 0; i < length; ++i) at(i) = line[static_cast<std::size_t>(i)];
    }
}

}  // namespace

void drawShadow(QPainter& painter, const QImage& layer, const QPointF& layerOrigin, const QColor& color,
                double blurRadius, const QPointF& offset) {
    const double ratio = layer.devicePixelRatio();
    // Gaussian blur of the given radius, approximated by three box passes.
    const double sigma = blurRadius / 2.0 * ratio;
    // Box radius for three passes approximating sigma, in device pixels; blur 8 at ratio 2 gives
    // sigma 8 and box 8.
    const int box = std::max(0, static_cast<int>(std::lround(std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0) / 2.0)));
    // Room for three passes to spread past the layer's edges without clipping; box 8 gives 26.
    const int pad = 3 * box + 2;
    const int width = layer.width() + 2 * pad;
    const int height = layer.height() + 2 * pad;
    std::vector<float> plane(static_cast<std::size_t>(width * height), 0.0f);
    const QImage source = layer.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < layer.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            plane[static_cast<std::size_t>((y + pad) * width + x + pad)] = qAlpha(row[x]) / 255.0f;
        }
    }
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(plane, width, height, box, true);
        boxBlur(plane, width, height, box, false);
    }
    QImage shadow(width, height, QImage::Format_ARGB32_Premultiplied);
    const float alpha = static_cast<float>(color.alphaF());
    for (int y = 0; y < height; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // The colour's alpha scales the blurred coverage, clamped to 0 to 1 before
            // premultiplying.
            const float a = std::clamp(plane[static_cast<std::size_t>(y * width + x)] * alpha, 0.0f, 1.0f);
            row[x] = qPremultiply(qRgba(color.red(), color.green(), color.blue(), static_cast<int>(a * 255.0f + 0.5f)));
        }
    }
    shadow.setDevicePixelRatio(ratio);
    // The padding is converted to logical units, so the unblurred shadow would sit exactly under
    // the layer moved by offset.
    painter.drawImage(layerOrigin + offset - QPointF(pad / ratio, pad / ratio), shadow);
}

}  // namespace zembo::drawing
