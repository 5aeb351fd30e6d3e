/*
 * The card holds the header and one chart. setData stores the samples, derives the scale and
 * updates the header, and pushData forwards them to whichever chart form exists. The hover lives
 * in the card: it is pushed to the chart after every data push and feeds the tooltip. A style
 * change rebuilds the chart through makeChart and createChart.
 */
#include "ui/charts/usage_history_card.h"

#include "telemetry/model/formatting.h"
#include "ui/charts/usage_bar_chart.h"
#include "ui/charts/usage_history_card_model.h"
#include "ui/charts/usage_line_chart.h"

namespace zembo {

UsageHistoryCard::UsageHistoryCard(const ChartEnvironment& environment, QWidget* parent)
    : HistoryCard(environment, QStringLiteral("usage"), {316, 200, 17.0}, parent) {
    makeChart();
}

UsageHistoryCard::~UsageHistoryCard() = default;

UsageBarChart* UsageHistoryCard::barChart() const { return qobject_cast<UsageBarChart*>(chart()); }
UsageLineChart* UsageHistoryCard::lineChart() const { return qobject_cast<UsageLineChart*>(chart()); }

void UsageHistoryCard::setData(UsagePeriod period, double totalUsageGB, std::vector<UsageSample> samples) {
    // This is true only when a period was shown before and differs, so the first call keeps the
    // hover.
    const bool periodChanged = shownPeriod_ && *shownPeriod_ != period;
    period_ = period;
    shownPeriod_ = period;
    totalUsageGB_ = totalUsageGB;
    samples_ = std::move(samples);
    // The scale is derived from the samples and the total.
    maxValue_ = usageChartMaxValue(samples_, totalUsageGB_);
    if (periodChanged) {
        setHover({});
    }
    const FormattedQuantity total = formatByteQuantity(totalUsageGB_, environment().defaults);
    // The card draws only the header's unit and caption: the rolling figure
    // and the chart draw their own changes.
    const QRect texts = header().textArea();
    const QString caption = usageHistoryHeader(period_);
    // Invalidates the old and new text areas together, so text that shrinks or moves leaves
    // nothing behind.
    const bool textsChange = total.unit != shownUnit_ || caption != shownCaption_;
    shownUnit_ = total.unit;
    shownCaption_ = caption;
    header().setTexts(total.amount, totalUsageGB_, total.unit, caption);
    pushData();
    if (textsChange || header().textArea() != texts) update(QRegion(texts) | header().textArea());
}

void UsageHistoryCard::setStyle(SpeedChartStyle style) {
    // The same style again keeps the existing chart.
    if (style == style_) {
        return;
    }
    style_ = style;
    makeChart();
}

void UsageHistoryCard::setAnimationTrigger(int trigger) {
    // The value is stored so a bar chart built later starts from it. The line form has no regrow.
    animationTrigger_ = trigger;
    if (auto* bars = barChart()) {
        bars->setAnimationTrigger(trigger);
    }
}

void UsageHistoryCard::setHover(const ChartHoverState& hover) {
    hover_ = hover;
    // The tooltip gets a copy of the hovered sample, or an empty one if the id is no longer
    // present.
    const auto sample = hoveredUsageSample(samples_, hover_.sampleId);
    showHover(hover_, sample ? ChartTooltipSample(*sample) : ChartTooltipSample());
}

HistoryChart* UsageHistoryCard::createChart() {
    if (style_ == SpeedChartStyle::bar) {
        // A new chart takes the trigger as it stands, without regrowing.
        auto* bars = new UsageBarChart(environment());
        bars->setAnimationTrigger(animationTrigger_);
        return bars;
    }
    return new UsageLineChart(environment());
}

void UsageHistoryCard::pushData() {
    if (auto* bars = barChart()) {
        bars->setData(period_, samples_, maxValue_);
    } else if (auto* line = lineChart()) {
        line->setData(period_, samples_, maxValue_, period_ == UsagePeriod::custom);
    }
    // The card's hover is reapplied after each data push.
    chart()->setHover(hover_);
}

void UsageHistoryCard::switchStyle() {
    // The tooltip goes first, then the form switches.
    setHover({});
    // Only style_ flips here; unlike setStyle, this does not call makeChart.
    style_ = toggled(style_);
}

}  // namespace zembo

#include "moc_usage_history_card.cpp"
