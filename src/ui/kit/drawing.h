#pragma once

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QRegion>

class QPainter;

namespace zembo::drawing {

// A rounded rectangle in the continuous-corner style the views use (the
// plain circular-arc corners are close enough at these radii). A radius of
// half the height or more gives a capsule.
QPainterPath roundedRect(const QRectF& rect, double radius);
QPainterPath capsule(const QRectF& rect);

// The band of a rounded rectangle, across between its corners or down
// between them, kept two pixels in from its straight edges, that holds all
// of the region; empty where neither holds it. A fill of the rectangle
// covers that band whole: a frame that repaints only there fills it as a
// plain rectangle, the same pixels without rasterising the outline.
QRectF solidBandHolding(const QRectF& rect, double radius, const QRegion& region);

// Fills and strokes with a centred line, the way shapes are outlined.
void fillPath(QPainter& painter, const QPainterPath& path, const QColor& fill);
void strokePath(QPainter& painter, const QPainterPath& path, const QColor& color, double lineWidth);

// Qt's raster engine hands a fill of about a hundred spans or more to its
// thread pool and waits for it. An antialiased shape makes several spans a
// row, and for the small shapes and large glyphs an animation frame draws
// again the hand-off costs more than the fill. Filling a band of a few
// device rows at a time (clipped to it) keeps each fill under that and
// leaves every pixel as one fill would.
inline constexpr int kFillBandDeviceRows = 8;
// The rows of such a band in the painter's units before any world transform.
int fillBandRows(const QPainter& painter);
// QPainter::fillPath, a band at a time.
void fillPathInBands(QPainter& painter, const QPainterPath& path, const QBrush& brush);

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
