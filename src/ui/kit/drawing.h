#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace zembo::drawing {

// A rounded rectangle in the continuous-corner style the views use (the
// plain circular-arc corners are close enough at these radii). A radius of
// half the height or more gives a capsule.
QPainterPath roundedRect(const QRectF& rect, double radius);
QPainterPath capsule(const QRectF& rect);

// Fills and strokes with a centred line, the way shapes are outlined.
void fillPath(QPainter& painter, const QPainterPath& path, const QColor& fill);
void strokePath(QPainter& painter, const QPainterPath& path, const QColor& color, double lineWidth);

// A drop shadow of whatever the layer image draws (its alpha), in the colour,
// blurred by the radius and shifted by the offset, drawn at the layer's
// logical position. Draw the layer itself afterwards.
void drawShadow(QPainter& painter, const QImage& layer, const QPointF& layerOrigin, const QColor& color,
                double blurRadius, const QPointF& offset);

// A transparent image for painting a layer of the given logical size at a
// pixel ratio.
QImage layerImage(const QSizeF& size, double devicePixelRatio);
// How many device pixels one unit of the painter's current coordinates
// spans (at least 1): the pixel ratio to render layers and symbols at.
double devicePixelRatio(const QPainter& painter);

}  // namespace zembo::drawing
