#pragma once

#include "ui/charts/chart_value_vector.h"
#include "ui/charts/history_chart.h"
#include "ui/charts/lane_animator.h"
#include "ui/charts/speed_chart_model.h"

#include <QString>
#include <optional>
#include <vector>

namespace zembo {

// The speed history's line form: a smooth orange line with a dot on every
// sample that downloaded something; the nearest sample in x is hovered and
// marked. The line morphs to new values over 0.44 s.
class SpeedLineChart final : public HistoryChart {
    Q_OBJECT
public:
    explicit SpeedLineChart(QWidget* parent = nullptr);

    void setData(std::vector<SpeedSample> samples, bool isScrollable);

    SpeedLineChartLayout currentLayout() const;
    ChartValueVector displayedValues() const { return series_.displayedValues(); }
    double plotTop() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showHover() override { placeMarker(); }
    void relayout() override;

private:
    void placeMarker();

    std::vector<SpeedSample> drawn_;
    bool isScrollable_ = false;
    std::optional<QString> signature_;
    ChartSeriesTransition series_;
    HoverMarker marker_{this, [this] { update(); }};
};

}  // namespace zembo
