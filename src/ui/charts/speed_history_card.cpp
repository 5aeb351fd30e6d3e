#include "ui/charts/speed_history_card.h"

#include "telemetry/model/formatting.h"
#include "ui/charts/chart_style_swap.h"
#include "ui/charts/chart_tooltip_window.h"
#include "ui/charts/extreme_speed_card.h"
#include "ui/charts/speed_bar_chart.h"
#include "ui/charts/speed_line_chart.h"

#include <QEvent>
#include <QPainter>
#include <cmath>

namespace zembo {
namespace {

constexpr double kRowSpacing = 19.0;
constexpr double kChartHeight = 92.0;
constexpr double kExtremeSpacing = 12.0;

}  // namespace

SpeedHistoryCard::SpeedHistoryCard(const ChartEnvironment& environment, QWidget* parent)
    : QWidget(parent),
      environment_(environment),
      state_(environment.clock, environment.scheduler),
      header_(this),
      extreme_(new ExtremeSpeedCard(this)),
      area_(new QWidget(this)),
      bridge_(new ChartTooltipBridge(environment, area_)),
      lineViews_(environment.analytics, environment.scheduler, QStringLiteral("speed")) {
    area_->installEventFilter(this);
    state_.onExtremeModeChanged = [this] { showExtreme(); };
    connect(extreme_, &ExtremeSpeedCard::clicked, this, [this] {
        state_.extremeCardClicked(samples_, area_->size());
        setHover(state_.hover);
    });
    connect(extreme_, &ExtremeSpeedCard::scrolled, this, [this](double delta) {
        if (state_.wheel(delta)) {
            showExtreme();
        }
    });
    makeChart();
    showExtreme();
}

SpeedHistoryCard::~SpeedHistoryCard() = default;

SpeedBarChart* SpeedHistoryCard::barChart() const { return qobject_cast<SpeedBarChart*>(chart_); }
SpeedLineChart* SpeedHistoryCard::lineChart() const { return qobject_cast<SpeedLineChart*>(chart_); }

double SpeedHistoryCard::headerHeight() const {
    return std::max(HistoryHeader::height(), static_cast<double>(extreme_->sizeHint().height()));
}

QSize SpeedHistoryCard::sizeHint() const {
    return {338, static_cast<int>(std::ceil(headerHeight() + kRowSpacing + kChartHeight))};
}

void SpeedHistoryCard::setData(SpeedPeriod period, std::vector<SpeedSample> samples) {
    const bool periodChanged = shownPeriod_ && *shownPeriod_ != period;
    shownPeriod_ = period;
    period_ = period;
    samples_ = std::move(samples);
    if (periodChanged) {
        state_.periodChanged();
        setHover(state_.hover);
    }
    const double average = averageBlendedSpeed(samples_);
    const FormattedQuantity figure = formatRateQuantity(average);
    header_.setTexts(figure.amount, average, figure.unit, speedHistoryCaption(period_));
    showExtreme();
    pushData();
    update();
}

void SpeedHistoryCard::showExtreme() {
    extreme_->setState(state_.extremeMode, state_.extremeSample(samples_), state_.transitionDirection);
}

void SpeedHistoryCard::setStyle(SpeedChartStyle style) {
    if (style == state_.style) {
        return;
    }
    state_.style = style;
    makeChart();
}

void SpeedHistoryCard::setHover(const ChartHoverState& hover) {
    state_.hover = hover;
    if (auto* bars = barChart()) {
        bars->setHover(hover);
    } else if (auto* line = lineChart()) {
        line->setHover(hover);
    }
    const auto sample = hoveredSpeedSample(samples_, hover.sampleId);
    bridge_->setTooltip(sample ? ChartTooltipSample(*sample) : ChartTooltipSample(), hover.anchor);
}

void SpeedHistoryCard::hoverReported(const std::optional<ChartHover>& hover) {
    ChartHoverState next;
    next.set(hover);
    setHover(next);
}

void SpeedHistoryCard::makeChart() {
    QWidget* chart = nullptr;
    if (state_.style == SpeedChartStyle::bar) {
        auto* bars = new SpeedBarChart();
        connect(bars, &SpeedBarChart::hoverChanged, this, &SpeedHistoryCard::hoverReported);
        chart = bars;
    } else {
        auto* line = new SpeedLineChart();
        connect(line, &SpeedLineChart::hoverChanged, this, &SpeedHistoryCard::hoverReported);
        chart = line;
    }
    QWidget* old = chart_;
    chart_ = chart;
    chart_->resize(area_->size());
    pushData();
    swapChart(area_, old, chart_);
    if (isVisible()) {
        lineViews_.chartShown(state_.style);
    }
}

void SpeedHistoryCard::pushData() {
    if (auto* bars = barChart()) {
        bars->setData(period_, samples_);
        bars->setHover(state_.hover);
    } else if (auto* line = lineChart()) {
        line->setData(samples_, period_ == SpeedPeriod::custom);
        line->setHover(state_.hover);
    }
}

bool SpeedHistoryCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == area_ && event->type() == QEvent::MouseButtonDblClick) {
        state_.doubleClick();
        setHover(state_.hover);
        makeChart();
        emit styleChanged(state_.style);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SpeedHistoryCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const double extremeLeft = width() - extreme_->width();
    extreme_->move(static_cast<int>(extremeLeft), 0);
    header_.place(QRectF(0, 0, std::max(0.0, extremeLeft - kExtremeSpacing), HistoryHeader::height()));
    const int top = static_cast<int>(std::ceil(headerHeight() + kRowSpacing));
    area_->setGeometry(0, top, width(), static_cast<int>(kChartHeight));
    bridge_->setGeometry(area_->rect());
    if (chart_) {
        chart_->setGeometry(area_->rect());
    }
}

void SpeedHistoryCard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    state_.startTimer();
    lineViews_.chartShown(state_.style);
}

void SpeedHistoryCard::hideEvent(QHideEvent* event) {
    state_.stopTimer();
    lineViews_.chartHidden();
    QWidget::hideEvent(event);
}

void SpeedHistoryCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    header_.paint(painter);
}

}  // namespace zembo
