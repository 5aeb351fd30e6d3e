#pragma once

#include "ui/charts/chart_value_vector.h"
#include "ui/charts/history_card_model.h"
#include "ui/charts/lane_animator.h"
#include "ui/kit/side_scroll.h"
#include "ui/charts/speed_chart_model.h"

#include <QWidget>
#include <optional>
#include <vector>

namespace zembo {

class PanelHorizontalScrollExclusionView;

// The speed history's line form: a smooth orange line with a dot on every
// sample that downloaded something; the nearest sample in x is hovered and
// marked. The line morphs to new values over 0.44 s.
class SpeedLineChart final : public QWidget {
    Q_OBJECT
public:
    explicit SpeedLineChart(QWidget* parent = nullptr);

    void setData(std::vector<SpeedSample> samples, bool isScrollable);
    void setHover(const ChartHoverState& hover);

    SpeedLineChartLayout currentLayout() const;
    double scrollOffsetX() const { return scroll_.contentLeft(); }
    ChartValueVector displayedValues() const { return series_.displayedValues(); }
    double plotTop() const;
    QSize sizeHint() const override { return {300, 92}; }

signals:
    void hoverChanged(const std::optional<zembo::ChartHover>& hover);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void report(const std::optional<ChartHover>& hover);
    void placeMarker();

    std::vector<SpeedSample> drawn_;
    bool isScrollable_ = false;
    std::optional<QString> signature_;
    ChartSeriesTransition series_;
    ChartHoverState hover_;
    SideScroll scroll_;
    HoverMarker marker_{this, [this] { update(); }};
    // Marks the plot while its content scrolls sideways, so the panel does
    // not take a sideways scroll over it for a page swipe.
    PanelHorizontalScrollExclusionView* exclusion_;
};

}  // namespace zembo
