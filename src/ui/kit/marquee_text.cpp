#include "ui/kit/marquee_text.h"

#include "ui/kit/motion.h"

#include <QBackingStore>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QResizeEvent>

#include <cmath>

namespace zembo {

MarqueeText::MarqueeText(QString text, QFont font, QColor foreground, double height, double repeatGap, QWidget* parent,
                         Scheduler& scheduler, Clock& clock)
    : QWidget(parent),
      text_(std::move(text)),
      font_(std::move(font)),
      foreground_(std::move(foreground)),
      height_(height),
      model_(repeatGap, scheduler),
      scheduler_(scheduler),
      clock_(clock) {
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
    textImage_ = QImage();
    setAccessibleName(text_);
    model_.textChanged();
    // A new text reports its own width, which restarts once more.
    const double width = measuredTextWidth();
    if (width != model_.textWidth()) model_.setTextWidth(width);
    updateGeometry();
    update();
}

void MarqueeText::setForegroundColor(const QColor& color) {
    if (color == foreground_) return;
    foreground_ = color;
    textImage_ = QImage();
    update();
}

QSize MarqueeText::sizeHint() const {
    return {static_cast<int>(std::ceil(measuredTextWidth())), static_cast<int>(std::ceil(height_))};
}

QSize MarqueeText::minimumSizeHint() const { return {0, static_cast<int>(std::ceil(height_))}; }

void MarqueeText::showEvent(QShowEvent*) {
    watchAncestors();
    // Showing restarts the scrolling, which waits its delay again.
    model_.setContainerWidth(width());
}

void MarqueeText::hideEvent(QHideEvent*) {
    // A strip off screen (a closed panel) does no work until it shows again.
    if (nextStep_) nextStep_->cancel();
    dropBackground();
}

void MarqueeText::resizeEvent(QResizeEvent* event) {
    dropBackground();
    if (event->oldSize().width() != width() && model_.containerWidth() != width()) model_.setContainerWidth(width());
}

bool MarqueeText::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange) {
        dropBackground();
        watchAncestors();
    } else if (event->type() == QEvent::Move) {
        dropBackground();
    }
    return QWidget::event(event);
}

void MarqueeText::watchAncestors() {
    for (const QPointer<QWidget>& ancestor : watched_) {
        if (ancestor) ancestor->removeEventFilter(this);
    }
    watched_.clear();
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        ancestor->installEventFilter(this);
        watched_.emplace_back(ancestor);
        if (ancestor->isWindow()) break;
    }
}

bool MarqueeText::eventFilter(QObject* watched, QEvent* event) {
    if (!ownBackground_) return false;
    switch (event->type()) {
        case QEvent::Paint: {
            // Qt leaves the opaque strip out of an ancestor's paint; one that
            // paints up to the strip's edge was likely changed under it too.
            auto* ancestor = static_cast<QWidget*>(watched);
            const QRect strip(mapTo(ancestor, QPoint(0, 0)), size());
            if (static_cast<QPaintEvent*>(event)->region().intersects(strip.adjusted(-1, -1, 1, 1))) {
                ancestorPainted_ = true;
            }
            break;
        }
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::ParentChange:
            // The strip now stands over other pixels of the window.
            if (watched != window()) dropBackground();
            break;
        default: break;
    }
    return false;
}

void MarqueeText::dropBackground() {
    ancestorPainted_ = false;
    if (!ownBackground_) return;
    ownBackground_ = false;
    background_ = QImage();
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // The next frame lets Qt paint what lies beneath again, and keeps it.
    QMetaObject::invokeMethod(this, qOverload<>(&QWidget::update), Qt::QueuedConnection);
}

namespace {

// The window's own pixels when the painter draws straight into its backing
// store on the raster engine (not into a grab, an effect's buffer or GL).
const QImage* windowPixels(const QWidget& widget, QPainter& painter) {
    QBackingStore* store = widget.window()->backingStore();
    QPaintEngine* engine = painter.paintEngine();
    if (!store || !engine || !engine->paintDevice() || engine->paintDevice() != store->paintDevice() ||
        engine->paintDevice()->devType() != QInternal::Image) {
        return nullptr;
    }
    return static_cast<const QImage*>(engine->paintDevice());
}

}  // namespace

