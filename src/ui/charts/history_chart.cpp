/*
 * Hover changes go through report, which shows them and emits hoverChanged, while setHover only
 * shows them. Sideways scroll comes either from the wheel-driven SideScroll or, when the chart is
 * built with a scheduler, from EdgeAutoScroll. scrollOffset reads whichever of the two is active.
 * The opening_ flag keeps the content pinned to its latest data until a user scroll clears it, and
 * restart sets it again for a new series.
 */
#include "ui/charts/history_chart.h"

#include "ui/charts/edge_auto_scroll.h"
#include "ui/kit/scroll_gesture_monitor.h"

#include <QWheelEvent>
#include <algorithm>

namespace zembo {

HistoryChart::HistoryChart(double height, QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setFixedHeight(static_cast<int>(height));
}

HistoryChart::HistoryChart(double height, Scheduler& scheduler, std::function<void()> scrolled, QWidget* parent)
    : HistoryChart(height, parent) {
    edgeScroll_ = std::make_unique<EdgeAutoScroll>(scheduler);
    // Any offset change from the edge scroll counts as the user's scroll, so keepOpening stops
    // pinning the content to its latest data.
    edgeScroll_->onOffsetChanged = [this, scrolled = std::move(scrolled)] {
        opening_ = false;
        scrolled();
    };
}

HistoryChart::~HistoryChart() = default;

void HistoryChart::setHover(const ChartHoverState& hover) {
    if (hover == hover_) {
        return;
    }
    hover_ = hover;
    showHover();
}

void HistoryChart::report(const std::optional<ChartHover>& hover) {
    ChartHoverState next;
    next.set(hover);
    if (next == hover_) {
        return;
    }
    hover_ = next;
    showHover();
    emit hoverChanged(hover);
}

bool HistoryChart::pointerOverPlot(bool over) {
    if (!over) {
        if (pointerInside_) {
            pointerLeft();
        }
        return false;
    }
    pointerInside_ = true;
    return true;
}

void HistoryChart::pointerLeft() {
    pointerInside_ = false;
    if (edgeScroll_) {
        edgeScroll_->stop();
    }
    report(std::nullopt);
}

double HistoryChart::scrollOffset() const { return edgeScroll_ ? edgeScroll_->offset() : wheelScroll_.offset(); }

void HistoryChart::setOverhang(double overhang, bool scrolls, double plotWidth) {
    if (!edgeScroll_) {
        wheelScroll_.setOverhang(overhang);
    } else if (overhang != lastOverhang_) {
        lastOverhang_ = overhang;
        edgeScroll_->maximumOffsetChanged(overhang);
    }
    setHorizontalScrollArea(this, scrolls ? QRect(0, 0, static_cast<int>(plotWidth), height()) : QRect());
}

void HistoryChart::keepOpening(double latestDataRight, double plotWidth) {
    if (!opening_) return;
    // Example: the latest lane ending at 700 in a 300-wide plot gives offset 400, while content
    // that fits gives 0.
    const double offset = std::max(0.0, latestDataRight - plotWidth);
    if (edgeScroll_) {
        edgeScroll_->moveTo(offset);
    } else {
        wheelScroll_.moveTo(offset);
    }
}

void HistoryChart::followPointer(double x, double viewportWidth, double maximumOffset, bool canScroll) {
    if (edgeScroll_) {
        edgeScroll_->follow(x, viewportWidth, maximumOffset, canScroll);
    }
}

void HistoryChart::restart() {
    if (edgeScroll_) {
        edgeScroll_->reset();
    }
    opening_ = true;
    report(std::nullopt);
}

void HistoryChart::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void HistoryChart::leaveEvent(QEvent* event) {
    pointerLeft();
    QWidget::leaveEvent(event);
}

void HistoryChart::hideEvent(QHideEvent* event) {
    if (edgeScroll_) {
        edgeScroll_->stop();
    }
    QWidget::hideEvent(event);
}

void HistoryChart::wheelEvent(QWheelEvent* event) {
    // A chart with edge scroll ignores the wheel and leaves it to its parent; the wheel also
    // passes on when SideScroll moved nothing.
    if (!edgeScroll_ && wheelScroll_.wheel(*event)) {
        opening_ = false;
        event->accept();
        update();
        return;
    }
    event->ignore();
}

}  // namespace zembo

#include "moc_history_chart.cpp"
