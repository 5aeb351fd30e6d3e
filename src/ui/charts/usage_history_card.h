#pragma once

#include "telemetry/model/periods.h"
#include "telemetry/model/telemetry_samples.h"
#include "ui/charts/chart_environment.h"
#include "ui/charts/history_card_model.h"
#include "ui/charts/history_header.h"

#include <QWidget>
#include <optional>
#include <vector>

namespace zembo {

class ChartTooltipBridge;
class RollingNumberText;
class UsageBarChart;
class UsageLineChart;

// The usage page's history card: the period's total in large digits with
// its unit and "Usage • <period>", over a 92 px chart of the samples as
// bars or a line. A double-click on the chart switches the form (and emits
// styleChanged, so the panel keeps it); pointing at a bar or point floats
// the sample's tooltip. The panel shows it for Today and the longer periods.
class UsageHistoryCard final : public QWidget {
    Q_OBJECT
public:
    explicit UsageHistoryCard(const ChartEnvironment& environment = ChartEnvironment::standard(),
                              QWidget* parent = nullptr);
    ~UsageHistoryCard() override;

    // Everything the card shows; the panel calls it on every republish.
    // Identical data resets nothing (no animation restarts, the hover stays).
    void setData(UsagePeriod period, double totalUsageGB, std::vector<UsageSample> samples);
    void setStyle(SpeedChartStyle style);
    // Each change of the number regrows the bars from zero.
    void setAnimationTrigger(int trigger);

    SpeedChartStyle style() const { return style_; }
    const ChartHoverState& hover() const { return hover_; }
    double chartMaxValue() const { return maxValue_; }
    // The chart area and the chart in it (tests, gallery).
    QWidget* chartArea() const { return area_; }
    UsageBarChart* barChart() const;
    UsageLineChart* lineChart() const;
    ChartTooltipBridge* tooltipBridge() const { return bridge_; }
    RollingNumberText* amountText() const;
    // Sets the hover as a pointer would (gallery states).
    void setHover(const ChartHoverState& hover);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {200, sizeHint().height()}; }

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
    void hoverReported(const std::optional<ChartHover>& hover);
    void toggleStyle();
    double headerHeight() const;

    const ChartEnvironment& environment_;
    UsagePeriod period_ = UsagePeriod::today;
    std::optional<UsagePeriod> shownPeriod_;
    double totalUsageGB_ = 0;
    std::vector<UsageSample> samples_;
    double maxValue_ = 0.0001;
    SpeedChartStyle style_ = SpeedChartStyle::bar;
    int animationTrigger_ = 0;
    ChartHoverState hover_;
    HistoryHeader header_;
    // The header's unit and caption as last drawn.
    QString shownUnit_;
    QString shownCaption_;
    QWidget* area_;
    ChartTooltipBridge* bridge_;
    QWidget* chart_ = nullptr;
    LineGraphViewTracker lineViews_;
};

}  // namespace zembo