void MarqueeText::keepBackground(QPainter& painter) {
    // Only a frame drawn straight into the window holds the pixels Qt has
    // just painted beneath the strip.
    const QImage* pixels = windowPixels(*this, painter);
    if (!pixels) return;
    const QRect area = painter.deviceTransform().mapRect(QRectF(rect())).toAlignedRect();
    if (area.isEmpty() || !pixels->rect().contains(area)) return;
    background_ = pixels->copy(area);
    backgroundOrigin_ = mapTo(window(), QPoint(0, 0));
    ownBackground_ = true;
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

MarqueeText::~MarqueeText() {
    if (nextStep_) nextStep_->cancel();
}

// The row moves linearly through each cycle, 24 points a second. It is
// drawn at whole device pixels, so rather than following the display's
// frame rate it is moved once per pixel: one wake and one frame each.
void MarqueeText::animatingChanged(bool animating) {
    if (nextStep_) nextStep_->cancel();
    scrollStart_ = clock_.uptime();
    // Waiting or still: the row stands at its start; with motion off it stays there.
    if (model_.moveTo(0.0, devicePixelRatioF()) || !animating) update();
    if (animating && motion::enabled()) scheduleStep();
}

void MarqueeText::scheduleStep() {
    if (!isVisible()) return;
    const double elapsed = clock_.uptime() - scrollStart_;
    // A moment past the pixel's edge, so the step finds the row on it.
    const double delay = model_.secondsToNextPixel(elapsed, devicePixelRatioF()) + 0.001;
    QPointer<MarqueeText> self(this);
    nextStep_ = scheduler_.after(delay, [self] {
        if (self) self->step();
    });
}

void MarqueeText::step() {
    if (!model_.isAnimating()) return;
    if (model_.moveTo(model_.offsetAt(clock_.uptime() - scrollStart_), devicePixelRatioF())) update();
    scheduleStep();
}

const QImage& MarqueeText::shapedText(double devicePixelRatio) {
    const QSize pixels(static_cast<int>(std::ceil(model_.textWidth() * devicePixelRatio)) + 2,
                       static_cast<int>(std::ceil(height() * devicePixelRatio)));
    if (!textImage_.isNull() && textImageRatio_ == devicePixelRatio && textImage_.size() == pixels) {
        return textImage_;
    }
    textImage_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    textImage_.fill(Qt::transparent);
    textImageRatio_ = devicePixelRatio;
    QPainter painter(&textImage_);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(devicePixelRatio, devicePixelRatio);
    painter.setFont(font_);
    painter.setPen(foreground_);
    const QFontMetricsF metrics(font_);
    const double baseline = (height() - metrics.height()) / 2.0 + metrics.ascent();
    painter.drawText(QPointF(0, baseline), text_);
    return textImage_;
}

void MarqueeText::drawScrollingRow(QPainter& painter, double devicePixelRatio) {
    const QImage& text = shapedText(devicePixelRatio);
    const QSize pixels(static_cast<int>(std::ceil(width() * devicePixelRatio)), text.height());
    if (fadeMask_.size() != pixels) {
        fadeMask_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        fadeMask_.fill(Qt::transparent);
        QLinearGradient fade(0, 0, pixels.width(), 0);
        fade.setColorAt(0.0, Qt::transparent);
        fade.setColorAt(MarqueeModel::kFadeInEnd, Qt::black);
        fade.setColorAt(MarqueeModel::kFadeOutStart, Qt::black);
        fade.setColorAt(1.0, Qt::transparent);
        QPainter mask(&fadeMask_);
        mask.fillRect(fadeMask_.rect(), fade);
        strip_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    }
    // Two copies a cycle apart, at whole device pixels; a cycle's end
    // (offset -cycle) puts the second copy exactly where the first began.
    strip_.fill(Qt::transparent);
    QPainter row(&strip_);
    const int first = MarqueeModel::toDevicePixels(model_.offset(), devicePixelRatio);
    row.drawImage(first, 0, text);
    row.drawImage(first + MarqueeModel::toDevicePixels(model_.cycleDistance(), devicePixelRatio), 0, text);
    row.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    row.drawImage(0, 0, fadeMask_);
    row.end();
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(pixels) / devicePixelRatio), strip_);
}

void MarqueeText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The ratio of what is painted into: the screen's, or a snapshot's own.
    const double ratio = painter.device()->devicePixelRatioF();
    const bool scrolls = model_.shouldScroll();
    if (ownBackground_) {
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QRectF(rect()), background_);
        painter.restore();
        // Beneath may have changed, or this frame is not the window's: this
        // frame shows the kept pixels, the next lets Qt paint them afresh.
        if (!scrolls || ancestorPainted_ || backgroundOrigin_ != mapTo(window(), QPoint(0, 0)) ||
            background_.size() != painter.deviceTransform().mapRect(QRectF(rect())).toAlignedRect().size() ||
            !windowPixels(*this, painter)) {
            dropBackground();
        }
    } else if (scrolls && !isWindow()) {
        keepBackground(painter);
    }
    ancestorPainted_ = false;
    if (!scrolls) {
        const QImage& text = shapedText(ratio);
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(text.size()) / ratio), text);
        return;
    }
    drawScrollingRow(painter, ratio);
}

}  // namespace zembo

#include "moc_marquee_text.cpp"
