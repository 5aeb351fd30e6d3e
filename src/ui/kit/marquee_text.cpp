#include "ui/kit/marquee_text.h"

#include "ui/kit/motion.h"

#include <QBackingStore>
#include <QFontMetricsF>
#include <QGraphicsEffect>
#include <QLinearGradient>
#include <QPaintEngine>
#include <QPainter>
#include <QPlatformSurfaceEvent>
#include <QResizeEvent>

#include <cmath>

namespace zembo {

namespace {

// Each channel of a premultiplied pixel times a / 255, two channels at a time.
inline uint32_t scaled(uint32_t pixel, uint32_t a) {
    uint32_t rb = (pixel & 0x00ff00ffU) * a;
    uint32_t ag = ((pixel >> 8) & 0x00ff00ffU) * a;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffU) + 0x00800080U) >> 8) & 0x00ff00ffU;
    ag = (ag + ((ag >> 8) & 0x00ff00ffU) + 0x00800080U) & 0xff00ff00U;
    return rb | ag;
}

// A premultiplied pixel over another.
inline uint32_t over(uint32_t top, uint32_t beneath) { return top + scaled(beneath, 255U - qAlpha(top)); }

}  // namespace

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
    dropSurface();
    dropBackground();
}

void MarqueeText::resizeEvent(QResizeEvent* event) {
    backgroundMoved();
    if (event->oldSize().width() != width() && model_.containerWidth() != width()) model_.setContainerWidth(width());
}

