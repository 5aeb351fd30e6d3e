/*
 * Swaps two sibling views with a scale-and-fade. The outgoing view is grabbed once into a
 * LeavingPicture laid over its old geometry, and the incoming view gets a ScaleFadeEffect; a
 * single animation drives both with the same progress. The picture fades from 1 to 0 and scales
 * from 1 toward the far scale, while the effect does the reverse on the live view. When the
 * animation ends, the effect is removed only if it is still the view's own, and the picture is
 * deleted.
 */
#include "ui/kit/scale_fade.h"

#include "ui/kit/widget_snapshot.h"

#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace zembo {
namespace {

// Scales the painter about the centre of the rectangle.
void scaleAbout(QPainter& painter, const QRectF& rect, double scale) {
    // Translating to the centre, scaling, then translating back makes the scale shrink toward the
    // centre rather than the top-left corner.
    const QPointF centre = rect.center();
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);
}

// The outgoing view's last picture, laid where the view was.
class LeavingPicture final : public QWidget {
public:
    LeavingPicture(QPixmap pixmap, double scale, QWidget* parent)
        : QWidget(parent), pixmap_(std::move(pixmap)), scale_(scale) {
        // The picture lies over the views but never takes their clicks.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setProgress(double progress) {
        progress_ = progress;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Keeps the opacity within 0..1 while a spring's progress overshoots past 1.
        painter.setOpacity(std::clamp(1.0 - progress_, 0.0, 1.0));
        scaleAbout(painter, QRectF(rect()), motion::interpolate(1.0, scale_, progress_));
        painter.drawPixmap(0, 0, pixmap_);
    }

private:
    QPixmap pixmap_;
    double scale_;
    double progress_ = 0.0;
};

}  // namespace

ScaleFadeEffect::ScaleFadeEffect(double scale, QObject* parent) : QGraphicsEffect(parent), scale_(scale) {}

void ScaleFadeEffect::setProgress(double progress) {
    progress_ = progress;
    update();
}

void ScaleFadeEffect::draw(QPainter* painter) {
    // At progress 0 or below nothing is drawn, and the source pixmap is never fetched.
    const double opacity = std::clamp(progress_, 0.0, 1.0);
    if (opacity <= 0.0) {
        return;
    }
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    if (pixmap.isNull()) {
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Multiplied so that an opacity already set on the painter still applies.
    painter->setOpacity(painter->opacity() * opacity);
    // Scaled about the source's bounding rectangle, so the view grows from scale_ toward its own
    // size as progress runs from 0 to 1.
    scaleAbout(*painter, sourceBoundingRect(Qt::LogicalCoordinates), motion::interpolate(scale_, 1.0, progress_));
    painter->drawPixmap(offset, pixmap);
    painter->restore();
}

void scaleFadeSwap(QWidget* outgoing, QWidget* incoming, const Timing& timing, double scale) {
    QWidget* parent = incoming->parentWidget();
    // Without an outgoing view, a shown parent or motion, nothing animates and the incoming view
    // gets no effect.
    if (!outgoing || !parent || !motion::enabled() || !parent->isVisible() || !outgoing->isVisible()) {
        return;
    }
    // The picture is a child of the incoming view's parent, so the outgoing geometry only lines up
    // when both views share that parent.
    auto* picture = new LeavingPicture(grabDrawn(*outgoing), scale, parent);
    picture->setGeometry(outgoing->geometry());
    picture->show();
    // Raised above its siblings, the incoming view included, so the leaving picture draws over it.
    picture->raise();
    auto* effect = new ScaleFadeEffect(scale);
    incoming->setGraphicsEffect(effect);
    // Guarded pointers because the effect or the view may be deleted before the animation's
    // callbacks run.
    QPointer<ScaleFadeEffect> arriving(effect);
    QPointer<QWidget> view(incoming);
    motion::animate(
        picture, timing,
        [picture, arriving](double progress) {
            picture->setProgress(progress);
            if (arriving) arriving->setProgress(progress);
        },
        [picture, arriving, view] {
            // The view keeps no effect once it has arrived.
            if (view && arriving && view->graphicsEffect() == arriving.data()) view->setGraphicsEffect(nullptr);
            picture->deleteLater();
        });
}

}  // namespace zembo

#include "moc_scale_fade.cpp"
