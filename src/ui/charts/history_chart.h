#pragma once

#include "ui/charts/history_card_model.h"
#include "ui/kit/side_scroll.h"

#include <QSize>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace zembo {

class EdgeAutoScroll;
class Scheduler;

// What the history charts (speed and usage, bars and line) share: the
// hovered sample, set by the card or found under the pointer and then
// reported through hoverChanged; the content's sideways scroll; and the
// area it declares so that the panel takes no sideways scroll over a
// scrolling plot for a page swipe. Each chart finds the sample under the
// pointer and shows the hover its own way.
class HistoryChart : public QWidget {
    Q_OBJECT
public:
    ~HistoryChart() override;

    // The card's hover state: the chart shows it without reporting it back.
    void setHover(const ChartHoverState& hover);

    QSize sizeHint() const override { return {300, height()}; }
    // The content's left edge in the plot area (0 at rest, negative when scrolled).
    double scrollOffsetX() const { return -scrollOffset(); }

signals:
    // The sample under the pointer and its anchor; none when it leaves.
    void hoverChanged(const std::optional<zembo::ChartHover>& hover);

protected:
    // Content wider than the plot moves under the user's own scrolling (a
    // wheel or a sideways swipe).
    HistoryChart(double height, QWidget* parent);
    // Content wider than the plot moves by itself while the pointer rests
    // near an edge; each step calls scrolled.
    HistoryChart(double height, Scheduler& scheduler, std::function<void()> scrolled, QWidget* parent);

    const ChartHoverState& hover() const { return hover_; }
    // The hover changed (from the card or the pointer): the chart shows it.
    virtual void showHover() = 0;
    // The chart's width or data changed: the scroll's range, and whatever
    // the chart places by its layout, follow.
    virtual void relayout() = 0;
    // The sample the pointer is over now (none: no sample); a change is
    // shown and reported.
    void report(const std::optional<ChartHover>& hover);
    // For a chart whose hover stops at its plot: whether the pointer is
    // over the plot. Moving off it counts once as leaving the chart.
    bool pointerOverPlot(bool over);

    // How far the content is moved to the left (0 at its start).
    double scrollOffset() const;
    // The automatic scroll of a chart that scrolls near its edges.
    const EdgeAutoScroll& edgeAutoScroll() const { return *edgeScroll_; }
    // The content reaches `overhang` beyond the plot's right edge: the
    // scroll stays within it, and while `scrolls` the plot (from the left
    // edge, plotWidth wide) is marked against the panel's page swipe.
    void setOverhang(double overhang, bool scrolls, double plotWidth);
    // A chart, and each new series, opens on its latest data: content
    // wider than the plot is scrolled so that the lane with the latest data
    // (its right edge at latestDataRight in the content) ends at the plot's
    // right edge, or as near as the content allows. It stays there while
    // the width or the figures change, until the user scrolls. Call after
    // setOverhang.
    void keepOpening(double latestDataRight, double plotWidth);
    // The pointer moved to x in a plot viewportWidth wide; near an edge
    // the edge scroll starts, where canScroll.
    void followPointer(double x, double viewportWidth, double maximumOffset, bool canScroll);
    // A new series: the content opens anew and the hover goes.
    void restart();

    void resizeEvent(QResizeEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void pointerLeft();

    ChartHoverState hover_;
    bool pointerInside_ = false;
    // Still where the series opened: the user has not scrolled it.
    bool opening_ = true;
    SideScroll wheelScroll_;
    std::unique_ptr<EdgeAutoScroll> edgeScroll_;
    double lastOverhang_ = 0;
};

}  // namespace zembo
