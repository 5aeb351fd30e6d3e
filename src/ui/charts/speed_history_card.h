#pragma once

#include "telemetry/model/periods.h"
#include "telemetry/model/telemetry_samples.h"
#include "ui/charts/chart_environment.h"
#include "ui/charts/history_header.h"
#include "ui/charts/speed_history_card_model.h"

#include <QWidget>
#include <optional>
#include <vector>

namespace zembo {

class ChartTooltipBridge;
class ExtremeSpeedCard;
class SpeedBarChart;
class SpeedLineChart;

// The speed page's history card for every period but "Realtime": the
// period's average speed in large digits with "Avg speed • <period>", the
// extreme card (peak or lowest, switched by the wheel and every ten seconds;
// a click shows that sample's tooltip) and a 92 px chart of the download
// speeds as bars or a line. A double-click on the chart switches the form
// and emits styleChanged, so the panel (whose menu also switches it) keeps it.
class SpeedHistoryCard final : public QWidget {
    Q_OBJECT
public:
    explicit SpeedHistoryCard(const ChartEnvironment& environment = ChartEnvironment::standard(),
                              QWidget* parent = nullptr);
    ~SpeedHistoryCard() override;

    // Everything the card shows; identical data changes nothing.
    void setData(SpeedPeriod period, std::vector<SpeedSample> samples);
    void setStyle(SpeedChartStyle style);

    SpeedChartStyle style() const { return state_.style; }
    const SpeedHistoryCardState& state() const { return state_; }
    ExtremeSpeedCard* extremeCard() const { return extreme_; }
    QWidget* chartArea() const { return area_; }
    SpeedBarChart* barChart() const;
    SpeedLineChart* lineChart() const;
    ChartTooltipBridge* tooltipBridge() const { return bridge_; }
    RollingNumberText* averageText() const { return header_.amountText(); }
    void setHover(const ChartHoverState& hover);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {240, sizeHint().height()}; }

signals:
    void styleChanged(zembo::SpeedChartStyle style);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeChart();
    void pushData();
    void showExtreme();
    void hoverReported(const std::optional<ChartHover>& hover);
    double headerHeight() const;

    const ChartEnvironment& environment_;
    SpeedPeriod period_ = SpeedPeriod::today;
    std::optional<SpeedPeriod> shownPeriod_;
    std::vector<SpeedSample> samples_;
    SpeedHistoryCardState state_;
    HistoryHeader header_;
    ExtremeSpeedCard* extreme_;
    QWidget* area_;
    ChartTooltipBridge* bridge_;
    QWidget* chart_ = nullptr;
    LineGraphViewTracker lineViews_;
};

}  // namespace zembo
