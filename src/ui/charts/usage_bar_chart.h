#pragma once

#include "ui/charts/chart_environment.h"
#include "ui/charts/edge_auto_scroll.h"
#include "ui/charts/history_card_model.h"
#include "ui/charts/lane_animator.h"
#include "ui/charts/usage_bar_chart_model.h"

#include <QWidget>
#include <optional>
#include <vector>

namespace zembo {

class PanelHorizontalScrollExclusionView;

// The usage history's bar form, 92 px high: tracks, purple bars, labels and
// the value column; hover reports the bar under the pointer through
// hoverChanged, and for the custom period the lanes scroll by themselves
// while the pointer rests near an edge.
class UsageBarChart final : public QWidget {
    Q_OBJECT
public:
    explicit UsageBarChart(const ChartEnvironment& environment, QWidget* parent = nullptr);

    // New data; the same data again changes nothing. Another period, count
    // or first or last label resets the scroll and clears the hover.
    void setData(UsagePeriod period, std::vector<UsageSample> samples, double maxValue);
    // Each change of the number regrows all bars from zero.
    void setAnimationTrigger(int trigger);
    // The card's hover state, which dims the other bars.
    void setHover(const ChartHoverState& hover);

    UsageBarChartLayout currentLayout() const;
    const EdgeAutoScroll& edgeScroll() const { return scroll_; }
    double fillProgress() const { return fillProgress_; }
    QSize sizeHint() const override { return {300, 92}; }

signals:
    // The sample under the pointer and its anchor; none when it leaves.
    void hoverChanged(const std::optional<zembo::ChartHover>& hover);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Where the bars are drawn (all a height's move changes).
    QRect plotArea() const;
    // The bars' heights as drawn now (with the fill's progress).
    std::vector<double> drawnHeights() const;
    // A bar's height moved: the rows its top passed are drawn again.
    void barsMoved();
    // Everything is drawn again, the bars as they stand now.
    void repaintAll();
    void pointerMoved(QPointF position);
    void pointerLeft();
    void report(const std::optional<ChartHover>& hover);
    void syncBars(bool animate);
    void checkMaximumOffset();

    const ChartEnvironment& environment_;
    UsagePeriod period_ = UsagePeriod::today;
    std::vector<UsageSample> drawn_;
    double maxValue_ = 0.0001;
    std::optional<QString> signature_;
    std::optional<int> trigger_;
    ChartHoverState hover_;
    bool pointerInside_ = false;
    EdgeAutoScroll scroll_;
    double lastMaximumOffset_ = 0;
    double fillProgress_ = 1.0;
    BarLanes bars_;
    // Each bar's height as last drawn or marked to be drawn.
    std::vector<double> shownHeights_;
    // Marks the plot while its content scrolls sideways, so the panel does
    // not take a sideways scroll over it for a page swipe.
    PanelHorizontalScrollExclusionView* exclusion_;
};

}  // namespace zembo
