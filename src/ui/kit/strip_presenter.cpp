#include "ui/kit/strip_presenter.h"

#include "desktop/desktop_integration.h"
#include "ui/kit/premultiplied.h"

#include <QBackingStore>
#include <QEvent>
#include <QGraphicsEffect>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPlatformSurfaceEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace zembo {

StripPresenter::StripPresenter(QWidget& strip, DesktopIntegration& desktop, std::function<bool()> changing,
                               Clock& clock)
    : strip_(strip), desktop_(desktop), changing_(std::move(changing)), clock_(clock) {
    strip_.installEventFilter(this);
}

StripPresenter::~StripPresenter() = default;

bool StripPresenter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &strip_) {
        stripEvent(event);
        return false;
    }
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
            if (watched == strip_.window() && queuedUntil_ >= 0.0 && !surfaceMayShow()) hideSurface(true);
            break;
        case QEvent::Paint: {
            // Qt leaves the opaque strip out of an ancestor's paint; one that
            // paints up to the strip's edge was likely changed under it too.
            auto* ancestor = static_cast<QWidget*>(watched);
            const QRect strip(strip_.mapTo(ancestor, QPoint(0, 0)), strip_.size());
            if (static_cast<QPaintEvent*>(event)->region().intersects(strip.adjusted(-1, -1, 1, 1))) {
                ancestorPainted_ = true;
            }
            break;
        }
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::ParentChange:
            // The strip now stands over other pixels of the window.
            if (watched != strip_.window()) backgroundMoved();
            break;
        default: break;
    }
    return false;
}

void StripPresenter::stripEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::Show: watchAncestors(); break;
        case QEvent::Hide:
            // A strip off screen (a closed panel) keeps nothing until it shows again.
            dropSurface();
            dropBackground();
            break;
        case QEvent::ParentChange:
            // Perhaps in another window now, whose surface is another one.
            dropSurface();
            dropBackground();
            watchAncestors();
            break;
        case QEvent::Move:
        case QEvent::Resize: backgroundMoved(); break;
        default: break;
    }
}

void StripPresenter::watchAncestors() {
    for (const QPointer<QWidget>& ancestor : watched_) {
        if (ancestor) ancestor->removeEventFilter(this);
    }
    watched_.clear();
    for (QWidget* ancestor = strip_.parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        ancestor->installEventFilter(this);
        watched_.emplace_back(ancestor);
        if (ancestor->isWindow()) break;
    }
}

StripPresenter::Frame StripPresenter::paintBeneath(QPainter& painter, const QRegion& painted, bool windowsOwnPaint) {
    const bool changing = changing_();
    if (changing && !ownBackground_ && hasSurface(painter, windowsOwnPaint)) {
        // Qt has just painted what lies beneath (the strip is not opaque to
        // it while it has a surface): the frame goes on the surface too,
        // dropping those handed over ahead, and the next ones follow it.
        if (!copyBackground(painter, painted, windowsOwnPaint)) background_ = QImage();
        return Frame::onSurface;
    }
    if (!changing) hideSurface(false);
    if (ownBackground_) {
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QRectF(strip_.rect()), background_);
        painter.restore();
        // Beneath may have changed, or this frame is not the window's: this
        // frame shows the kept pixels, the next lets Qt paint them afresh.
        if (!changing || ancestorPainted_ || backgroundOrigin_ != strip_.mapTo(strip_.window(), QPoint(0, 0)) ||
            background_.size() != painter.deviceTransform().mapRect(QRectF(strip_.rect())).toAlignedRect().size() ||
            !windowPixels(painter, windowsOwnPaint)) {
            dropBackground();
        }
    } else if (changing && !strip_.isWindow()) {
        keepBackground(painter, painted, windowsOwnPaint);
    }
    ancestorPainted_ = false;
    return Frame::inWindow;
}

