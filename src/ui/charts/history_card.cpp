/*
 * Implements the base shared by the history cards. The constructor makes the header, the chart
 * area and a tooltip bridge inside that area. makeChart asks the subclass for a chart, connects
 * its hover signal, pushes data and swaps it into the area. Chart hovers become a ChartHoverState
 * passed to the subclass's setHover, and a double-click on the area, caught by the event filter,
 * switches the style and rebuilds the chart.
 */
#include "ui/charts/history_card.h"

#include "ui/charts/chart_style_swap.h"
#include "ui/charts/chart_tooltip_window.h"
#include "ui/charts/history_chart.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace zembo {
namespace {

constexpr double kChartHeight = 92.0;
// Between texts and what floats beside them.
constexpr double kFloatingClearance = 8.0;

}  // namespace

HistoryCard::HistoryCard(const ChartEnvironment& environment, const QString& screen, Metrics metrics, QWidget* parent)
    : QWidget(parent),
      environment_(environment),
      metrics_(metrics),
      header_(this),
      area_(new QWidget(this)),
      bridge_(new ChartTooltipBridge(environment, area_)),
      lineViews_(environment.analytics, environment.scheduler, screen) {
    // The filter sees the area's own events; eventFilter uses it to catch double-clicks.
    area_->installEventFilter(this);
}

HistoryCard::~HistoryCard() = default;

QSize HistoryCard::sizeHint() const {
    // Header, spacing and the 92 px chart, rounded up so the area never loses a pixel.
    return {metrics_.width, static_cast<int>(std::ceil(headerHeight() + metrics_.rowSpacing + kChartHeight))};
}

void HistoryCard::showHover(const ChartHoverState& hover, const ChartTooltipSample& sample) {
    chart_->setHover(hover);
    bridge_->setTooltip(sample, hover.anchor);
}

void HistoryCard::hoverReported(const std::optional<ChartHover>& hover) {
    ChartHoverState next;
    next.set(hover);
    setHover(next);
}

void HistoryCard::makeChart() {
    HistoryChart* chart = createChart();
    connect(chart, &HistoryChart::hoverChanged, this, &HistoryCard::hoverReported);
    HistoryChart* old = chart_;
    // chart_ is set before pushData, so data the subclass reaches through chart() lands on the new
    // chart, not the old one.
    chart_ = chart;
    pushData();
    swapChart(area_, old, chart_);
    // A line chart is reported as seen only while the card is shown; showEvent reports it
    // otherwise.
    if (isVisible()) {
        lineViews_.chartShown(style());
    }
}

bool HistoryCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == area_ && event->type() == QEvent::MouseButtonDblClick) {
        switchStyle();
        makeChart();
        emit styleChanged(style());
        // Returning true consumes the double-click after the switch.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void HistoryCard::keepHeaderClearOf(const QRectF& floating) {
    // An unchanged rectangle skips the relayout and repaint.
    if (floating == floating_) return;
    const QRect before = header_.textArea();
    floating_ = floating;
    header_.place(clearHeaderArea());
    // Repainting the union of the old and new text areas clears text left at the old place.
    update(before | header_.textArea());
}

QRectF HistoryCard::clearOf(QRectF area, const QRectF& floating) {
    if (!floating.isNull() && floating.top() < area.bottom() && floating.bottom() > area.top()) {
        // With area 0 to 300 and the floating left at 250, the right becomes 242; at a floating
        // left of 5 it stays at the left edge, leaving zero width.
        area.setRight(std::max(area.left(), std::min(area.right(), floating.left() - kFloatingClearance)));
    }
    return area;
}

QRectF HistoryCard::clearHeaderArea() const { return clearOf(headerArea(), floating_); }

void HistoryCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    header_.place(clearHeaderArea());
    // The area's top is rounded up the same way sizeHint rounds the height.
    const int top = static_cast<int>(std::ceil(headerHeight() + metrics_.rowSpacing));
    area_->setGeometry(0, top, width(), static_cast<int>(kChartHeight));
    // The bridge covers the whole area in the area's coordinates, where it anchors the tooltip.
    bridge_->setGeometry(area_->rect());
    if (chart_) {
        chart_->setGeometry(area_->rect());
    }
}

void HistoryCard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    lineViews_.chartShown(style());
}

void HistoryCard::hideEvent(QHideEvent* event) {
    lineViews_.chartHidden();
    QWidget::hideEvent(event);
}

void HistoryCard::paintEvent(QPaintEvent* event) {
    // The card shows through every frame of the figure's roll and the
    // chart's bars; the header's texts are drawn only where it is painted.
    if (!event->region().intersects(header_.textArea())) return;
    // The painter is made only when the header's text area needs repainting.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    header_.paint(painter);
}

}  // namespace zembo

#include "moc_history_card.cpp"
