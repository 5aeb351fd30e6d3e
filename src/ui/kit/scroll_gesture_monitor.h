#pragma once

#include "ui/kit/scroll_gesture_gates.h"

#include <QWidget>

#include <functional>

class QWheelEvent;
class QWindow;

namespace zembo {

// An invisible widget that, while it exists, watches every wheel event of
// the application (an application-wide event filter, installed once when it
// is made and removed when it goes) and turns the ones that pass its gates
// (scroll_gesture_gates.h) over its own area into callbacks. It acts only
// while it is shown in a visible window, and only on that window's events. Such an event
// is consumed: no widget sees it. Place it over the area, usually as a
// transparent child that fills it; it takes no mouse input itself. Callers
// debounce: one trackpad swipe brings many events.
//
// Deltas are Qt's pixel deltas where the device gives them, else wheel
// notches (angle delta / 120), signed as Qt reports them.
class ScrollGestureMonitor : public QWidget {
    Q_OBJECT
public:
    ScrollGestureMonitor(ScrollGestureKind kind, std::function<void(double)> onScroll, double bottomExclusion,
                         QWidget* parent);
    ~ScrollGestureMonitor() override;

    // Take effect from the next event, without reinstalling anything.
    void setOnScroll(std::function<void(double)> onScroll) { onScroll_ = std::move(onScroll); }
    void setBottomExclusion(double bottomExclusion) { bottomExclusion_ = bottomExclusion; }
    ScrollGestureKind kind() const { return kind_; }

    // The deltas the monitors read from a Qt wheel event.
    static QPointF scrollingDelta(const QWheelEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handleWheel(const QWindow* eventWindow, const QWheelEvent& event);

    ScrollGestureKind kind_;
    std::function<void(double)> onScroll_;
    double bottomExclusion_;
};

// A horizontal two-finger swipe over the area, outside the bottom strip of
// the given height: passes the horizontal delta.
class PanelHorizontalScrollMonitor final : public ScrollGestureMonitor {
    Q_OBJECT
public:
    PanelHorizontalScrollMonitor(std::function<void(double)> onScroll, double bottomExclusion, QWidget* parent)
        : ScrollGestureMonitor(ScrollGestureKind::horizontalSwipe, std::move(onScroll), bottomExclusion, parent) {}
};

// A vertical swipe over the area, outside the bottom strip: the vertical delta.
class PanelVerticalScrollMonitor final : public ScrollGestureMonitor {
    Q_OBJECT
public:
    PanelVerticalScrollMonitor(std::function<void(double)> onScroll, double bottomExclusion, QWidget* parent)
        : ScrollGestureMonitor(ScrollGestureKind::verticalSwipe, std::move(onScroll), bottomExclusion, parent) {}
};

// Any vertical wheel movement over the whole area: the vertical delta.
class ScrollWheelMonitor final : public ScrollGestureMonitor {
    Q_OBJECT
public:
    ScrollWheelMonitor(std::function<void(double)> onScroll, QWidget* parent)
        : ScrollGestureMonitor(ScrollGestureKind::wheel, std::move(onScroll), 0.0, parent) {}
};

// Marks an area whose own content scrolls sideways (a chart's history):
// horizontal events over it are left to that content and never become
// panel swipes. Only its class and geometry count, visible or not.
class PanelHorizontalScrollExclusionView final : public QWidget {
    Q_OBJECT
public:
    explicit PanelHorizontalScrollExclusionView(QWidget* parent = nullptr);
};

// Whether a point of a window (in the window's coordinates) lies over an
// exclusion marker anywhere in it, or over a scroll area whose content is
// more than 1 point wider than its viewport.
bool isOverHorizontalScrollArea(QWidget* window, const QPointF& windowPoint);

}  // namespace zembo
