#include "ui/charts/usage_history_card.h"

#include "telemetry/model/formatting.h"
#include "ui/charts/chart_style_swap.h"
#include "ui/charts/chart_tooltip_window.h"
#include "ui/charts/history_header.h"
#include "ui/charts/usage_bar_chart.h"
#include "ui/charts/usage_history_card_model.h"
#include "ui/charts/usage_line_chart.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

namespace zembo {
namespace {

constexpr double kRowSpacing = 17.0;
constexpr double kChartHeight = 92.0;

}  // namespace

UsageHistoryCard::UsageHistoryCard(const ChartEnvironment& environment, QWidget* parent)
    : QWidget(parent),
      environment_(environment),
      header_(this),
      area_(new QWidget(this)),
      bridge_(new ChartTooltipBridge(environment, area_)),
      lineViews_(environment.analytics, environment.scheduler, QStringLiteral("usage")) {
    area_->installEventFilter(this);
    makeChart();
}

UsageHistoryCard::~UsageHistoryCard() = default;

UsageBarChart* UsageHistoryCard::barChart() const { return qobject_cast<UsageBarChart*>(chart_); }
UsageLineChart* UsageHistoryCard::lineChart() const { return qobject_cast<UsageLineChart*>(chart_); }
RollingNumberText* UsageHistoryCard::amountText() const { return header_.amountText(); }

double UsageHistoryCard::headerHeight() const { return HistoryHeader::height(); }

QSize UsageHistoryCard::sizeHint() const {
    return {316, static_cast<int>(std::ceil(headerHeight() + kRowSpacing + kChartHeight))};
}

void UsageHistoryCard::setData(UsagePeriod period, double totalUsageGB, std::vector<UsageSample> samples) {
    const bool periodChanged = shownPeriod_ && *shownPeriod_ != period;
    period_ = period;
    shownPeriod_ = period;
    totalUsageGB_ = totalUsageGB;
    samples_ = std::move(samples);
    maxValue_ = usageChartMaxValue(samples_, totalUsageGB_);
    if (periodChanged) {
        setHover({});
    }
    const FormattedQuantity total = formatByteQuantity(totalUsageGB_, environment_.defaults);
    // The card draws only the header's unit and caption: the rolling figure
    // and the chart draw their own changes.
    const QRect texts = header_.textArea();
    const QString caption = usageHistoryHeader(period_);
    const bool textsChange = total.unit != shownUnit_ || caption != shownCaption_;
    shownUnit_ = total.unit;
    shownCaption_ = caption;
    header_.setTexts(total.amount, totalUsageGB_, total.unit, caption);
    pushData();
    if (textsChange || header_.textArea() != texts) update(QRegion(texts) | header_.textArea());
}

void UsageHistoryCard::setStyle(SpeedChartStyle style) {
    if (style == style_) {
        return;
    }
    style_ = style;
    makeChart();
}

void UsageHistoryCard::setAnimationTrigger(int trigger) {
    animationTrigger_ = trigger;
    if (auto* bars = barChart()) {
        bars->setAnimationTrigger(trigger);
    }
}

void UsageHistoryCard::setHover(const ChartHoverState& hover) {
    hover_ = hover;
    if (auto* bars = barChart()) {
        bars->setHover(hover_);
    } else if (auto* line = lineChart()) {
        line->setHover(hover_);
    }
    const auto sample = hoveredUsageSample(samples_, hover_.sampleId);
    bridge_->setTooltip(sample ? ChartTooltipSample(*sample) : ChartTooltipSample(), hover_.anchor);
}

void UsageHistoryCard::hoverReported(const std::optional<ChartHover>& hover) {
    ChartHoverState next;
    next.set(hover);
    setHover(next);
}

void UsageHistoryCard::makeChart() {
    QWidget* chart = nullptr;
    if (style_ == SpeedChartStyle::bar) {
        auto* bars = new UsageBarChart(environment_);
        connect(bars, &UsageBarChart::hoverChanged, this, &UsageHistoryCard::hoverReported);
        chart = bars;
    } else {
        auto* line = new UsageLineChart(environment_);
        connect(line, &UsageLineChart::hoverChanged, this, &UsageHistoryCard::hoverReported);
        chart = line;
    }
    QWidget* old = chart_;
    chart_ = chart;
    pushData();
    if (auto* bars = barChart()) {
        bars->setAnimationTrigger(animationTrigger_);
    }
    swapChart(area_, old, chart_);
    if (isVisible()) {
        lineViews_.chartShown(style_);
    }
}

void UsageHistoryCard::pushData() {
    if (auto* bars = barChart()) {
        bars->setData(period_, samples_, maxValue_);
        bars->setHover(hover_);
    } else if (auto* line = lineChart()) {
        line->setData(period_, samples_, maxValue_, period_ == UsagePeriod::custom);
        line->setHover(hover_);
    }
}

void UsageHistoryCard::toggleStyle() {
    // The tooltip goes first, then the form switches; the panel keeps it.
    setHover({});
    style_ = toggled(style_);
    makeChart();
    emit styleChanged(style_);
}

bool UsageHistoryCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == area_ && event->type() == QEvent::MouseButtonDblClick) {
        toggleStyle();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void UsageHistoryCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    header_.place(QRectF(0, 0, width(), headerHeight()));
    const int top = static_cast<int>(std::ceil(headerHeight() + kRowSpacing));
    area_->setGeometry(0, top, width(), static_cast<int>(kChartHeight));
    bridge_->setGeometry(area_->rect());
    if (chart_) {
        chart_->setGeometry(area_->rect());
    }
}

void UsageHistoryCard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    lineViews_.chartShown(style_);
}

void UsageHistoryCard::hideEvent(QHideEvent* event) {
    lineViews_.chartHidden();
    QWidget::hideEvent(event);
}

void UsageHistoryCard::paintEvent(QPaintEvent* event) {
    // The card shows through every frame of the figure's roll and the
    // chart's bars; the header's texts are drawn only where it is painted.
    if (!event->region().intersects(header_.textArea())) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    header_.paint(painter);
}

}  // namespace zembo
