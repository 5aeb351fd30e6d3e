/*
 * Hooks the gesture gates into Qt. A monitor filters its view's show, hide and parent changes so
 * that it watches exactly the view's top-level QWindow, and filters that window's wheel events.
 * Each wheel event becomes a ScrollEventFacts, with the point flipped so y runs up from the view's
 * bottom, and goes to scrollGestureDelta; when a delta comes back it goes to onScroll and the
 * event is consumed. Views declare sideways-scrolling regions through a dynamic property, which
 * isOverHorizontalScrollArea reads, together with real scroll areas, walking up from the widget
 * under the point.
 */
#include "ui/kit/scroll_gesture_monitor.h"

#include <QAbstractScrollArea>
#include <QPointingDevice>
#include <QRegion>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariant>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <cmath>

namespace zembo {
namespace {

// Where a view keeps the sideways area it declared.
constexpr const char* kHorizontalScrollAreaProperty = "zemboHorizontalScrollArea";

}  // namespace

ScrollGestureMonitor::ScrollGestureMonitor(ScrollGestureKind kind, std::function<void(double)> onScroll,
                                           double bottomExclusion, QWidget* view)
    : QObject(view), view_(view), kind_(kind), onScroll_(std::move(onScroll)), bottomExclusion_(bottomExclusion) {
    view_->installEventFilter(this);
    // Picks up the window at once if the view is already shown; otherwise the Show event does it
    // later.
    followView();
}

ScrollGestureMonitor::~ScrollGestureMonitor() {
    // window_ is a QPointer, so a window that is already gone is skipped.
    if (window_) window_->removeEventFilter(this);
}

QPointF ScrollGestureMonitor::scrollingDelta(const QWheelEvent& event) {
    // Qt's X11 plugin types a touchpad as one, moved by a finger; a device
    // it cannot tell from a mouse scrolls as a wheel.
    const bool touchpad = event.deviceType() == QInputDevice::DeviceType::TouchPad ||
                          event.pointerType() == QPointingDevice::PointerType::Finger;
    return zembo::scrollingDelta(WheelMovement{QPointF(event.pixelDelta()), event.angleDelta(), touchpad});
}

void ScrollGestureMonitor::followView() {
    // A hidden view watches nothing; a null windowHandle also leaves nothing watched.
    QWindow* target = view_->isVisible() ? view_->window()->windowHandle() : nullptr;
    if (target == window_) return;
    if (window_) window_->removeEventFilter(this);
    window_ = target;
    if (window_) window_->installEventFilter(this);
}

bool ScrollGestureMonitor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_) {
        const QEvent::Type type = event->type();
        if (type == QEvent::Show || type == QEvent::Hide || type == QEvent::ParentChange) followView();
        // View events are only observed, never consumed.
        return false;
    }
    if (watched == window_ && event->type() == QEvent::Wheel) {
        // Returning true consumes the wheel event before any widget sees it.
        return handleWheel(static_cast<const QWheelEvent&>(*event));
    }
    return false;
}

bool ScrollGestureMonitor::handleWheel(const QWheelEvent& event) {
    ScrollEventFacts facts;
    // A hidden view's place may hold another window's widgets by now.
    facts.viewInWindow = view_->isVisible() && view_->window()->windowHandle() == window_;
    if (!facts.viewInWindow) return false;
    const QPointF local = view_->mapFromGlobal(event.globalPosition());
    // With a view height of 100, a local y of 90 becomes 10, which falls inside a bottom strip of
    // 20.
    facts.point = QPointF(local.x(), view_->height() - local.y());  // y up from the bottom edge
    facts.viewSize = QSizeF(view_->size());
    const QPointF delta = scrollingDelta(event);
    facts.dx = delta.x();
    facts.dy = delta.y();
    // Only Qt's momentum phase marks coasting; events without a phase count as finger movement.
    facts.momentum = event.phase() == Qt::ScrollMomentum;
    // The lambda captures by reference and runs only within this call, while the event still
    // exists; it maps into window coordinates because the area search starts from the window.
    const auto result = scrollGestureDelta(kind_, facts, bottomExclusion_, [&] {
        QWidget* top = view_->window();
        return isOverHorizontalScrollArea(top, top->mapFromGlobal(event.globalPosition()));
    });
    if (!result) return false;
    if (onScroll_) onScroll_(*result);
    return true;
}

void setHorizontalScrollArea(QWidget* view, const QRegion& area) {
    // An empty region clears the property, so inDeclaredArea finds it invalid and declines at
    // once.
    view->setProperty(kHorizontalScrollAreaProperty, area.isEmpty() ? QVariant() : QVariant::fromValue(area));
}

namespace {

bool inDeclaredArea(const QWidget& view, const QPointF& point) {
    const QVariant declared = view.property(kHorizontalScrollAreaProperty);
    if (!declared.isValid()) return false;
    for (const QRect& rect : declared.value<QRegion>()) {
        // Minimum edges included, maximum edges excluded.
        if (point.x() >= rect.left() && point.y() >= rect.top() && point.x() < rect.left() + rect.width() &&
            point.y() < rect.top() + rect.height()) {
            return true;
        }
    }
    return false;
}

bool scrollsSideways(const QAbstractScrollArea& area) {
    if (const auto* scrollArea = qobject_cast<const QScrollArea*>(&area)) {
        const QWidget* document = scrollArea->widget();
        if (!document) return false;
        // A document wider than the viewport by at most 1 does not count: with a viewport of 300,
        // a document of 301 stays put and one of 302 scrolls.
        return document->width() > scrollArea->viewport()->width() + scroll_gesture::kScrollableSlack;
    }
    // Other scroll areas tell their document's extra width by their range.
    return area.horizontalScrollBar()->maximum() > scroll_gesture::kScrollableSlack;
}

}  // namespace

bool isOverHorizontalScrollArea(QWidget* window, const QPointF& windowPoint) {
    if (!window) return false;
    // The deepest widget under the point, then up through its parents: only
    // the widgets the event would reach are asked.
    const QPoint pixel(static_cast<int>(std::floor(windowPoint.x())), static_cast<int>(std::floor(windowPoint.y())));
    QWidget* hit = window->childAt(pixel);
    // With no child under the point the window itself is checked; the loop stops at the window and
    // never climbs past it.
    for (QWidget* view = hit ? hit : window; view; view = view->parentWidget()) {
        // Each widget's declared region is in its own coordinates, so the point is mapped into
        // each widget in turn.
        if (inDeclaredArea(*view, view->mapFrom(window, windowPoint))) return true;
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(view); area && scrollsSideways(*area)) {
            return true;
        }
        if (view == window) break;
    }
    return false;
}

}  // namespace zembo

#include "moc_scroll_gesture_monitor.cpp"
