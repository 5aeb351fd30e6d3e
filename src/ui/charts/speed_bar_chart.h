#pragma once

#include "ui/charts/history_card_model.h"
#include "ui/charts/lane_animator.h"
#include "ui/kit/side_scroll.h"
#include "ui/charts/speed_chart_model.h"

#include <QWidget>
#include <optional>
#include <vector>

namespace zembo {

class PanelHorizontalScrollExclusionView;

// The speed history's bar form, 92 px high: the download speed of each
// sample as an orange bar on a fixed 0-150 Mbps scale, labels under the
// lanes and "150", "75", "0" at the right. Custom periods scroll sideways
// under the user's own scrolling.
class SpeedBarChart final : public QWidget {
    Q_OBJECT
public:
    explicit SpeedBarChart(QWidget* parent = nullptr);

    void setData(SpeedPeriod period, std::vector<SpeedSample> samples);
    void setHover(const ChartHoverState& hover);

    SpeedBarChartLayout currentLayout() const;
    // The content's left edge in the plot area (0 at rest, negative when scrolled).
    double scrollOffsetX() const { return scroll_.contentLeft(); }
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
    void syncBars(bool animate);

    SpeedPeriod period_ = SpeedPeriod::today;
    std::vector<SpeedSample> drawn_;
    ChartHoverState hover_;
    SideScroll scroll_;
    bool pointerInside_ = false;
    BarLanes bars_;
    // Marks the plot while its content scrolls sideways, so the panel does
    // not take a sideways scroll over it for a page swipe.
    PanelHorizontalScrollExclusionView* exclusion_;
};

}  // namespace zembo
