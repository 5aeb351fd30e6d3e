#include "ui/kit/marquee_text.h"

#include "ui/kit/motion.h"
#include "ui/kit/premultiplied.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>

#include <cmath>

namespace zembo {

MarqueeText::MarqueeText(QString text, QFont font, QColor foreground, double height, DesktopIntegration& desktop,
                         double repeatGap, QWidget* parent, Scheduler& scheduler, Clock& clock)
    : QWidget(parent),
      text_(std::move(text)),
      font_(std::move(font)),
      foreground_(std::move(foreground)),
      height_(height),
      model_(repeatGap, scheduler),
      scheduler_(scheduler),
      clock_(clock),
      presenter_(
          *this, desktop, [this] { return model_.shouldScroll(); }, clock) {
    setFixedHeight(static_cast<int>(std::ceil(height_)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(text_);
    model_.setOnAnimatingChanged([this](bool animating) { animatingChanged(animating); });
    model_.setTextWidth(measuredTextWidth());
}

MarqueeText::~MarqueeText() {
    if (nextStep_) nextStep_->cancel();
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
    // Showing restarts the scrolling, which waits its delay again.
    model_.setContainerWidth(width());
}

void MarqueeText::hideEvent(QHideEvent*) {
    // A strip off screen (a closed panel) does no work until it shows again.
    if (nextStep_) nextStep_->cancel();
}

void MarqueeText::resizeEvent(QResizeEvent* event) {
    if (event->oldSize().width() != width() && model_.containerWidth() != width()) model_.setContainerWidth(width());
}

// The row moves linearly through each cycle, 24 points a second. It is
// drawn at whole device pixels, so rather than following the display's
// frame rate it is moved once per pixel: one wake and one frame each.
void MarqueeText::animatingChanged(bool animating) {
    if (nextStep_) nextStep_->cancel();
    scrollStart_ = clock_.uptime();
    moving_ = animating && motion::enabled();
    presenter_.dropFramesAhead();
    // Waiting or still: the row stands at its start; with motion off it stays there.
    if (model_.moveTo(0.0, devicePixelRatioF()) || !animating) update();
    if (moving_) scheduleStep();
}

void MarqueeText::scheduleStep() {
    if (!isVisible()) return;
    const double elapsed = clock_.uptime() - scrollStart_;
    // With frames handed over ahead, the next wake hands over more before
    // they run out; else a moment past the pixel's edge, so the step finds
    // the row on it.
    const std::optional<double> refill = presenter_.refillDue();
    const double delay =
        refill ? std::max(0.0, *refill - elapsed) : model_.secondsToNextPixel(elapsed, devicePixelRatioF()) + 0.001;
    QPointer<MarqueeText> self(this);
    nextStep_ = scheduler_.after(delay, [self] {
        if (self) self->step();
    });
}

void MarqueeText::step() {
    if (!model_.isAnimating()) return;
    const double elapsed = clock_.uptime() - scrollStart_;
    const bool moved = model_.moveTo(model_.offsetAt(elapsed), devicePixelRatioF());
    if (presenter_.refillDue()) {
        // The surface shows the moves until then by itself.
        queueFrames(elapsed);
    } else {
        if (moved) {
            if (presenter_.showsSurface()) {
                presenter_.show(composeRow(devicePixelRatioF(), model_.offset()));
            } else {
                update();
            }
        }
        // While Qt keeps repainting beneath (a fade under the name), each
        // repaint would drop what was handed over: a pixel at a time until
        // it settles.
        if (presenter_.mayQueue()) queueFrames(elapsed);
    }
    scheduleStep();
}

bool MarqueeText::queueFrames(double elapsed) {
    const double ratio = devicePixelRatioF();
    return presenter_.queueFrames(
        elapsed,
        // Each move a moment past its pixel's edge, as a step would find it.
        [this, ratio](double at) { return at + model_.secondsToNextPixel(at, ratio) + 0.001; },
        [this, ratio](double at) -> const QImage& { return composeRow(ratio, model_.offsetAt(at)); });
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

// A row is composed pixel by pixel rather than with a painter: it is a few
// thousand pixels, and a painter's set-up costs more than they do.
const QImage& MarqueeText::composeRow(double devicePixelRatio, double offset) {
    const QImage& text = shapedText(devicePixelRatio);
    const QSize pixels(static_cast<int>(std::ceil(width() * devicePixelRatio)), text.height());
    if (strip_.size() != pixels) {
        // The fade's weight in each column, drawn once per size.
        QImage mask(pixels.width(), 1, QImage::Format_ARGB32_Premultiplied);
        mask.fill(Qt::transparent);
        QLinearGradient fade(0, 0, pixels.width(), 0);
        fade.setColorAt(0.0, Qt::transparent);
        fade.setColorAt(MarqueeModel::kFadeInEnd, Qt::black);
        fade.setColorAt(MarqueeModel::kFadeOutStart, Qt::black);
        fade.setColorAt(1.0, Qt::transparent);
        QPainter(&mask).fillRect(mask.rect(), fade);
        fade_.resize(static_cast<std::size_t>(pixels.width()));
        for (int x = 0; x < pixels.width(); ++x) fade_[static_cast<std::size_t>(x)] = qAlpha(mask.pixel(x, 0));
        strip_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    }
    // Two copies a cycle apart, at whole device pixels; a cycle's end
    // (offset -cycle) puts the second copy exactly where the first began.
    const int first = MarqueeModel::toDevicePixels(offset, devicePixelRatio);
    const int second = first + MarqueeModel::toDevicePixels(model_.cycleDistance(), devicePixelRatio);
    const int textWidth = text.width();
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* source = reinterpret_cast<const uint32_t*>(text.constScanLine(y));
        auto* row = reinterpret_cast<uint32_t*>(strip_.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            const int a = x - first;
            const int b = x - second;
            const uint32_t one = a >= 0 && a < textWidth ? source[a] : 0U;
            const uint32_t two = b >= 0 && b < textWidth ? source[b] : 0U;
            row[x] =
                premultiplied::scaled(two ? premultiplied::over(two, one) : one, fade_[static_cast<std::size_t>(x)]);
        }
    }
    return strip_;
}

const QImage& MarqueeText::drawScrollingRow(QPainter& painter, double devicePixelRatio) {
    const QImage& row = composeRow(devicePixelRatio, model_.offset());
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(row.size()) / devicePixelRatio), row);
    return row;
}

void MarqueeText::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // The ratio of what is painted into: the screen's, or a snapshot's own.
    const double ratio = painter.device()->devicePixelRatioF();
    // With frames handed over ahead the model lags the row on the screen.
    const double elapsed = clock_.uptime() - scrollStart_;
    if (moving_ && model_.isAnimating()) model_.moveTo(model_.offsetAt(elapsed), devicePixelRatioF());
    // A picture of a view (QWidget::render, a grab, an effect's buffer)
    // paints through a painter that the window shares with its views; the
    // window's own paint does not.
    if (presenter_.paintBeneath(painter, event->region(), !sharedPainter()) == StripPresenter::Frame::onSurface) {
        presenter_.showPainted(drawScrollingRow(painter, ratio));
        if (moving_ && model_.isAnimating()) {
            if (nextStep_) nextStep_->cancel();
            scheduleStep();
        }
        return;
    }
    if (!model_.shouldScroll()) {
        const QImage& text = shapedText(ratio);
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(text.size()) / ratio), text);
        return;
    }
    drawScrollingRow(painter, ratio);
}

}  // namespace zembo

#include "moc_marquee_text.cpp"
