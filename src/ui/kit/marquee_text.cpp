#include "ui/kit/marquee_text.h"

#include "ui/kit/motion.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QResizeEvent>
#include <QVariantAnimation>

#include <cmath>

namespace zembo {

MarqueeText::MarqueeText(QString text, QFont font, QColor foreground, double height, double repeatGap,
                         QWidget* parent, Scheduler& scheduler)
    : QWidget(parent),
      text_(std::move(text)),
      font_(std::move(font)),
      foreground_(std::move(foreground)),
      height_(height),
      model_(repeatGap, scheduler) {
    setFixedHeight(static_cast<int>(std::ceil(height_)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(text_);
    model_.setOnAnimatingChanged([this](bool animating) { animatingChanged(animating); });
    model_.setTextWidth(measuredTextWidth());
}

double MarqueeText::measuredTextWidth() const { return QFontMetricsF(font_).horizontalAdvance(text_); }

void MarqueeText::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    setAccessibleName(text_);
    model_.textChanged();
    // A new text reports its own width, which restarts once more.
    const double width = measuredTextWidth();
    if (width != model_.textWidth()) model_.setTextWidth(width);
    updateGeometry();
    update();
}

void MarqueeText::setForegroundColor(const QColor& color) {
    foreground_ = color;
    update();
}

QSize MarqueeText::sizeHint() const {
    return {static_cast<int>(std::ceil(measuredTextWidth())), static_cast<int>(std::ceil(height_))};
}

QSize MarqueeText::minimumSizeHint() const { return {0, static_cast<int>(std::ceil(height_))}; }

void MarqueeText::showEvent(QShowEvent*) { model_.setContainerWidth(width()); }

void MarqueeText::resizeEvent(QResizeEvent* event) {
    if (event->oldSize().width() != width() && model_.containerWidth() != width()) model_.setContainerWidth(width());
}

void MarqueeText::animatingChanged(bool animating) {
    if (animation_) animation_->stop();
    if (!animating) {
        // Waiting or still: the row stands at its start.
        offset_ = 0.0;
        update();
        return;
    }
    const double distance = model_.cycleDistance();
    animation_ = motion::animate(this, Timing::linear(model_.cycleDuration()).repeatingForever(),
                                 [this, distance](double progress) {
                                     offset_ = -distance * progress;
                                     update();
                                 });
}

void MarqueeText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setClipRect(rect());
    painter.setFont(font_);
    const QFontMetricsF metrics(font_);
    const double baseline = (height() - metrics.height()) / 2.0 + metrics.ascent();
    if (!model_.shouldScroll()) {
        painter.setPen(foreground_);
        painter.drawText(QPointF(0, baseline), text_);
        return;
    }
    QLinearGradient fade(0, 0, width(), 0);
    QColor clear = foreground_;
    clear.setAlpha(0);
    fade.setColorAt(0.0, clear);
    fade.setColorAt(MarqueeModel::kFadeInEnd, foreground_);
    fade.setColorAt(MarqueeModel::kFadeOutStart, foreground_);
    fade.setColorAt(1.0, clear);
    painter.setPen(QPen(QBrush(fade), 1.0));
    painter.drawText(QPointF(offset_, baseline), text_);
    painter.drawText(QPointF(offset_ + model_.cycleDistance(), baseline), text_);
}

}  // namespace zembo

#include "moc_marquee_text.cpp"
