#pragma once

#include "ui/kit/motion.h"

#include <QGraphicsEffect>

class QWidget;

namespace zembo {

// How far a view that arrives or leaves with a scale-and-fade is scaled at
// the far end: a little smaller than its size, about its centre.
inline constexpr double kScaleFadeScale = 0.985;

// Draws a widget, children included, scaled about its centre and faded by
// one progress: 0 is the small, invisible end, 1 the widget as it is. The
// progress may run past 1 (a spring).
class ScaleFadeEffect final : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit ScaleFadeEffect(double scale = kScaleFadeScale, QObject* parent = nullptr);
    void setProgress(double progress);
    double progress() const { return progress_; }
    double scale() const { return scale_; }

protected:
    void draw(QPainter* painter) override;

private:
    double scale_;
    double progress_ = 0.0;
};

// Swaps two views that lie in the same parent: the outgoing view's picture
// shrinks to the scale and fades out where the view was, while the incoming
// one grows from the scale and fades in, along the timing. Call it while the
// outgoing view still shows and with the incoming one in place; the caller
// then removes the outgoing view and shows the incoming one. Nothing moves
// with motion off or the parent off screen.
void scaleFadeSwap(QWidget* outgoing, QWidget* incoming, const Timing& timing, double scale = kScaleFadeScale);

}  // namespace zembo
