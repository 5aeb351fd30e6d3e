#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QSize>

#include <functional>

class QPainter;
class QWidget;

namespace zembo {

// Renders a widget offscreen into an image: the widget is laid out at the
// size (its size hint when empty), shown without reaching the screen, and
// painted with its children over the backdrop (transparent by default). The
// image has the device pixel ratio set, so logical coordinates map through it.
// afterShow runs once the widget is shown, before it is painted (for states
// a widget only takes on screen).
QImage snapshotWidget(QWidget& widget, QSize size = {}, double devicePixelRatio = 1.0,
                      const QColor& backdrop = Qt::transparent, const std::function<void()>& afterShow = {});

// What a widget and its children draw, over transparency, at the widget's
// device pixel ratio: the picture of a view that a transition moves. Unlike
// QWidget::grab it paints no window colour behind the view.
QPixmap grabDrawn(QWidget& widget);

// Renders a painting function on a logical canvas of the given size.
QImage snapshotPainting(QSize size, const std::function<void(QPainter&)>& paint, double devicePixelRatio = 1.0,
                        const QColor& backdrop = Qt::transparent);

}  // namespace zembo