bool MarqueeText::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange) {
        // Perhaps in another window now, whose surface is another one.
        dropSurface();
        dropBackground();
        watchAncestors();
    } else if (event->type() == QEvent::Move) {
        backgroundMoved();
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
    if (watched == surfaceWindow_) {
        // The surface lives in the window's native one: it goes first.
        if (event->type() == QEvent::PlatformSurface &&
            static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed) {
            dropSurface();
        }
        return false;
    }
    if (!ownBackground_ && !surfaceShown_) return false;
    switch (event->type()) {
        case QEvent::UpdateRequest:
            // The window is about to repaint, perhaps with something newly
            // over the strip: frames handed over ahead must not show over it.
            if (watched == window() && queuedUntil_ >= 0.0 && !surfaceMayShow()) hideSurface(true);
            break;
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
            if (watched != window()) backgroundMoved();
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

const QImage* MarqueeText::windowPixels(QPainter& painter) const {
    // A picture of a view (QWidget::render, a grab, an effect's buffer)
    // paints through a painter that the window shares with its views; only
    // the window's own paint may ask its backing store for its pixels. A
    // picture may be taken before the window ever painted, when the store
    // has no pixels to give and Qt fails looking for them at any scale but 1.
    if (sharedPainter()) return nullptr;
    QBackingStore* store = window()->backingStore();
    QPaintEngine* engine = painter.paintEngine();
    // On the raster engine, not GL.
    if (!store || !engine || !engine->paintDevice() || engine->paintDevice() != store->paintDevice() ||
        engine->paintDevice()->devType() != QInternal::Image) {
        return nullptr;
    }
    return static_cast<const QImage*>(engine->paintDevice());
}

bool MarqueeText::copyBackground(QPainter& painter, const QRegion& painted) {
    // Only a frame drawn straight into the window holds the pixels Qt has
    // just painted beneath the strip.
    const QImage* pixels = windowPixels(painter);
    if (!pixels) return false;
    // Outside what Qt repainted now, the window still holds an earlier row
    // of the name: the next frame repaints the whole strip and keeps that.
    if (!QRegion(rect()).subtracted(painted).isEmpty()) {
        update();
        return false;
    }
    const QRect area = painter.deviceTransform().mapRect(QRectF(rect())).toAlignedRect();
    if (area.isEmpty() || !pixels->rect().contains(area)) return false;
    background_ = pixels->copy(area);
    backgroundOrigin_ = mapTo(window(), QPoint(0, 0));
    surfaceArea_ = area;
    return true;
}

void MarqueeText::keepBackground(QPainter& painter, const QRegion& painted) {
    if (!copyBackground(painter, painted)) return;
    ownBackground_ = true;
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

void MarqueeText::backgroundMoved() {
    dropBackground();
    // Qt paints the strip where it now stands, and it shows again from there.
    hideSurface(true);
}

bool MarqueeText::hasSurface(QPainter& painter) {
    if (isWindow() || !windowPixels(painter)) return false;
    if (!surfaceAsked_) {
        surfaceAsked_ = true;
        surface_ = makeStripSurface(window());
        if (surface_) {
            surfaceWindow_ = window()->windowHandle();
            if (surfaceWindow_) surfaceWindow_->installEventFilter(this);
        }
    }
    return surface_ != nullptr;
}

bool MarqueeText::surfaceMayShow() const {
    if (!surface_ || !model_.shouldScroll() || !isVisible() || background_.isNull() ||
        backgroundOrigin_ != mapTo(window(), QPoint(0, 0))) {
        return false;
    }
    // The surface stands over everything in the window: it shows only where
    // all of the strip would show, with nothing laid over it (an overlay, a
    // page that slides in under an effect) and nothing cut from it.
    const QRect strip(mapTo(window(), QPoint(0, 0)), size());
    QPoint origin = strip.topLeft();
    for (const QWidget* widget = this; !widget->isWindow(); widget = widget->parentWidget()) {
        if (widget->graphicsEffect()) return false;
        // Each ancestor holds all of the strip (else it cuts some of it).
        origin -= widget->pos();
        if (!QRect(origin, widget->parentWidget()->size()).contains(strip)) return false;
        const QObjectList& siblings = widget->parentWidget()->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(widget)) + 1; i < siblings.size(); ++i) {
            const auto* above = qobject_cast<const QWidget*>(siblings[i]);
            if (above && !above->isWindow() && above->isVisible() &&
                QRect(above->mapTo(window(), QPoint(0, 0)), above->size()).intersects(strip)) {
                return false;
            }
        }
    }
    return true;
}

void MarqueeText::presentOnSurface(const QImage& row) {
    if (!surfaceMayShow()) {
        hideSurface(true);
        return;
    }
    if (!surface_->show(surfaceArea_, composeFrame(row))) {
        // The platform cannot after all: Qt paints the strip until it is
        // shown again.
        dropSurface();
        surfaceAsked_ = true;
        update();
        return;
    }
    surfaceShown_ = true;
    // The frames handed over before are dropped with it.
    queuedUntil_ = -1.0;
}

const QImage& MarqueeText::composeFrame(const QImage& row) {
    if (frame_.size() != background_.size()) frame_ = QImage(background_.size(), QImage::Format_ARGB32_Premultiplied);
    const int columns = std::min(row.width(), frame_.width());
    for (int y = 0; y < frame_.height(); ++y) {
        const auto* beneath = reinterpret_cast<const uint32_t*>(background_.constScanLine(y));
        auto* out = reinterpret_cast<uint32_t*>(frame_.scanLine(y));
        const auto* top = y < row.height() ? reinterpret_cast<const uint32_t*>(row.constScanLine(y)) : nullptr;
        for (int x = 0; x < frame_.width(); ++x) out[x] = top && x < columns ? over(top[x], beneath[x]) : beneath[x];
    }
    return frame_;
}

void MarqueeText::hideSurface(bool repaint) {
    if (!surfaceShown_) return;
    surface_->hide();
    surfaceShown_ = false;
    queuedUntil_ = -1.0;
    // What Qt last painted beneath the surface is an older frame.
    if (repaint) update();
}

void MarqueeText::dropSurface() {
    hideSurface(false);
    surface_.reset();
    surfaceAsked_ = false;
    if (surfaceWindow_) surfaceWindow_->removeEventFilter(this);
    surfaceWindow_ = nullptr;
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
    moving_ = animating && motion::enabled();
    // Frames handed over ahead belong to the scrolling that ended; Qt
    // paints the strip and it shows again from there.
    if (queuedUntil_ >= 0.0) hideSurface(true);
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
    const double delay = queuedUntil_ >= 0.0 ? std::max(0.0, queuedUntil_ - kQueueRefill - elapsed)
                                             : model_.secondsToNextPixel(elapsed, devicePixelRatioF()) + 0.001;
    QPointer<MarqueeText> self(this);
    nextStep_ = scheduler_.after(delay, [self] {
        if (self) self->step();
    });
}

void MarqueeText::step() {
    if (!model_.isAnimating()) return;
    const double elapsed = clock_.uptime() - scrollStart_;
    const bool moved = model_.moveTo(model_.offsetAt(elapsed), devicePixelRatioF());
    if (queuedUntil_ >= 0.0) {
        // The surface shows the moves until then by itself. Where it takes
        // no more (it lost the display's timing), the row moves a pixel at
        // a time again, and the next frame shown drops what waits.
        if (!queueFrames(elapsed)) queuedUntil_ = -1.0;
    } else {
        if (moved) {
            if (surfaceShown_) {
                presentOnSurface(composeRow(devicePixelRatioF(), model_.offset()));
            } else {
                update();
            }
        }
        // While Qt keeps repainting beneath (a fade under the name), each
        // repaint would drop what was handed over: a pixel at a time until
        // it settles.
        if (clock_.uptime() - paintedBeneathAt_ >= kQueueRefill) queueFrames(elapsed);
    }
    scheduleStep();
}

bool MarqueeText::queueFrames(double elapsed) {
    if (!surfaceShown_) return false;
    if (!surfaceMayShow()) {
        hideSurface(true);
        return false;
    }
    const double ratio = devicePixelRatioF();
    double at = std::max(queuedUntil_, elapsed);
    bool handedOver = false;
    for (;;) {
        // Each move a moment past its pixel's edge, as a step would find it.
        const double next = at + model_.secondsToNextPixel(at, ratio) + 0.001;
        if (next > elapsed + kQueueAhead) break;
        const double offset = model_.offsetAt(next);
        if (!surface_->showLater(surfaceArea_, composeFrame(composeRow(ratio, offset)), next - elapsed)) break;
        queuedUntil_ = next;
        handedOver = true;
        at = next;
    }
    return handedOver;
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

// A frame is composed pixel by pixel rather than with a painter: it is a
// few thousand pixels, and a painter's set-up costs more than they do.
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
            row[x] = scaled(two ? over(two, one) : one, fade_[static_cast<std::size_t>(x)]);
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
    const bool scrolls = model_.shouldScroll();
    // With frames handed over ahead the model lags the row on the screen.
    const double elapsed = clock_.uptime() - scrollStart_;
    if (moving_ && model_.isAnimating()) model_.moveTo(model_.offsetAt(elapsed), devicePixelRatioF());
    if (scrolls && !ownBackground_ && hasSurface(painter)) {
        // Qt has just painted what lies beneath (the strip is not opaque to
        // it while it has a surface): the frame goes on the surface too,
        // dropping those handed over ahead, and the next ones follow it.
        if (!copyBackground(painter, event->region())) background_ = QImage();
        presentOnSurface(drawScrollingRow(painter, ratio));
        paintedBeneathAt_ = clock_.uptime();
        if (moving_ && model_.isAnimating()) {
            if (nextStep_) nextStep_->cancel();
            scheduleStep();
        }
        return;
    }
    if (!scrolls) hideSurface(false);
    if (ownBackground_) {
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QRectF(rect()), background_);
        painter.restore();
        // Beneath may have changed, or this frame is not the window's: this
        // frame shows the kept pixels, the next lets Qt paint them afresh.
        if (!scrolls || ancestorPainted_ || backgroundOrigin_ != mapTo(window(), QPoint(0, 0)) ||
            background_.size() != painter.deviceTransform().mapRect(QRectF(rect())).toAlignedRect().size() ||
            !windowPixels(painter)) {
            dropBackground();
        }
    } else if (scrolls && !isWindow()) {
        keepBackground(painter, event->region());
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
