#include "ui/charts/usage_history_card.h"

#include "telemetry/formatting.h"
#include "ui/charts/chart_style_swap.h"
#include "ui/charts/chart_tooltip_window.h"
#include "ui/charts/usage_bar_chart.h"
#include "ui/charts/usage_history_card_model.h"
#include "ui/charts/usage_line_chart.h"
#include "ui/kit/fonts.h"
#include "ui/kit/theme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

namespace zembo {
namespace {

constexpr double kRowSpacing = 17.0;
constexpr double kChartHeight = 92.0;

QFont amountFont() { return fonts::font(58, FontWeight::heavy, FontDesign::rounded); }
QFont unitFont() { return fonts::font(18, FontWeight::bold); }
QFont captionFont() { return fonts::font(12, FontWeight::medium); }

// The header's vertical layout: the amount's baseline shared with the
// caption's (the row aligns on the last text baseline), the unit 3 px above
// the caption, 9 px of room under the caption.
struct HeaderGeometry {
    double baseline;
    double unitTop;
    double captionTop;
    double height;
};

HeaderGeometry headerGeometry() {
    const QFontMetricsF amount(amountFont());
    const QFontMetricsF unit(unitFont());
    const QFontMetricsF caption(captionFont());
    double baseline = amount.ascent();
    double captionTop = baseline - caption.ascent();
    double unitTop = captionTop - 3.0 - unit.height();
    const double shift = unitTop < 0 ? -unitTop : 0.0;
    baseline += shift;
    captionTop += shift;
    unitTop += shift;
    const double height = std::max(baseline + amount.descent(), baseline + caption.descent() + 9.0);
    return {baseline, unitTop, captionTop, height};
}

}  // namespace

UsageHistoryCard::UsageHistoryCard(const ChartEnvironment& environment, QWidget* parent)
    : QWidget(parent),
      environment_(environment),
      area_(new QWidget(this)),
      bridge_(new ChartTooltipBridge(environment, area_)),
      lineViews_(environment.analytics, environment.scheduler, QStringLiteral("usage")) {
    area_->installEventFilter(this);
    makeChart();
}

UsageHistoryCard::~UsageHistoryCard() = default;

UsageBarChart* UsageHistoryCard::barChart() const { return qobject_cast<UsageBarChart*>(chart_); }
UsageLineChart* UsageHistoryCard::lineChart() const { return qobject_cast<UsageLineChart*>(chart_); }

double UsageHistoryCard::headerHeight() const { return headerGeometry().height; }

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
    pushData();
    update();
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

void UsageHistoryCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const HeaderGeometry g = headerGeometry();
    const FormattedQuantity total = formatByteQuantity(totalUsageGB_, environment_.defaults);
    const QFont amount = amountFont();
    const QFontMetricsF amountMetrics(amount);
    const double amountWidth = std::min<double>(amountMetrics.horizontalAdvance(total.amount), width());
    const QRectF amountRect(0, g.baseline - amountMetrics.ascent(), amountWidth, amountMetrics.height());
    fonts::drawFittedText(painter, amountRect, Qt::AlignLeft | Qt::AlignVCenter, total.amount, amount,
                          theme::color(ThemeColor::label), 0.42);

    const double left = amountWidth + 8.0;
    const double room = std::max(0.0, width() - left);
    const QColor secondary = theme::color(ThemeColor::secondaryLabel);
    fonts::drawFittedText(painter, QRectF(left, g.unitTop, room, QFontMetricsF(unitFont()).height()),
                          Qt::AlignLeft | Qt::AlignVCenter, total.unit, unitFont(), secondary, 0.65);
    fonts::drawFittedText(painter, QRectF(left, g.captionTop, room, QFontMetricsF(captionFont()).height()),
                          Qt::AlignLeft | Qt::AlignVCenter, usageHistoryHeader(period_), captionFont(), secondary,
                          0.62);
}

}  // namespace zembo
