#pragma once

#include "ui/kit/fonts.h"

#include <QBrush>
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

namespace zembo {

// The symbols the views name ("wifi", "bolt.horizontal.fill", ...), drawn from
// the SVGs of Debian's bootstrap-icons (table: symbols.txt). A symbol is drawn
// in a square box as tall as its font size, tinted with one brush; heavier
// weights thicken the outline. An unknown name draws nothing.
namespace symbols {

bool contains(const QString& name);
// Every name of the table, sorted.
QStringList names();
// The box a symbol of the given size takes (also for unknown names, so
// layouts do not jump).
QSizeF boxSize(double size);

// Draws the symbol centred on the point. The brush's coordinates are the
// symbol box's, (0, 0) at its top left (for gradients). Returns false, having
// drawn nothing, for an unknown name.
bool draw(QPainter& painter, const QPointF& center, const QString& name, double size,
          FontWeight weight = FontWeight::regular, const QBrush& tint = Qt::black);
// The same, centred in a rectangle.
bool draw(QPainter& painter, const QRectF& rect, const QString& name, double size,
          FontWeight weight = FontWeight::regular, const QBrush& tint = Qt::black);

// The tinted symbol as an image at the device pixel ratio (its
// devicePixelRatio set); a null image for an unknown name.
QImage image(const QString& name, double size, FontWeight weight, const QBrush& tint, double devicePixelRatio = 1.0);
// The same as the icon of a menu entry: one kept icon for each symbol, size,
// weight, colour and ratio (keptIcon), so that menus made again and again
// draw the same pixmaps.
QIcon icon(const QString& name, double size, FontWeight weight, const QColor& tint, double devicePixelRatio = 1.0);

}  // namespace symbols
}  // namespace zembo
