#pragma once

#include "telemetry/model/periods.h"
#include "telemetry/model/telemetry_samples.h"
#include "ui/charts/chart_environment.h"
#include "ui/charts/history_card.h"

#include <QString>
#include <optional>
#include <vector>

namespace zembo {

class UsageBarChart;
class UsageLineChart;

// The usage page's history card: the period's total in large digits with
// its unit and "Usage • <period>", over a 92 px chart of the samples as
// bars or a line. A double-click on the chart switches the form (and emits
// styleChanged, so the panel keeps it); pointing at a bar or point floats
// the sample's tooltip. The panel shows it for Today and the longer periods.
class UsageHistoryCard final : public HistoryCard {
    Q_OBJECT
public:
    explicit UsageHistoryCard(const ChartEnvironment& environment, QWidget* parent = nullptr);
    ~UsageHistoryCard() override;

    // Everything the card shows; the panel calls it on every republish.
    // Identical data resets nothing (no animation restarts, the hover stays).
    void setData(UsagePeriod period, double totalUsageGB, std::vector<UsageSample> samples);
    void setStyle(SpeedChartStyle style);
    // Each change of the number regrows the bars from zero.
    void setAnimationTrigger(int trigger);

    SpeedChartStyle style() const override { return style_; }
    const ChartHoverState& hover() const { return hover_; }
    double chartMaxValue() const { return maxValue_; }
    // The chart in the chart area (tests, gallery).
    UsageBarChart* barChart() const;
    UsageLineChart* lineChart() const;
    // Sets the hover as a pointer would (gallery states).
    void setHover(const ChartHoverState& hover) override;

protected:
    HistoryChart* createChart() override;
    void pushData() override;
    void switchStyle() override;

private:
    UsagePeriod period_ = UsagePeriod::today;
    std::optional<UsagePeriod> shownPeriod_;
    double totalUsageGB_ = 0;
    std::vector<UsageSample> samples_;
    double maxValue_ = 0.0001;
    SpeedChartStyle style_ = SpeedChartStyle::bar;
    int animationTrigger_ = 0;
    ChartHoverState hover_;
    // The header's unit and caption as last drawn.
    QString shownUnit_;
    QString shownCaption_;
};

}  // namespace zembo
