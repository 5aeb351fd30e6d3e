#pragma once

#include "ui/kit/scroll_gesture_gates.h"

#include <QObject>
#include <QPointer>
#include <QWindow>

#include <functional>

class QRegion;
class QWheelEvent;
class QWidget;

namespace zembo {

// Turns the wheel events over a view into gesture callbacks: those that
// pass its gates (scroll_gesture_gates.h) over the view's whole area. It
// watches the window the view lives in, and only that window: a wheel event
// reaches the window before any widget, so deciding there sees each event
// once, and an event it takes is consumed there, before any widget sees it.
// It watches only while the view is shown, and goes with the view. Callers
// debounce: one trackpad swipe brings many events.
//
// Deltas are Qt's pixel deltas where the device gives them, a touchpad's
// travel in pixels where it gives only an angle delta (X11), else wheel
// notches (angle delta / 120), signed as Qt reports them.
class ScrollGestureMonitor : public QObject {
    Q_OBJECT
public:
    ScrollGestureMonitor(ScrollGestureKind kind, std::function<void(double)> onScroll, double bottomExclusion,
                         QWidget* view);
    ~ScrollGestureMonitor() override;

    // Take effect from the next event, without reinstalling anything.
    void setOnScroll(std::function<void(double)> onScroll) { onScroll_ = std::move(onScroll); }
    void setBottomExclusion(double bottomExclusion) { bottomExclusion_ = bottomExclusion; }
    ScrollGestureKind kind() const { return kind_; }
    // The window watched now: none while the view is hidden.
    QWindow* watchedWindow() const { return window_; }

    // The deltas the monitors read from a Qt wheel event.
    static QPointF scrollingDelta(const QWheelEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Watches the view's window while the view is shown, else nothing.
    void followView();
    bool handleWheel(const QWheelEvent& event);

    QWidget* view_;
    QPointer<QWindow> window_;
    ScrollGestureKind kind_;
    std::function<void(double)> onScroll_;
    double bottomExclusion_;
};

// A horizontal two-finger swipe over the view, outside the bottom strip of
// the given height: passes the horizontal delta.
class PanelHorizontalScrollMonitor final : public ScrollGestureMonitor {
    Q_OBJECT
public:
    PanelHorizontalScrollMonitor(std::function<void(double)> onScroll, double bottomExclusion, QWidget* view)
        : ScrollGestureMonitor(ScrollGestureKind::horizontalSwipe, std::move(onScroll), bottomExclusion, view) {}
};

// A vertical swipe over the view, outside the bottom strip: the vertical delta.
class PanelVerticalScrollMonitor final : public ScrollGestureMonitor {
    Q_OBJECT
public:
    PanelVerticalScrollMonitor(std::function<void(double)> onScroll, double bottomExclusion, QWidget* view)
        : ScrollGestureMonitor(ScrollGestureKind::verticalSwipe, std::move(onScroll), bottomExclusion, view) {}
};

// Any vertical wheel movement over the whole view: the vertical delta.
class ScrollWheelMonitor final : public ScrollGestureMonitor {
    Q_OBJECT
public:
    ScrollWheelMonitor(std::function<void(double)> onScroll, QWidget* view)
        : ScrollGestureMonitor(ScrollGestureKind::wheel, std::move(onScroll), 0.0, view) {}
};

// A view whose own content scrolls sideways in part of it (a chart's
// history) declares that part, in its own coordinates; an empty region
// declares none. Horizontal events there are left to the content and never
// become panel swipes.
void setHorizontalScrollArea(QWidget* view, const QRegion& area);

// Whether a point of a window (in the window's coordinates) lies over the
// declared sideways area of the widget under it or of one of that widget's
// parents, or over a scroll area whose content is more than 1 point wider
// than its viewport.
bool isOverHorizontalScrollArea(QWidget* window, const QPointF& windowPoint);

}  // namespace zembo