void StripPresenter::showPainted(const QImage& row) {
    show(row);
    paintedBeneathAt_ = clock_.uptime();
}

void StripPresenter::dropBackground() {
    ancestorPainted_ = false;
    if (!ownBackground_) return;
    ownBackground_ = false;
    background_ = QImage();
    strip_.setAttribute(Qt::WA_OpaquePaintEvent, false);
    // The next frame lets Qt paint what lies beneath again, and keeps it.
    QMetaObject::invokeMethod(&strip_, qOverload<>(&QWidget::update), Qt::QueuedConnection);
}

const QImage* StripPresenter::windowPixels(QPainter& painter, bool windowsOwnPaint) const {
    // A picture of a view (QWidget::render, a grab, an effect's buffer) may
    // be taken before the window ever painted, when its store has no pixels
    // to give and Qt fails looking for them at any scale but 1: only the
    // window's own paint asks the store.
    if (!windowsOwnPaint) return nullptr;
    QBackingStore* store = strip_.window()->backingStore();
    QPaintEngine* engine = painter.paintEngine();
    // On the raster engine, not GL.
    if (!store || !engine || !engine->paintDevice() || engine->paintDevice() != store->paintDevice() ||
        engine->paintDevice()->devType() != QInternal::Image) {
        return nullptr;
    }
    return static_cast<const QImage*>(engine->paintDevice());
}

bool StripPresenter::copyBackground(QPainter& painter, const QRegion& painted, bool windowsOwnPaint) {
    // Only a frame drawn straight into the window holds the pixels Qt has
    // just painted beneath the strip.
    const QImage* pixels = windowPixels(painter, windowsOwnPaint);
    if (!pixels) return false;
    // Outside what Qt repainted now, the window still holds an earlier row
    // of the strip: the next frame repaints the whole strip and keeps that.
    if (!QRegion(strip_.rect()).subtracted(painted).isEmpty()) {
        strip_.update();
        return false;
    }
    const QRect area = painter.deviceTransform().mapRect(QRectF(strip_.rect())).toAlignedRect();
    if (area.isEmpty() || !pixels->rect().contains(area)) return false;
    background_ = pixels->copy(area);
    backgroundOrigin_ = strip_.mapTo(strip_.window(), QPoint(0, 0));
    surfaceArea_ = area;
    return true;
}

void StripPresenter::keepBackground(QPainter& painter, const QRegion& painted, bool windowsOwnPaint) {
    if (!copyBackground(painter, painted, windowsOwnPaint)) return;
    ownBackground_ = true;
    strip_.setAttribute(Qt::WA_OpaquePaintEvent, true);
}

void StripPresenter::backgroundMoved() {
    dropBackground();
    // Qt paints the strip where it now stands, and it shows again from there.
    hideSurface(true);
}

bool StripPresenter::hasSurface(QPainter& painter, bool windowsOwnPaint) {
    if (strip_.isWindow() || !windowPixels(painter, windowsOwnPaint)) return false;
    if (!surfaceAsked_) {
        surfaceAsked_ = true;
        surface_ = desktop_.makeStripSurface(strip_.window());
        if (surface_) {
            surfaceWindow_ = strip_.window()->windowHandle();
            if (surfaceWindow_) surfaceWindow_->installEventFilter(this);
        }
    }
    return surface_ != nullptr;
}

