#pragma once

#include "ui/charts/history_chart.h"
#include "ui/charts/lane_animator.h"
#include "ui/charts/speed_chart_model.h"

#include <vector>

namespace zembo {

// The speed history's bar form, 92 px high: the download speed of each
// sample as an orange bar on a fixed 0-150 Mbps scale, labels under the
// lanes and "150", "75", "0" at the right. Custom periods scroll sideways
// under the user's own scrolling.
class SpeedBarChart final : public HistoryChart {
    Q_OBJECT
public:
    explicit SpeedBarChart(QWidget* parent = nullptr);

    void setData(SpeedPeriod period, std::vector<SpeedSample> samples);

    SpeedBarChartLayout currentLayout() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showHover() override { syncBars(true); }
    void relayout() override;

private:
    void syncBars(bool animate);

    SpeedPeriod period_ = SpeedPeriod::today;
    std::vector<SpeedSample> drawn_;
    BarLanes bars_;
};

}  // namespace zembo
