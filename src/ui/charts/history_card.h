#pragma once

#include "ui/charts/chart_environment.h"
#include "ui/charts/chart_tooltip_model.h"
#include "ui/charts/history_card_model.h"
#include "ui/charts/history_header.h"

#include <QRectF>
#include <QSize>
#include <QWidget>
#include <optional>

namespace zembo {

class ChartTooltipBridge;
class HistoryChart;

// What the speed and the usage history card share: the header's figure and
// caption; under it a 92 px area with the chart in the card's style, bars
// or a line, which a double-click switches (emitting styleChanged, so the
// panel keeps it); the hovered sample's tooltip over the area; and the count
// of line charts seen. The cards add their data and what stands beside the
// header.
class HistoryCard : public QWidget {
    Q_OBJECT
public:
    ~HistoryCard() override;

    virtual SpeedChartStyle style() const = 0;
    // Sets the hover as a pointer would: the chart shows it and the tooltip
    // floats its sample.
    virtual void setHover(const ChartHoverState& hover) = 0;

    // The chart area and the chart's tooltip over it (tests, gallery).
    QWidget* chartArea() const { return area_; }
    // The header as laid out (tests).
    const HistoryHeader& headerView() const { return header_; }
    // What floats over the card (the usage page's share button), in the
    // card's coordinates; a null rectangle for nothing. The header's figure,
    // unit and caption keep clear of it: where it stands beside them, the
    // header ends short of it.
    void keepHeaderClearOf(const QRectF& floating);
    // The area, ending 8 px short of what floats beside it (a null
    // rectangle, or one above or below it, leaves it whole).
    static QRectF clearOf(QRectF area, const QRectF& floating);
    ChartTooltipBridge* tooltipBridge() const { return bridge_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {metrics_.minimumWidth, sizeHint().height()}; }

signals:
    void styleChanged(zembo::SpeedChartStyle style);

protected:
    struct Metrics {
        int width;
        int minimumWidth;
        // Between the header and the chart.
        double rowSpacing;
    };

    // screen: the card's name in the line chart's view events.
    HistoryCard(const ChartEnvironment& environment, const QString& screen, Metrics metrics, QWidget* parent);

    const ChartEnvironment& environment() const { return environment_; }
    HistoryHeader& header() { return header_; }
    const HistoryHeader& header() const { return header_; }
    HistoryChart* chart() const { return chart_; }

    // A new chart in the card's style, without data.
    virtual HistoryChart* createChart() = 0;
    // Gives the chart the card's data and hover.
    virtual void pushData() = 0;
    // A double-click on the chart: the hover goes and the style switches.
    virtual void switchStyle() = 0;
    virtual double headerHeight() const { return HistoryHeader::height(); }
    // Where the header stands (the whole width by default).
    virtual QRectF headerArea() const { return QRectF(0, 0, width(), headerHeight()); }

    // Replaces the chart by one in the card's style.
    void makeChart();
    // The chart shows the hover; the tooltip shows the sample.
    void showHover(const ChartHoverState& hover, const ChartTooltipSample& sample);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void hoverReported(const std::optional<ChartHover>& hover);
    // The header's area short of what floats over the card.
    QRectF clearHeaderArea() const;

    const ChartEnvironment& environment_;
    Metrics metrics_;
    HistoryHeader header_;
    QWidget* area_;
    ChartTooltipBridge* bridge_;
    HistoryChart* chart_ = nullptr;
    QRectF floating_;
    LineGraphViewTracker lineViews_;
};

}  // namespace zembo