bool StripPresenter::surfaceMayShow() const {
    QWidget* window = strip_.window();
    if (!surface_ || !changing_() || !strip_.isVisible() || background_.isNull() ||
        backgroundOrigin_ != strip_.mapTo(window, QPoint(0, 0))) {
        return false;
    }
    // The surface stands over everything in the window: it shows only where
    // all of the strip would show, with nothing laid over it (an overlay, a
    // page that slides in under an effect) and nothing cut from it.
    const QRect strip(strip_.mapTo(window, QPoint(0, 0)), strip_.size());
    QPoint origin = strip.topLeft();
    for (const QWidget* widget = &strip_; !widget->isWindow(); widget = widget->parentWidget()) {
        if (widget->graphicsEffect()) return false;
        // Each ancestor holds all of the strip (else it cuts some of it).
        origin -= widget->pos();
        if (!QRect(origin, widget->parentWidget()->size()).contains(strip)) return false;
        const QObjectList& siblings = widget->parentWidget()->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(widget)) + 1; i < siblings.size(); ++i) {
            const auto* above = qobject_cast<const QWidget*>(siblings[i]);
            if (above && !above->isWindow() && above->isVisible() &&
                QRect(above->mapTo(window, QPoint(0, 0)), above->size()).intersects(strip)) {
                return false;
            }
        }
    }
    return true;
}

void StripPresenter::show(const QImage& row) {
    if (!surfaceMayShow()) {
        hideSurface(true);
        return;
    }
    if (!surface_->show(surfaceArea_, composeFrame(row))) {
        // The platform cannot after all: Qt paints the strip until it is
        // shown again.
        dropSurface();
        surfaceAsked_ = true;
        strip_.update();
        return;
    }
    surfaceShown_ = true;
    // The frames handed over before are dropped with it.
    queuedUntil_ = -1.0;
}

const QImage& StripPresenter::composeFrame(const QImage& row) {
    if (frame_.size() != background_.size()) frame_ = QImage(background_.size(), QImage::Format_ARGB32_Premultiplied);
    const int columns = std::min(row.width(), frame_.width());
    for (int y = 0; y < frame_.height(); ++y) {
        const auto* beneath = reinterpret_cast<const uint32_t*>(background_.constScanLine(y));
        auto* out = reinterpret_cast<uint32_t*>(frame_.scanLine(y));
        const auto* top = y < row.height() ? reinterpret_cast<const uint32_t*>(row.constScanLine(y)) : nullptr;
        for (int x = 0; x < frame_.width(); ++x) {
            out[x] = top && x < columns ? premultiplied::over(top[x], beneath[x]) : beneath[x];
        }
    }
    return frame_;
}

void StripPresenter::hideSurface(bool repaint) {
    if (!surfaceShown_) return;
    surface_->hide();
    surfaceShown_ = false;
    queuedUntil_ = -1.0;
    // What Qt last painted beneath the surface is an older frame.
    if (repaint) strip_.update();
}

void StripPresenter::dropSurface() {
    hideSurface(false);
    surface_.reset();
    surfaceAsked_ = false;
    if (surfaceWindow_) surfaceWindow_->removeEventFilter(this);
    surfaceWindow_ = nullptr;
}

bool StripPresenter::queueFrames(double now, const std::function<double(double)>& nextMove,
                                 const std::function<const QImage&(double)>& rowAt) {
    if (!surfaceShown_) return false;
    if (!surfaceMayShow()) {
        hideSurface(true);
        return false;
    }
    double at = std::max(queuedUntil_, now);
    bool handedOver = false;
    for (;;) {
        const double next = nextMove(at);
        if (next > now + kQueueAhead) break;
        if (!surface_->showLater(surfaceArea_, composeFrame(rowAt(next)), next - now)) break;
        queuedUntil_ = next;
        handedOver = true;
        at = next;
    }
    // Where it takes no more (it lost the display's timing), the view moves
    // the row itself again, and the next frame shown drops what waits.
    if (!handedOver) queuedUntil_ = -1.0;
    return handedOver;
}

std::optional<double> StripPresenter::refillDue() const {
    if (queuedUntil_ < 0.0) return std::nullopt;
    return queuedUntil_ - kQueueRefill;
}

bool StripPresenter::mayQueue() const { return clock_.uptime() - paintedBeneathAt_ >= kQueueRefill; }

void StripPresenter::dropFramesAhead() {
    if (queuedUntil_ >= 0.0) hideSurface(true);
}

}  // namespace zembo
