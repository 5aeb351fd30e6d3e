#pragma once

#include "telemetry/model/periods.h"
#include "telemetry/model/telemetry_samples.h"
#include "ui/charts/chart_environment.h"
#include "ui/charts/history_card.h"
#include "ui/charts/speed_history_card_model.h"

#include <optional>
#include <vector>

namespace zembo {

class ExtremeSpeedCard;
class SpeedBarChart;
class SpeedLineChart;

// The speed page's history card for every period but "Realtime": the
// period's average speed in large digits with "Avg speed • <period>", the
// extreme card (peak or lowest, switched by the wheel and every ten seconds;
// a click shows that sample's tooltip) and a 92 px chart of the download
// speeds as bars or a line. A double-click on the chart switches the form
// and emits styleChanged, so the panel (whose menu also switches it) keeps it.
class SpeedHistoryCard final : public HistoryCard {
    Q_OBJECT
public:
    explicit SpeedHistoryCard(const ChartEnvironment& environment, QWidget* parent = nullptr);
    ~SpeedHistoryCard() override;

    // Everything the card shows; identical data changes nothing.
    void setData(SpeedPeriod period, std::vector<SpeedSample> samples);
    void setStyle(SpeedChartStyle style);

    SpeedChartStyle style() const override { return state_.style; }
    const SpeedHistoryCardState& state() const { return state_; }
    ExtremeSpeedCard* extremeCard() const { return extreme_; }
    SpeedBarChart* barChart() const;
    SpeedLineChart* lineChart() const;
    RollingNumberText* averageText() const { return header().amountText(); }
    void setHover(const ChartHoverState& hover) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    HistoryChart* createChart() override;
    void pushData() override;
    void switchStyle() override;
    double headerHeight() const override;
    QRectF headerArea() const override;

private:
    void showExtreme();

    SpeedPeriod period_ = SpeedPeriod::today;
    std::optional<SpeedPeriod> shownPeriod_;
    std::vector<SpeedSample> samples_;
    SpeedHistoryCardState state_;
    ExtremeSpeedCard* extreme_;
};

}  // namespace zembo
