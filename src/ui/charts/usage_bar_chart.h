#pragma once

#include "ui/charts/chart_environment.h"
#include "ui/charts/edge_auto_scroll.h"
#include "ui/charts/history_chart.h"
#include "ui/charts/lane_animator.h"
#include "ui/charts/usage_bar_chart_model.h"

#include <QString>
#include <optional>
#include <vector>

namespace zembo {

// The usage history's bar form, 92 px high: tracks, purple bars, labels and
// the value column; hover reports the bar under the pointer through
// hoverChanged, and for the custom period the lanes scroll by themselves
// while the pointer rests near an edge.
class UsageBarChart final : public HistoryChart {
    Q_OBJECT
public:
    explicit UsageBarChart(const ChartEnvironment& environment, QWidget* parent = nullptr);

    // New data; the same data again changes nothing. Another period, count
    // or first or last label resets the scroll and clears the hover.
    void setData(UsagePeriod period, std::vector<UsageSample> samples, double maxValue);
    // Each change of the number regrows all bars from zero.
    void setAnimationTrigger(int trigger);

    UsageBarChartLayout currentLayout() const;
    // The value labels at the right, as the unit setting writes them.
    const std::array<QString, 3>& axisLabels() const { return axisLabels_; }
    const EdgeAutoScroll& edgeScroll() const { return edgeAutoScroll(); }
    double fillProgress() const { return fillProgress_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // The hover dims the other bars.
    void showHover() override { syncBars(true); }
    void relayout() override;

private:
    // Where the bars are drawn (all a height's move changes).
    QRect plotArea() const;
    // The bars' heights as drawn now (with the fill's progress).
    std::vector<double> drawnHeights() const;
    // A bar's height moved: the rows its top passed are drawn again.
    void barsMoved();
    // Everything is drawn again, the bars as they stand now.
    void repaintAll();
    void syncBars(bool animate);
    // The labels of the scale and the column they need; whether they changed.
    bool updateAxis();

    const ChartEnvironment& environment_;
    UsagePeriod period_ = UsagePeriod::today;
    std::vector<UsageSample> drawn_;
    double maxValue_ = 0.0001;
    std::array<QString, 3> axisLabels_;
    double axisWidth_ = UsageBarChartLayout::kAxisWidth;
    std::optional<QString> signature_;
    std::optional<int> trigger_;
    double fillProgress_ = 1.0;
    BarLanes bars_;
    // Each bar's height as last drawn or marked to be drawn.
    std::vector<double> shownHeights_;
};

}  // namespace zembo
