#pragma once

#include "ui/charts/chart_environment.h"
#include "ui/charts/edge_auto_scroll.h"
#include "ui/charts/history_chart.h"
#include "ui/charts/lane_animator.h"
#include "ui/charts/usage_line_chart_model.h"

#include <QString>
#include <optional>
#include <vector>

namespace zembo {

// The usage history's line form, 92 px high: a smooth purple line with a
// dot per sample over the labels. A new series rises from the bottom; new
// figures for the same series glide there (0.44 s). Hovering a lane with
// traffic fades the line and marks the lane's point.
class UsageLineChart final : public HistoryChart {
    Q_OBJECT
public:
    explicit UsageLineChart(const ChartEnvironment& environment, QWidget* parent = nullptr);

    // isScrollable: lanes get a minimum width and the content may scroll
    // (the custom period). The same data again changes nothing.
    void setData(UsagePeriod period, std::vector<UsageSample> samples, double maxValue, bool isScrollable);

    UsageLineChartLayout currentLayout() const;
    const EdgeAutoScroll& edgeScroll() const { return edgeAutoScroll(); }
    // The values and scale the line is drawn with at this moment.
    ChartValueVector displayedValues() const { return series_.displayedValues(); }
    double displayedMaxValue() const { return series_.displayedMaxValue(); }
    // Where the plot layer lies in the chart (the stack is centred).
    double plotTop() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The hover fades the line and marks the hovered lane's point.
    void showHover() override;
    void relayout() override;

private:
    void moveSeries();

    UsagePeriod period_ = UsagePeriod::today;
    std::vector<UsageSample> drawn_;
    double maxValue_ = 0.0001;
    bool isScrollable_ = false;
    std::optional<QString> signature_;
    QString plotSignature_;
    bool risePending_ = false;
    ChartSeriesTransition series_;
    double plotOpacity_ = 1.0;
    HoverMarker marker_{this, [this] { update(); }};
};

}  // namespace zembo
