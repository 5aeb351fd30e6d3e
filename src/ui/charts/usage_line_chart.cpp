/*
 * The usage history's line form. setData compares signatures: new content resets series_ to zeros
 * and rises, and the rise waits for showEvent through risePending_ while the chart is hidden;
 * changed figures alone retarget and morph over 0.44 s. Hover fades the plot to 0.26 opacity and
 * moves marker_ to the hovered point. Every animation step repaints the whole widget.
 */
#include "ui/charts/usage_line_chart.h"

#include "ui/charts/chart_painting.h"
#include "ui/kit/motion.h"
#include "ui/kit/theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace zembo {

UsageLineChart::UsageLineChart(const ChartEnvironment& environment, QWidget* parent)
    : HistoryChart(
          kUsageChartHeight, environment.scheduler, [this] { update(); }, parent) {
    drawn_ = drawnUsageSamples({});
    // It starts as one zero value for the placeholder lane.
    series_.reset(ChartValueVector{std::vector<double>(1, 0.0)}, maxValue_);
}

UsageLineChartLayout UsageLineChart::currentLayout() const {
    return UsageLineChartLayout::make(width(), static_cast<int>(drawn_.size()), isScrollable_, scrollOffset());
}

double UsageLineChart::plotTop() const { return chart_painting::lineChartRows(kUsageChartHeight).plotTop; }

void UsageLineChart::setData(UsagePeriod period, std::vector<UsageSample> samples, double maxValue, bool isScrollable) {
    std::vector<UsageSample> drawn = drawnUsageSamples(samples);
    const QString signature = usageChartDataSignature(period, drawn);
    // plotSignature covers the plotted figures and scale. The data signature covers only the
    // series' identity.
    const QString plotSignature = usageLinePlotSignature(drawn, maxValue);
    const bool newContent = !signature_ || signature != *signature_;
    if (!newContent && plotSignature == plotSignature_ && drawn == drawn_ && isScrollable == isScrollable_) {
        return;
    }
    // The first data is not a replacement, so restart() is skipped.
    const bool replaced = signature_.has_value() && newContent;
    period_ = period;
    drawn_ = std::move(drawn);
    maxValue_ = maxValue;
    isScrollable_ = isScrollable;
    signature_ = signature;
    const bool figuresChanged = plotSignature != plotSignature_;
    plotSignature_ = plotSignature;
    if (replaced) {
        restart();
    }
    if (newContent) {
        // A new content layer: its plot starts from zeros and rises once on screen.
        series_.reset(ChartValueVector{std::vector<double>(drawn_.size(), 0.0)}, std::max(maxValue_, 0.000001));
        risePending_ = true;
        // While the chart is hidden, the rise waits for showEvent, so it is seen when it runs.
        if (isVisible()) {
            risePending_ = false;
            moveSeries();
        }
    } else if (figuresChanged) {
        moveSeries();
    }
    relayout();
    update();
}

void UsageLineChart::moveSeries() {
    // The series targets the samples' values, then progress restarts at 0 and eases to 1 over 0.44
    // s.
    series_.retarget(usageChartValues(drawn_), std::max(maxValue_, 0.000001));
    series_.setProgress(0.0);
    motion::animate(this, Timing::easeInOut(0.44), [this](double progress) {
        series_.setProgress(progress);
        update();
    });
}

void UsageLineChart::showHover() {
    // The fade starts from the current opacity, so a reversal mid-fade continues from where it
    // stands.
    const double targetOpacity = hover().sampleId ? 0.26 : 1.0;
    if (targetOpacity != plotOpacity_) {
        const double from = plotOpacity_;
        motion::animate(this, Timing::easeOut(0.12), [this, from, targetOpacity](double progress) {
            plotOpacity_ = motion::interpolate(from, targetOpacity, progress);
            update();
        });
    }
    const auto index = usageLineMarkerIndex(drawn_, hover().sampleId);
    std::optional<QPointF> target;
    if (index) {
        // The marker goes to the point at the full target values, not to the morph in progress;
        // with no index it is cleared.
        target = usageLinePoints(drawn_, currentLayout(), maxValue_)[static_cast<std::size_t>(*index)];
    }
    marker_.moveTo(target);
}

void UsageLineChart::relayout() {
    // The whole chart is the plot: there is no value column.
    const UsageLineChartLayout layout = currentLayout();
    setOverhang(layout.window.maximumOffset, isScrollable_, width());
    keepOpening(latestLaneRight(layout.lanes, drawn_, [](const UsageSample& s) { return usageSampleTotal(s) > 0; }),
                layout.width);
    // The layout may have moved the points, so the marker is placed again.
    showHover();
}

void UsageLineChart::mouseMoveEvent(QMouseEvent* event) {
    const UsageLineChartLayout layout = currentLayout();
    const QPointF position = event->position();
    // Unlike the bar chart, hover is reported anywhere in the widget, since there is no value
    // column.
    report(usageLineHover(layout, drawn_, maxValue_, position));
    followPointer(position.x(), layout.width, layout.window.maximumOffset, isScrollable_);
    HistoryChart::mouseMoveEvent(event);
}

void UsageLineChart::showEvent(QShowEvent* event) {
    HistoryChart::showEvent(event);
    // This runs a rise that setData deferred while the chart was hidden.
    if (risePending_) {
        risePending_ = false;
        moveSeries();
    }
}

void UsageLineChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const UsageLineChartLayout layout = currentLayout();
    const chart_painting::LineChartRows rows = chart_painting::lineChartRows(kUsageChartHeight);
    // The plot spans the whole content width and is drawn in content coordinates; the fade mask
    // and the from/to range limit what is visible.
    const QRectF plot(0, 0, layout.lanes.contentWidth, UsageLineChartLayout::kPlotHeight);
    const chart_painting::ChartLineLook look{theme::color(palettePurple()), true, plotOpacity_, plotOpacity_};
    const ChartHorizontalFadeMask mask{layout.window.leadingFade, layout.window.trailingFade};
    chart_painting::drawViewport(painter, QRectF(0, 0, layout.width, kUsageChartHeight), mask, [&](QPainter& p) {
        p.translate(-layout.window.visibleOffset, 0);
        const double from = layout.window.visibleOffset;
        const double to = from + layout.width;
        const IndexRange shown = layout.lanes.visible(from, layout.width, 0);
        p.save();
        p.translate(0, rows.plotTop);
        chart_painting::drawLineSeries(p, series_.displayedValues(), series_.displayedMaxValue(), plot,
                                       layout.horizontalInset, look, marker_.point(), from, to);
        p.restore();
        // Labels are drawn only for visible lanes, each faded by usageLineLabelOpacity according
        // to the hover.
        for (auto i = static_cast<std::size_t>(shown.first); i < static_cast<std::size_t>(shown.end); ++i) {
            chart_painting::drawLaneLabel(p, drawn_[i].label, layout.lanes.center(static_cast<int>(i)),
                                          rows.labelCenter, layout.lanes.laneWidth,
                                          usageLineLabelOpacity(drawn_[i], hover().sampleId), from, to);
        }
    });
}

}  // namespace zembo

#include "moc_usage_line_chart.cpp"
