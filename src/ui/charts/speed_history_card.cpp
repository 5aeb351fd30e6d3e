/*
 * Wires the speed card: it keeps the period and samples, and it owns a SpeedHistoryCardState that
 * holds the chart form, the hover and the extreme mode. setData updates the header average, the
 * extreme card and the chart through pushData. Clicks and wheel events on the extreme card go to
 * the state, and the card then re-renders either the tooltip or the extreme card from it.
 * createChart builds a bar or line chart according to the state's style, and the extreme-mode
 * timer runs only while the card is shown.
 */
#include "ui/charts/speed_history_card.h"

#include "telemetry/model/formatting.h"
#include "ui/charts/extreme_speed_card.h"
#include "ui/charts/speed_bar_chart.h"
#include "ui/charts/speed_line_chart.h"

#include <algorithm>

namespace zembo {
namespace {

constexpr double kExtremeSpacing = 12.0;

}  // namespace

SpeedHistoryCard::SpeedHistoryCard(const ChartEnvironment& environment, QWidget* parent)
    : HistoryCard(environment, QStringLiteral("speed"), {338, 240, 19.0}, parent),
      state_(environment.clock, environment.scheduler),
      extreme_(new ExtremeSpeedCard(this)) {
    // The state's timer calls this when the mode flips, so the extreme card follows it.
    state_.onExtremeModeChanged = [this] { showExtreme(); };
    connect(extreme_, &ExtremeSpeedCard::clicked, this, [this] {
        // The state sets the hovered id and an anchor computed from the chart area's current size;
        // setHover then shows that tooltip.
        state_.extremeCardClicked(samples_, chartArea()->size());
        setHover(state_.hover);
    });
    connect(extreme_, &ExtremeSpeedCard::scrolled, this, [this](double delta) {
        // A wheel event rejected by the gate, or one that asks for the current mode, leaves the
        // extreme card as it is.
        if (state_.wheel(delta)) {
            showExtreme();
        }
    });
    makeChart();
    showExtreme();
}

SpeedHistoryCard::~SpeedHistoryCard() = default;

SpeedBarChart* SpeedHistoryCard::barChart() const { return qobject_cast<SpeedBarChart*>(chart()); }
SpeedLineChart* SpeedHistoryCard::lineChart() const { return qobject_cast<SpeedLineChart*>(chart()); }

double SpeedHistoryCard::headerHeight() const {
    // The header is tall enough for whichever is taller: the text header or the extreme card.
    return std::max(HistoryHeader::height(), static_cast<double>(extreme_->sizeHint().height()));
}

QRectF SpeedHistoryCard::headerArea() const {
    // Left of the extreme card.
    return QRectF(0, 0, std::max(0.0, width() - extreme_->width() - kExtremeSpacing), HistoryHeader::height());
}

void SpeedHistoryCard::setData(SpeedPeriod period, std::vector<SpeedSample> samples) {
    // False on the first call because no period has been shown yet, so the first data never clears
    // the hover.
    const bool periodChanged = shownPeriod_ && *shownPeriod_ != period;
    shownPeriod_ = period;
    period_ = period;
    samples_ = std::move(samples);
    if (periodChanged) {
        state_.periodChanged();
        setHover(state_.hover);
    }
    // The header shows the period's blended average, split into amount and unit.
    const double average = averageBlendedSpeed(samples_);
    const FormattedQuantity figure = formatRateQuantity(average);
    header().setTexts(figure.amount, average, figure.unit, speedHistoryCaption(period_));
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
    // A hovered id with no matching sample gives an empty tooltip sample.
    const auto sample = hoveredSpeedSample(samples_, hover.sampleId);
    showHover(hover, sample ? ChartTooltipSample(*sample) : ChartTooltipSample());
}

HistoryChart* SpeedHistoryCard::createChart() {
    HistoryChart* chart = nullptr;
    if (state_.style == SpeedChartStyle::bar) {
        chart = new SpeedBarChart();
    } else {
        chart = new SpeedLineChart();
    }
    // Its first data already meets the area's width.
    chart->resize(chartArea()->size());
    return chart;
}

void SpeedHistoryCard::pushData() {
    // qobject_cast yields null for the other chart type, so only the live chart receives data. The
    // line chart scrolls only for the custom period.
    if (auto* bars = barChart()) {
        bars->setData(period_, samples_);
    } else if (auto* line = lineChart()) {
        line->setData(samples_, period_ == SpeedPeriod::custom);
    }
    // The hover is re-applied after the data, so a freshly built chart starts with the current
    // hover.
    chart()->setHover(state_.hover);
}

void SpeedHistoryCard::switchStyle() {
    // doubleClick clears the hover before toggling the form; setHover then pushes the cleared
    // hover to the tooltip.
    state_.doubleClick();
    setHover(state_.hover);
}

void SpeedHistoryCard::resizeEvent(QResizeEvent* event) {
    // The extreme card is pinned to the top-right corner before the base class lays out the rest.
    extreme_->move(width() - extreme_->width(), 0);
    HistoryCard::resizeEvent(event);
}

void SpeedHistoryCard::showEvent(QShowEvent* event) {
    // The 10 s extreme timer runs only while the card is visible.
    state_.startTimer();
    HistoryCard::showEvent(event);
}

void SpeedHistoryCard::hideEvent(QHideEvent* event) {
    state_.stopTimer();
    HistoryCard::hideEvent(event);
}

}  // namespace zembo

#include "moc_speed_history_card.cpp"
