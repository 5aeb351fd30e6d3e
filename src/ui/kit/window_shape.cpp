#include "ui/kit/window_shape.h"

#include "ui/kit/drawing.h"

#include <QEvent>
#include <QPainterPath>
#include <QRegion>

namespace zembo {

namespace {

CompositorProbe& probe() {
    static CompositorProbe shared;
    return shared;
}

class CornerKeeper final : public QObject {
public:
    CornerKeeper(QWidget* window, double radius) : QObject(window), window_(window), radius_(radius) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && (event->type() == QEvent::Show || event->type() == QEvent::Resize) &&
            window_->isVisible()) {
            apply();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void apply() {
        if (probe() && !probe()(window_)) {
            const QPainterPath outline = drawing::roundedRect(QRectF(window_->rect()), radius_);
            window_->setMask(QRegion(outline.toFillPolygon().toPolygon()));
        } else if (!window_->mask().isEmpty()) {
            window_->clearMask();
        }
    }

    QWidget* window_;
    double radius_;
};

}  // namespace

void setCompositorProbe(CompositorProbe probe) { zembo::probe() = std::move(probe); }

void keepRoundedCorners(QWidget* window, double cornerRadius) {
    if (window) new CornerKeeper(window, cornerRadius);
}

}  // namespace zembo
