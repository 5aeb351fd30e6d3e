#include "ui/kit/scroll_gesture_monitor.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWindow>

namespace zembo {

ScrollGestureMonitor::ScrollGestureMonitor(ScrollGestureKind kind, std::function<void(double)> onScroll,
                                           double bottomExclusion, QWidget* parent)
    : QWidget(parent), kind_(kind), onScroll_(std::move(onScroll)), bottomExclusion_(bottomExclusion) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    qApp->installEventFilter(this);
}

ScrollGestureMonitor::~ScrollGestureMonitor() {
    if (qApp) qApp->removeEventFilter(this);
}

QPointF ScrollGestureMonitor::scrollingDelta(const QWheelEvent& event) {
    if (!event.pixelDelta().isNull()) return QPointF(event.pixelDelta());
    return QPointF(event.angleDelta()) / 120.0;
}

bool ScrollGestureMonitor::eventFilter(QObject* watched, QEvent* event) {
    // A wheel event reaches its window first, then the widget under the
    // pointer: deciding at the window sees each event once, and consuming it
    // there keeps it from every widget.
    if (event->type() == QEvent::Wheel && watched->isWindowType()) {
        if (handleWheel(static_cast<QWindow*>(watched), static_cast<const QWheelEvent&>(*event))) return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool ScrollGestureMonitor::handleWheel(const QWindow* eventWindow, const QWheelEvent& event) {
    ScrollEventFacts facts;
    // Only while the monitor shows in a window on screen, and only for that
    // window's own events: a hidden panel's monitors would otherwise claim
    // wheel events of whatever window now lies where they were.
    facts.viewInWindow = parentWidget() != nullptr && isVisible() && window()->windowHandle() == eventWindow;
    if (!facts.viewInWindow) return false;
    const QPointF local = mapFromGlobal(event.globalPosition());
    facts.point = QPointF(local.x(), height() - local.y());  // y up from the bottom edge
    facts.viewSize = QSizeF(size());
    const QPointF delta = scrollingDelta(event);
    facts.dx = delta.x();
    facts.dy = delta.y();
    facts.momentum = event.phase() == Qt::ScrollMomentum;
    const auto result = scrollGestureDelta(kind_, facts, bottomExclusion_, [&] {
        QWidget* top = window();
        return isOverHorizontalScrollArea(top, top->mapFromGlobal(event.globalPosition()));
    });
    if (!result) return false;
    if (onScroll_) onScroll_(*result);
    return true;
}

PanelHorizontalScrollExclusionView::PanelHorizontalScrollExclusionView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

namespace {

bool containsExclusionView(QWidget* view, const QPointF& windowPoint) {
    if (auto* marker = qobject_cast<PanelHorizontalScrollExclusionView*>(view)) {
        const QPointF local = marker->mapFrom(marker->window(), windowPoint);
        return local.x() >= 0 && local.y() >= 0 && local.x() < marker->width() && local.y() < marker->height();
    }
    for (QObject* child : view->children()) {
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow()) {
            if (containsExclusionView(widget, windowPoint)) return true;
        }
    }
    return false;
}

bool scrollsSideways(const QAbstractScrollArea& area) {
    if (const auto* scrollArea = qobject_cast<const QScrollArea*>(&area)) {
        const QWidget* document = scrollArea->widget();
        if (!document) return false;
        return document->width() > scrollArea->viewport()->width() + scroll_gesture::kScrollableSlack;
    }
    // Other scroll areas tell their document's extra width by their range.
    return area.horizontalScrollBar()->maximum() > scroll_gesture::kScrollableSlack;
}

}  // namespace

bool isOverHorizontalScrollArea(QWidget* window, const QPointF& windowPoint) {
    if (!window) return false;
    if (containsExclusionView(window, windowPoint)) return true;
    // The deepest widget under the point, then up through its parents. The
    // monitors are transparent for the mouse, so they never answer here.
    QWidget* hit = window->childAt(windowPoint.toPoint());
    for (QWidget* view = hit; view; view = view->parentWidget()) {
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(view); area && scrollsSideways(*area)) {
            return true;
        }
        if (view == window) break;
    }
    return false;
}

}  // namespace zembo

#include "moc_scroll_gesture_monitor.cpp"
