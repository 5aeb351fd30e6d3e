#include "ui/charts/chart_style_swap.h"

#include "ui/kit/motion.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPixmap>
#include <QPointer>

namespace zembo {
namespace {

// The old chart's last picture, shrinking and fading about its centre.
class FadingSnapshot final : public QWidget {
public:
    FadingSnapshot(QPixmap pixmap, QWidget* parent) : QWidget(parent), pixmap_(std::move(pixmap)) {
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
        painter.setOpacity(std::clamp(1.0 - progress_, 0.0, 1.0));
        const double scale = motion::interpolate(1.0, 0.985, progress_);
        const QPointF centre = QRectF(rect()).center();
        painter.translate(centre);
        painter.scale(scale, scale);
        painter.translate(-centre);
        painter.drawPixmap(0, 0, pixmap_);
    }

private:
    QPixmap pixmap_;
    double progress_ = 0.0;
};

}  // namespace

void swapChart(QWidget* area, QWidget* oldChart, QWidget* newChart) {
    newChart->setParent(area);
    newChart->setGeometry(area->rect());
    if (!oldChart || !motion::enabled() || !area->isVisible()) {
        delete oldChart;
        newChart->show();
        return;
    }
    auto* snapshot = new FadingSnapshot(oldChart->grab(), area);
    snapshot->setGeometry(oldChart->geometry());
    delete oldChart;
    auto* effect = new QGraphicsOpacityEffect(newChart);
    effect->setOpacity(0.0);
    newChart->setGraphicsEffect(effect);
    newChart->show();
    snapshot->show();
    snapshot->raise();
    QPointer<QWidget> chart(newChart);
    motion::animate(
        snapshot, Timing::spring(0.24, 0.9),
        [snapshot, effect, chart](double progress) {
            snapshot->setProgress(progress);
            if (chart) {
                effect->setOpacity(std::clamp(progress, 0.0, 1.0));
            }
        },
        [snapshot, chart] {
            if (chart) {
                chart->setGraphicsEffect(nullptr);
            }
            snapshot->deleteLater();
        });
}

}  // namespace zembo
